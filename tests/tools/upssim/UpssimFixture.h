#pragma once
// A private device file for upssim and helpers to read its printed polls.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/tools/upssim/UpssimProcess.h"

class UpssimFixture : public ::testing::Test {
protected:
    UpssimFixture() {
        env.Set("DEVGATE_BACKEND", "sim");
        env.Set("DEVGATE_SIM_FILE", path);
        env.Set("XDG_RUNTIME_DIR", dir.File("run"));
        // A machine-wide simulated UPS of the machine running the tests is not the test's.
        env.Set("VELUNDER_RUN_DIR", dir.File("machine-run"));
        env.Set("UPSSIM_WATCH_MS", std::nullopt);
    }

    std::string ReadDevice() const { return testenv::ReadFile(path).value_or(""); }
    void ExpectSucceeds(const std::vector<std::string>& args) {
        const auto result = upssimtest::Run(args);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    }

    // The text after "name: " on the poll's line for that name, or "(missing)".
    static std::string Value(const std::vector<std::string>& lines, const std::string& name) {
        for (const auto& line : lines) {
            const auto at = line.find_first_not_of(' ');
            if (at != std::string::npos && line.compare(at, name.size() + 2, name + ": ") == 0) {
                return line.substr(at + name.size() + 2);
            }
        }
        return "(missing)";
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    std::string path = dir.File("ups.dev");
};
