// The whole program on a display of its own (Xvfb) while another program keeps the machine
// settings store locked: the window still answers a click, the poll goes on, and nothing stored
// changes. Observed from outside only: the state file the program writes after every poll, the
// stores, and clicks sent with xdotool.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/program/ProgramRun.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using State = std::map<std::string, std::string>;

const std::string kBin = VELUNDER_TEST_BIN_DIR;
constexpr auto kLockHeld = std::chrono::seconds(20);

// A program started beside the test, ended (and reaped) with the object.
class Spawned {
public:
    // Descriptors without close-on-exec (a pipe's, say) stay open in the program.
    explicit Spawned(const std::vector<std::string>& argv) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Spawned() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Runs a command to its end; its standard output, or nullopt when it failed.
std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

State ReadState(const std::string& path) {
    State state;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && eq > 0) state[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return state;
}

long long TickOf(const State& state) {
    const auto it = state.find("tick");
    return it == state.end() ? 0 : std::stoll(it->second);
}

// Every key and value of a hive as text, for before-and-after comparisons.
std::string Dump(platform::RegHive hive) {
    platform::RegistryStore store(hive);
    std::string text;
    std::function<void(platform::RegTransaction&, const std::string&)> walk =
        [&](platform::RegTransaction& t, const std::string& key) {
            std::vector<platform::RegNamedValue> values;
            std::vector<std::string> subkeys;
            t.ListValues(key, &values);
            t.ListSubkeys(key, &subkeys);
            text += "[" + key + "]\n";
            for (const auto& v : values) {
                text += v.name + "=" + std::to_string(static_cast<int>(v.value.type)) + ":";
                for (auto byte : v.value.data) text += std::to_string(byte) + ",";
                text += "\n";
            }
            for (const auto& s : subkeys) walk(t, key.empty() ? s : key + "\\" + s);
        };
    const auto run = store.Read([&](platform::RegTransaction& t) {
        walk(t, "");
        return true;
    });
    return run == platform::RegResult::Ok ? text : "unreadable";
}

class StoreLockProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testenv::PrepareProgramRun(
            system,
            "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1500\nups.load: 30\n"
            "input.voltage: 120\n"));
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        using platform::RegValue;
        machine.SetValue(settings::kSettingsKey, settings::kRuntimeRemainingLimit,
                         RegValue::Dword(5));
        machine.SetValue(settings::kTechnicalDataKey, settings::kTestUsage, RegValue::Dword(1));
        machine.SetValue(settings::kTechnicalDataKey, settings::kNormalVoltageUPS,
                         RegValue::Dword(1));
        machine.SetValue(settings::kDefaultKey, settings::kDefaultRuntimeRemaining,
                         RegValue::Dword(2));
    }

    std::string StatePath() const { return system.dir.File("state"); }

    // Waits until done says yes about the state file; false after the time-out.
    bool WaitFor(const std::function<bool(const State&)>& done, std::chrono::seconds timeout) {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            if (done(ReadState(StatePath()))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    testenv::IsolatedSystem system;
};

TEST_F(StoreLockProgramTest, ALockedMachineStoreNeitherFreezesTheWindowNorChangesASetting) {
    testenv::PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << "Xvfb did not start";
    Spawned program({kBin + "/Velunder"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitFor([](const State& s) { return TickOf(s) >= 1; }, std::chrono::seconds(60)))
        << "the program never polled";
    const State before = ReadState(StatePath());
    const std::string machineBefore = Dump(platform::RegHive::LocalMachine);
    const std::string userBefore = Dump(platform::RegHive::CurrentUser);
    const auto window = Output("xdotool search --sync --onlyvisible --pid " +
                               std::to_string(program.Pid()) + " | head -n 1");
    ASSERT_TRUE(window && !window->empty());
    const std::string windowId = window->substr(0, window->find('\n'));

    // Every time a new tick appears in the state file, while the lock is held.
    std::vector<Clock::time_point> tickSeen;
    long long lastTick = TickOf(before);
    std::string pageAfterClick = before.at("page");
    {
        testenv::StoreLock lock(system.dir.File("machine.db"), testenv::StoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        const auto lockedAt = Clock::now();
        tickSeen.push_back(lockedAt);
        // "Performance" in the page menu, at the left of its text.
        ASSERT_TRUE(Output("xdotool mousemove --window " + windowId + " 80 140 click 1"));
        while (Clock::now() - lockedAt < kLockHeld) {
            const State state = ReadState(StatePath());
            if (TickOf(state) > lastTick) {
                lastTick = TickOf(state);
                tickSeen.push_back(Clock::now());
                if (state.count("page")) pageAfterClick = state.at("page");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        tickSeen.push_back(Clock::now());
    }
    // A click answered and a poll that goes on: a frozen window shows neither within the lock.
    EXPECT_NE(pageAfterClick, before.at("page")) << "the click changed no page during the lock";
    EXPECT_GE(lastTick - TickOf(before), 3) << "the poll stalled under the lock";
    std::chrono::milliseconds longest{0};
    for (std::size_t i = 1; i < tickSeen.size(); ++i) {
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        tickSeen[i] - tickSeen[i - 1]));
    }
    RecordProperty("ticks_under_lock", static_cast<int>(lastTick - TickOf(before)));
    RecordProperty("longest_gap_between_ticks_ms", static_cast<int>(longest.count()));
    std::cout << "ticks under the lock: " << lastTick - TickOf(before)
              << ", longest gap between ticks: " << longest.count() << " ms\n";

    ASSERT_TRUE(
        WaitFor([&](const State& s) { return TickOf(s) > lastTick; }, std::chrono::seconds(30)));
    EXPECT_EQ(Dump(platform::RegHive::LocalMachine), machineBefore);
    EXPECT_EQ(Dump(platform::RegHive::CurrentUser), userBefore);
}

}  // namespace
