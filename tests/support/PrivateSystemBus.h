#pragma once
// A dbus-daemon of the test's own that stands for the system bus: DBUS_SYSTEM_BUS_ADDRESS names
// it for the test and every process it starts, so that stand-ins for logind or systemd can serve
// there and nothing reaches the machine's own bus.

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/TestEnv.h"

extern char** environ;

namespace testenv {

class PrivateSystemBus {
public:
    // Later: the address is named now and the daemon started by Start(), for a test of a
    // program that finds no bus at first and one later.
    enum class Starts { Now, Later };

    explicit PrivateSystemBus(ScopedEnv& env,
                              const std::string& addressVariable = "DBUS_SYSTEM_BUS_ADDRESS",
                              Starts starts = Starts::Now)
        : m_socket(m_dir.File("bus")) {
        // Named even when the daemon does not start: a test then finds no bus at all rather than
        // the machine's.
        env.Set(addressVariable, "unix:path=" + m_socket);
        if (starts == Starts::Now) Start();
    }
    void Start() {
        std::string address = "--address=unix:path=" + m_socket;
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), address.data(), nullptr};
        if (posix_spawnp(&m_daemon, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
            m_daemon = -1;
            return;
        }
        // The socket file appears a moment before the daemon accepts connections: wait for
        // both, as a program that tries its bus once a minute would not try again soon.
        for (int i = 0; i < 500 && !Accepts(); ++i) {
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
    bool Accepts() const {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (m_socket.size() >= sizeof(address.sun_path)) return false;
        m_socket.copy(address.sun_path, m_socket.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool accepted =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        return accepted;
    }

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
