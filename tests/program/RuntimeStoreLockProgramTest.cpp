// The whole program on a display of its own, on the runtime page, while another program (the
// sqlite3 shell) holds the machine store for 20 s: once as the program starts, once right after
// an Apply. The window polls all along, no stored value turns into a default, and the choice
// applied reaches the store once the lock ends. Observed from outside only: the state file the
// program writes after every poll, the store, and clicks sent with xdotool.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/program/ProgramRun.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBin = VELUNDER_TEST_BIN_DIR;
constexpr auto kLockHeld = 20s;

// Client points inside the runtime page's controls: the remaining-runtime choice and Apply.
struct Point {
    int x, y;
};
constexpr Point kRemainingButton{265, 265};
constexpr Point kApplyButton{614, 426};

// The runtime values as an installation left them, with a choice other than the defaults.
const std::pair<const char*, std::uint32_t> kInstalled[] = {{"Runtime mode", 0},
                                                            {"Runtime when onbattery", 3},
                                                            {"Runtime remaining limit", 7},
                                                            {"Min runtime when onbattery", 1},
                                                            {"Max runtime when onbattery", 5},
                                                            {"Min runtime remaining", 5},
                                                            {"Max runtime remaining", 8},
                                                            {"Min long runtime remaining", 5},
                                                            {"Max long runtime remaining", 120}};

class RuntimeStoreLockProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testenv::PrepareProgramRun(
            system,
            "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1500\nups.load: 30\n"
            "input.voltage: 120\n"));
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        for (const auto& [name, value] : kInstalled) {
            machine.SetValue(settings::kSettingsKey, name, platform::RegValue::Dword(value));
        }
    }

    std::string StateValue(const std::string& name) const {
        std::ifstream in(system.dir.File("state"));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
        }
        return {};
    }
    long long Ticks() const {
        const std::string tick = StateValue("tick");
        return tick.empty() ? 0 : std::stoll(tick);
    }
    // Waits for done, giving up after a minute in which it never held.
    static bool Eventually(const std::function<bool()>& done) {
        const auto hangGuard = Clock::now() + 1min;
        while (Clock::now() < hangGuard) {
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
    // The polls the program makes until the lock has been held for kLockHeld.
    long long TicksUntilReleased(testenv::StoreLockProcess& lock, Clock::time_point lockedAt) {
        const long long before = Ticks();
        std::this_thread::sleep_until(lockedAt + kLockHeld);
        const long long ticks = Ticks() - before;
        lock.Release();
        return ticks;
    }
    std::uint32_t Stored(const char* name) {
        platform::RegValue value;
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .GetValue(settings::kSettingsKey, name, &value);
        return value.data.size() == 4 ? value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                            std::uint32_t(value.data[3]) << 24
                                      : 0xFFFFFFFF;
    }
    std::string StoreFile() const { return system.dir.File("machine.db"); }

    testenv::IsolatedSystem system;
};

TEST_F(RuntimeStoreLockProgramTest, AStoreHeldAtStartAndAtApplyStopsNoPollAndLosesNoValue) {
    testenv::PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb did not start";

    // Held from before the start: the program polls from its first tick, shows the runtime page
    // and lets nothing be chosen on it.
    testenv::StoreLockProcess startLock(StoreFile());
    ASSERT_TRUE(startLock.Held());
    const auto startLockedAt = Clock::now();
    testenv::ChildProcess program({kBin + "/Velunder", "-co"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(Eventually([&] { return StateValue("page") == "5"; }))
        << "no poll brought the runtime page while the store was held";
    const testenv::ProcessResult search = testenv::RunProcess(
        {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(program.Pid())});
    ASSERT_EQ(search.exitCode, 0);
    const std::string window = search.out.substr(0, search.out.find('\n'));
    ASSERT_TRUE(Click(window, kRemainingButton));
    ASSERT_TRUE(Click(window, kApplyButton));
    const long long ticksAtStart = TicksUntilReleased(startLock, startLockedAt);
    EXPECT_GE(ticksAtStart, 3) << "the poll stalled under the lock at start";

    // The page fills at the next poll; the clicks under the lock changed nothing.
    const long long afterRelease = Ticks();
    ASSERT_TRUE(Eventually([&] { return Ticks() >= afterRelease + 2; }));
    for (const auto& [name, value] : kInstalled) EXPECT_EQ(Stored(name), value) << name;

    // Applied while held: the choice waits for the store and lands once it is free.
    ASSERT_TRUE(Click(window, kRemainingButton));
    testenv::StoreLockProcess applyLock(StoreFile());
    ASSERT_TRUE(applyLock.Held());
    const auto applyLockedAt = Clock::now();
    ASSERT_TRUE(Click(window, kApplyButton));
    const long long ticksAtApply = TicksUntilReleased(applyLock, applyLockedAt);
    EXPECT_GE(ticksAtApply, 3) << "the poll stalled under the lock after Apply";
    EXPECT_TRUE(Eventually([&] { return Stored("Runtime mode") == 1; }))
        << "the choice applied never reached the store";
    EXPECT_EQ(Stored("Runtime when onbattery"), 3u);
    EXPECT_EQ(Stored("Runtime remaining limit"), 7u);
    std::cout << "polls under the lock at start: " << ticksAtStart
              << ", after Apply: " << ticksAtApply << "\n";
    RecordProperty("ticks_under_lock_at_start", static_cast<int>(ticksAtStart));
    RecordProperty("ticks_under_lock_after_apply", static_cast<int>(ticksAtApply));
}

}  // namespace
