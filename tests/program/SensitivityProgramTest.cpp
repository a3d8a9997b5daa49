// The whole program on a display of its own: a user opens the sensitivity page, chooses the high
// level and applies it with the pointer, and the UPS, asked by upssim in another process, holds
// the new level.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "tests/program/ProgramRun.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono_literals;

const std::string kBin = VELUNDER_TEST_BIN_DIR;

// Client points inside the controls the user clicks: the menu entry, the high level's radio
// button, and Apply where the buttons sit in the window's client area.
struct Point {
    int x, y;
};
constexpr Point kSensitivityMenuEntry{80, 299};
constexpr Point kHighLevelButton{265, 190};
constexpr Point kApplyButton{614, 426};

class SensitivityProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testenv::PrepareProgramRun(
            system,
            "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1500\nups.load: 30\n"
            "input.voltage: 120\ninput.sensitivity: M\n"));
    }

    std::string StateValue(const std::string& name) const {
        std::ifstream in(system.dir.File("state"));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
        }
        return {};
    }
    // Waits for done, giving up after a minute in which it never held.
    static bool Eventually(const std::function<bool()>& done) {
        const auto hangGuard = std::chrono::steady_clock::now() + 1min;
        while (std::chrono::steady_clock::now() < hangGuard) {
            if (done()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    static bool Click(const std::string& window, Point at) {
        return testenv::RunProcess({"xdotool", "mousemove", "--window", window,
                                    std::to_string(at.x), std::to_string(at.y), "click", "1"})
                   .exitCode == 0;
    }
    static std::string UpsShown() { return testenv::RunProcess({kBin + "/upssim", "show"}).out; }

    testenv::IsolatedSystem system;
};

TEST_F(SensitivityProgramTest, ALevelChosenAndAppliedWithThePointerReachesTheUps) {
    testenv::PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
    ASSERT_NE(UpsShown().find("SensitivityLevel: 1\n"), std::string::npos);

    testenv::ChildProcess program({kBin + "/Velunder"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(Eventually([&] { return !StateValue("tick").empty(); }))
        << "the program never polled";
    const testenv::ProcessResult search = testenv::RunProcess(
        {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(program.Pid())});
    ASSERT_EQ(search.exitCode, 0);
    const std::string window = search.out.substr(0, search.out.find('\n'));

    ASSERT_TRUE(Click(window, kSensitivityMenuEntry));
    ASSERT_TRUE(Eventually([&] { return StateValue("page") == "6"; }))
        << "the sensitivity page did not come to the front";
    ASSERT_TRUE(Click(window, kHighLevelButton));
    ASSERT_TRUE(Click(window, kApplyButton));

    EXPECT_TRUE(Eventually([] {
        return UpsShown().find("SensitivityLevel: 2\n") != std::string::npos;
    })) << UpsShown();
}

}  // namespace
