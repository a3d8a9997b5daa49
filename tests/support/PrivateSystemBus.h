#pragma once
// A dbus-daemon of the test's own that stands for the system bus: DBUS_SYSTEM_BUS_ADDRESS names
// it for the test and every process it starts, so that stand-ins for logind or systemd can serve
// there and nothing reaches the machine's own bus.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/TestEnv.h"

extern char** environ;

namespace testenv {

class PrivateSystemBus {
public:
    explicit PrivateSystemBus(ScopedEnv& env,
                              const std::string& addressVariable = "DBUS_SYSTEM_BUS_ADDRESS")
        : m_socket(m_dir.File("bus")) {
        // Named even when the daemon does not start: a test then finds no bus at all rather than
        // the machine's.
        env.Set(addressVariable, "unix:path=" + m_socket);
        std::string address = "--address=unix:path=" + m_socket;
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), address.data(), nullptr};
        if (posix_spawnp(&m_daemon, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
            m_daemon = -1;
            return;
        }
        // The socket file appears a moment before the daemon accepts connections; clients
        // retry their first connection.
        for (int i = 0; i < 500 && !std::filesystem::exists(m_socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~PrivateSystemBus() {
        if (m_daemon > 0) {
            kill(m_daemon, SIGTERM);
            waitpid(m_daemon, nullptr, 0);
        }
    }
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    bool Running() const { return m_daemon > 0 && std::filesystem::exists(m_socket); }

private:
    TempDir m_dir;
    std::string m_socket;
    pid_t m_daemon = -1;
};

// The same for the session bus of a desktop user's programs (DBUS_SESSION_BUS_ADDRESS).
class PrivateSessionBus : public PrivateSystemBus {
public:
    explicit PrivateSessionBus(ScopedEnv& env)
        : PrivateSystemBus(env, "DBUS_SESSION_BUS_ADDRESS") {}
};

}  // namespace testenv
