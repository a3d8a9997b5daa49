#pragma once
// Runs the real upssim program: to completion with its output captured, or in the background
// (watch) with its output read poll by poll.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace upssimtest {

inline std::vector<std::string> Argv(const std::vector<std::string>& args) {
    std::vector<std::string> argv{UPSSIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

inline testenv::ProcessResult Run(const std::vector<std::string>& args) {
    return testenv::RunProcess(Argv(args));
}

// `upssim watch` in the background; each poll it prints is one block of lines ended by a blank
// line.
class Watcher {
public:
    Watcher() : m_child(Argv({"watch"})) {}

    // The next complete poll's lines, or nullopt when none came within the time limit.
    std::optional<std::vector<std::string>> NextPoll(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::vector<std::string> block;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            const std::optional<std::string> line = m_child.ReadLine(left);
            if (!line) return std::nullopt;
            if (line->empty() && !block.empty()) return block;
            if (!line->empty()) block.push_back(*line);
        }
    }
    // Sends the signal and gives the exit status (128 + the signal when it killed the program).
    int Stop(int signal) {
        m_child.Signal(signal);
        const testenv::ProcessResult result = m_child.Wait();
        return result.signal ? 128 + result.signal : result.exitCode;
    }

private:
    testenv::ChildProcess m_child;
};

}  // namespace upssimtest
