#pragma once
// Runs a program of ours as a real child process (argv, no shell) with this process's
// environment, its output kept in files until it ends.

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // -1 when the child did not end normally
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();  // waits for a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool HasEnded();  // without waiting
    ProcessResult Wait();

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
    std::string m_outPath;
    std::string m_errPath;
};

// Starts the program and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv);
