// The whole program on a real UPS server: build/bin/Velunder with DEVGATE_BACKEND=nut on a private
// upsd, on its own Xvfb display, watched through the state file it writes after every poll.
// upsd stopping must bring the about page with the UPS entries greyed while the polls go on, and
// its return the UPS's values.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/PrivateUpsd.h"

extern char** environ;

namespace {

using State = std::map<std::string, std::string>;

// The UPS entries of the menu, which need a UPS to open.
const char* const kUpsEntries[] = {"status", "selftest",    "runtime",
                                   "alarm",  "sensitivity", "voltage"};

// Started with the test's environment, its output the test's own.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

class NutProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("VELUNDER_MACHINE_STORE", dir.File("machine.db"));
        env.Set("VELUNDER_USER_STORE", dir.File("user.db"));
        env.Set("VELUNDER_LOCK_DIR", dir.File("locks"));
        env.Set("VELUNDER_RUN_DIR", dir.Path().string());
        env.Set("VELUNDER_UI_STATE", dir.File("state"));
        env.Set("VELUNDER_IS_ADMIN", "1");
        env.Set("DEVGATE_BACKEND", "nut");
        env.Set("DEVGATE_NUT", upsd.Target());
        env.Set("QT_QPA_PLATFORM", "xcb");
        platform::RegistryStore store(platform::RegHive::LocalMachine);
        store.SetValue(settings::kProductKey, settings::kInstallPath,
                       platform::RegValue::Sz(dir.Path().string()));
        store.SetValue(settings::kEventloggingKey, settings::kImagePath,
                       platform::RegValue::Sz(dir.File("eventlog.dat")));
        store.SetValue(settings::kSettingsKey, settings::kAdvancedUPS,
                       platform::RegValue::Dword(1));
        // The UPS service's stand-in: its pid file, held locked by the test.
        m_serviceLock = open(dir.File("qel-ups-service.pid").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_EQ(flock(m_serviceLock, LOCK_EX), 0);
        ASSERT_TRUE(m_display.emplace().Ready()) << "Xvfb did not start";
        ASSERT_GT(m_program = Spawn({std::string(VELUNDER_TEST_BIN_DIR) + "/Velunder"}), 0);
    }
    void TearDown() override {
        Stop(m_program);
        m_display.reset();
        close(m_serviceLock);
    }

    State Read() const {
        State state;
        std::ifstream in(dir.File("state"));
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) state[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return state;
    }
    static long long Tick(const State& state) {
        const auto it = state.find("tick");
        return it == state.end() ? 0 : std::stoll(it->second);
    }
    // Follows the state file until done says yes or maxPolls more polls have passed (a poll is
    // 3 s); a minute without any poll is a hang.
    State WaitFor(const std::function<bool(const State&)>& done, int maxPolls) {
        State state = Read();
        const long long last = Tick(state) + maxPolls;
        auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        long long seen = Tick(state);
        while (std::chrono::steady_clock::now() < hangGuard) {
            state = Read();
            if (Tick(state) != seen) {
                seen = Tick(state);
                hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            }
            if (done(state) || Tick(state) >= last) return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the program stopped polling";
        return state;
    }
    static bool UpsEntriesAre(const State& state, const std::string& how) {
        for (const char* entry : kUpsEntries) {
            const auto it = state.find(std::string("menu.") + entry);
            if (it == state.end() || !it->second.starts_with(how)) return false;
        }
        return true;
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    testenv::PrivateUpsd upsd{
        "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1260\nups.load: 41\n"
        "input.voltage: 118\ninput.voltage.nominal: 120\nups.beeper.status: enabled\n"};
    int m_serviceLock = -1;
    std::optional<testenv::PrivateDisplay> m_display;
    pid_t m_program = -1;
};

TEST_F(NutProgramTest, UpsdStoppingAndStartingIsFollowedWhileTheWindowGoesOn) {
    // The values and the enabled entries may come at different polls on a loaded machine.
    State state = WaitFor(
        [](const State& s) {
            return s.count("runtime_value") && s.at("runtime_value").starts_with("21") &&
                   UpsEntriesAre(s, "enabled");
        },
        5);
    EXPECT_EQ(state["runtime_value"], "21 min") << "battery.runtime 1260 s from the dummy UPS";
    EXPECT_TRUE(UpsEntriesAre(state, "enabled"));

    upsd.StopServer();
    state = WaitFor(
        [](const State& s) {
            return s.count("page") && s.at("page") == "12" && UpsEntriesAre(s, "disabled");
        },
        3);
    EXPECT_EQ(state["page"], "12") << "the about page";
    EXPECT_TRUE(UpsEntriesAre(state, "disabled"));
    const long long stoppedAt = Tick(state);
    state = WaitFor([&](const State& s) { return Tick(s) >= stoppedAt + 2; }, 2);
    EXPECT_GE(Tick(state), stoppedAt + 2) << "the polls go on without upsd";

    upsd.StartServer();
    state = WaitFor([](const State& s) { return UpsEntriesAre(s, "enabled"); }, 4);
    EXPECT_TRUE(UpsEntriesAre(state, "enabled"));
    EXPECT_EQ(state["runtime_value"], "21 min");
}

}  // namespace
