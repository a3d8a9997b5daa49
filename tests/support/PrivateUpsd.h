#pragma once
// A private NUT server for one test: NUT's dummy-ups driver following a device file the test
// writes, and upsd serving it on a free loopback port, both with their configuration, state and
// sockets in the test's own folder. Either can be stopped and started again. Run as root (as in
// CI) they stay root (-u root) instead of dropping to the nut user, who could not read the
// folder.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackSocket.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace testenv {

class PrivateUpsd {
public:
    static constexpr const char* kUps = "dummy";
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "s3cret";

    // The device file starts as deviceText; moreUsers are upsd.users sections besides kUser's.
    explicit PrivateUpsd(const std::string& deviceText, const std::string& moreUsers = "")
        : m_port(FreePort()) {
        WriteDevice(deviceText);
        Write("nut.conf", "MODE=standalone\n");
        Write("ups.conf", std::string("[") + kUps +
                              "]\n  driver = dummy-ups\n  port = " + DevicePath() +
                              "\n  pollinterval = 1\n  desc = \"private test UPS\"\n");
        Write("upsd.conf", "LISTEN 127.0.0.1 " + std::to_string(m_port) + "\nMAXAGE 4\n");
        Write("upsd.users", std::string("[") + kUser + "]\n  password = " + kPassword +
                                "\n  actions = SET\n  instcmds = ALL\n" + moreUsers);
        chmod(dir.File("upsd.users").c_str(), 0600);
        StartDriver();
        StartServer();
    }
    ~PrivateUpsd() {
        StopServer();
        StopDriver();
    }
    PrivateUpsd(const PrivateUpsd&) = delete;
    PrivateUpsd& operator=(const PrivateUpsd&) = delete;

    unsigned short Port() const { return m_port; }
    std::string Target() const {
        return std::string(kUps) + "@127.0.0.1:" + std::to_string(m_port);
    }
    std::string DevicePath() const { return dir.File("ups.dev"); }
    // Replaced whole, so that the driver never reads half a file. The driver notices a new file
    // by its time of change in whole seconds, so each one is given a second later than the last.
    void WriteDevice(const std::string& text) {
        const std::string temp = DevicePath() + ".new";
        std::ofstream(temp, std::ios::binary) << text;
        m_deviceSecond = std::max<time_t>(time(nullptr), m_deviceSecond + 1);
        const timespec times[2] = {{m_deviceSecond, 0}, {m_deviceSecond, 0}};
        utimensat(AT_FDCWD, temp.c_str(), times, 0);
        std::rename(temp.c_str(), DevicePath().c_str());
    }
    void StartDriver() { m_driver = Spawn("/lib/nut/dummy-ups", {"-a", kUps}); }
    void StopDriver() { Stop(m_driver); }
    void StartServer() { m_server = Spawn("/lib/nut/upsd", {}); }
    void StopServer() { Stop(m_server); }

    TempDir dir;

private:
    // A port free now; upsd binds it a moment later.
    static unsigned short FreePort() {
        int port = 0;
        const int fd = BindLoopback(&port);
        if (fd >= 0) close(fd);
        return static_cast<unsigned short>(port);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name), std::ios::binary) << text;
    }

    pid_t Spawn(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        args.push_back("-F");  // in the foreground, so that the pid is the process's
        if (geteuid() == 0) {
            args.push_back("-u");
            args.push_back("root");
        }
        std::vector<std::string> env{"NUT_CONFPATH=" + dir.Path().string(),
                                     "NUT_STATEPATH=" + dir.Path().string(),
                                     "NUT_ALTPIDPATH=" + dir.Path().string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> argv, envp;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = dir.File(program.substr(program.rfind('/') + 1) + ".log");
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    static void Stop(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    unsigned short m_port;
    time_t m_deviceSecond = 0;
    pid_t m_driver = -1;
    pid_t m_server = -1;
};

}  // namespace testenv
