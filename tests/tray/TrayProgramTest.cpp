// qelsystray as a whole, on a private session bus with a stand-in notification server that
// records every call, watching the simulated UPS and a state file of the service's.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/support/Files.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono_literals;

// Starts the real qelsystray as a child process and drives it from outside through the device
// file, the service's state file, the settings and a notification server on a private session bus.
// Its answers come back in two files: tray.state holds the number of its last poll, and calls
// holds one JSON object per line for each call the server got. Nothing runs in step with the test,
// so the tests wait for poll numbers or notices before they check. The fixture sets the
// environment before a child starts, because a child takes it over at its start.
constexpr const char* kOnUtility = "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1500\n";
constexpr const char* kOnBattery = "ups.status: OB\nbattery.charge: 90\nbattery.runtime: 1500\n";
// The fixed moment the tray lives in (UTC), outside the default quiet hours (20:00 to 08:00).
constexpr const char* kNoon = "2026-06-01T12:00:00";
// kNoon in Unix seconds. Change the two together: the tray's clock comes from the text and the
// protect-at values from this number, so that kNoonUnix + 600 is 12:10.
constexpr std::int64_t kNoonUnix = 1780315200;

struct Call {
    std::uint32_t replacesId = 0;
    std::uint32_t id = 0;
    std::string summary;
    std::string body;
    // Empty when the call had no sound hint at all, which is how a silent notice is told from one
    // with a sound.
    std::optional<std::string> sound;
};

class TrayProgramTest : public ::testing::Test {
protected:
    TrayProgramTest() : bus(system.env) {
        const std::string dir = system.dir.Path().string();
        system.env.Set("VELUNDER_RUN_DIR", dir);
        system.env.Set("VELUNDER_TRAY_STATE", system.dir.File("tray.state"));
        system.env.Set("VELUNDER_TRAY_POLL_MS", "100");
        system.env.Set("QT_QPA_PLATFORM", "offscreen");
        system.env.Set("XDG_RUNTIME_DIR", dir);
        // The notices name local times, so the expected 12:10 holds only in a fixed time zone.
        system.env.Set("TZ", "UTC");
        system.env.Set("VELUNDER_FAKE_NOW", kNoon);
        system.WriteDevice(kOnUtility);
    }

    std::unique_ptr<testenv::ChildProcess> StartServer() {
        auto server = std::make_unique<testenv::ChildProcess>(std::vector<std::string>{
            "/usr/bin/python3", VELUNDER_NOTIFICATION_SERVER, system.dir.File("calls")});
        // Blocks until the server reports itself ready, so a tray started afterwards finds it on
        // the bus.
        EXPECT_EQ(server->ReadLine(), "ready");
        return server;
    }

    std::unique_ptr<testenv::ChildProcess> StartTray() {
        return std::make_unique<testenv::ChildProcess>(
            std::vector<std::string>{VELUNDER_TEST_BIN_DIR "/qelsystray"});
    }

    long Tick() const {
        const auto text = testenv::ReadFile(system.dir.File("tray.state"));
        // rfind with position 0 matches only at the start of the text. A file reading tick=12
        // gives 12; a file that is absent or begins otherwise gives 0, the same as no poll yet.
        return text && text->rfind("tick=", 0) == 0 ? std::stol(text->substr(5)) : 0;
    }

    // Waits for the tray's poll number `tick`; false when it does not come.
    bool WaitForTick(long tick) const {
        // Gives up after 400 waits of 50 ms, about 20 s, and goes on as soon as the number is
        // reached.
        for (int i = 0; i < 400 && Tick() < tick; ++i) std::this_thread::sleep_for(50ms);
        return Tick() >= tick;
    }

    // Waits for the polls a change needs to be seen and acted on.
    bool SeveralPolls(long polls = 3) const { return WaitForTick(Tick() + polls); }

    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        // Before the first call there may be no file, which counts as no calls.
        const std::string text = testenv::ReadFile(system.dir.File("calls")).value_or("");
        for (const QByteArray& line : QByteArray::fromStdString(text).split('\n')) {
            if (line.isEmpty()) continue;
            // A line that is not complete JSON, such as one still being written, gives an empty
            // object. Its method is then empty and the line is skipped until a later read.
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call["method"].toString() != "Notify") continue;
            const QJsonObject hints = call["hints"].toObject();
            Call c;
            c.replacesId = static_cast<std::uint32_t>(call["replaces_id"].toInt());
            c.id = static_cast<std::uint32_t>(call["id"].toInt());
            c.summary = call["summary"].toString().toStdString();
            c.body = call["body"].toString().toStdString();
            if (hints.contains("sound-name"))
                c.sound = hints["sound-name"].toString().toStdString();
            calls.push_back(c);
        }
        return calls;
    }

    std::vector<std::uint32_t> Closed() const {
        std::vector<std::uint32_t> ids;
        const std::string text = testenv::ReadFile(system.dir.File("calls")).value_or("");
        for (const QByteArray& line : QByteArray::fromStdString(text).split('\n')) {
            // Blank lines need no check here, as they too parse to an object without a method.
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call["method"].toString() == "CloseNotification") {
                ids.push_back(static_cast<std::uint32_t>(call["id"].toInt()));
            }
        }
        return ids;
    }

    // The bubbles the user sees: calls that replace none.
    std::vector<Call> NewNotices() const {
        std::vector<Call> notices;
        for (const Call& call : Calls()) {
            if (call.replacesId == 0) notices.push_back(call);
        }
        return notices;
    }

    bool WaitForNotices(std::size_t count) const {
        // Waits for at least this many. A notice too many also ends the wait, so tests that mean
        // exactly this many compare the size again after further polls.
        for (int i = 0; i < 400 && NewNotices().size() < count; ++i)
            std::this_thread::sleep_for(50ms);
        return NewNotices().size() >= count;
    }

    void WriteServiceState(const std::string& text) {
        // Replaced in one step, because the tray polls all the while and could otherwise read half
        // a file.
        ASSERT_TRUE(testenv::WriteFileAtomically(system.dir.File("qel-ups-service.state"), text));
    }

    void SetSetting(const char* name, std::uint32_t value) {
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        machine.SetValue(settings::kSettingsKey, name, platform::RegValue::Dword(value));
    }

    // Must stay above bus: members are built in the order of declaration, and bus is built from
    // system.env.
    testenv::IsolatedSystem system;
    testenv::PrivateSessionBus bus;
};

TEST_F(TrayProgramTest, PowerLostIsToldOnceWithRuntimeAndPendingActionThenPowerBack) {
    ASSERT_TRUE(bus.Running());
    // The action is 600 s away, too far for a countdown, so it appears as a sentence inside the
    // power-lost notice.
    WriteServiceState("power=battery\nprotect-pending=hibernate\nprotect-at=" +
                      std::to_string(kNoonUnix + 600) + "\nprotect-cause=minutes-on-battery\n");
    auto server = StartServer();
    auto tray = StartTray();
    // Lets the tray see utility power first; a loss is told only as a change from a known state.
    ASSERT_TRUE(WaitForTick(2));
    ASSERT_TRUE(system.WriteDevice(kOnBattery));
    ASSERT_TRUE(WaitForNotices(1));
    const Call lost = NewNotices()[0];
    EXPECT_EQ(lost.summary, "Utility power lost");
    EXPECT_NE(lost.body.find("Runtime left: 25 min."), std::string::npos) << lost.body;
    EXPECT_NE(lost.body.find("will hibernate at 12:10 after its set time on battery"),
              std::string::npos)
        << lost.body;
    EXPECT_EQ(lost.sound, "power-unplug");

    // That no second notice comes can only be seen by giving the tray time to send one.
    ASSERT_TRUE(SeveralPolls(10));
    EXPECT_EQ(NewNotices().size(), 1u);

    ASSERT_TRUE(system.WriteDevice(kOnUtility));
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(NewNotices()[1].summary, "Utility power is back");
    ASSERT_TRUE(SeveralPolls());
    EXPECT_EQ(NewNotices().size(), 2u);
    // The one bubble closed is the power-lost one, by the ID the server gave it.
    EXPECT_EQ(Closed(), std::vector<std::uint32_t>{lost.id});
    EXPECT_FALSE(tray->HasEnded());
}

// Near the protection moment a countdown appears once and then changes in place only.
TEST_F(TrayProgramTest, TheCountdownUpdatesOneNotice) {
    auto server = StartServer();
    auto tray = StartTray();
    ASSERT_TRUE(WaitForTick(2));
    ASSERT_TRUE(system.WriteDevice(kOnBattery));
    ASSERT_TRUE(WaitForNotices(1));
    // Written only after the power-lost notice has arrived, so the countdown is surely the second
    // new bubble.
    WriteServiceState("protect-pending=power-off\nprotect-at=" + std::to_string(kNoonUnix + 30) +
                      "\nprotect-cause=runtime-left\n");
    ASSERT_TRUE(WaitForNotices(2));
    const Call countdown = NewNotices()[1];
    EXPECT_EQ(countdown.summary, "Protecting this computer");
    // The tray's clock stands still at noon, so the text says 30 s however long the test takes.
    EXPECT_NE(countdown.body.find("shut down in 30 s"), std::string::npos) << countdown.body;

    WriteServiceState("protecting=power-off\nprotect-cause=runtime-left\n");
    // An update replaces a bubble and so never raises the count that WaitForNotices watches; the
    // newest call is read instead until its text changes.
    for (int i = 0; i < 400 && Calls().back().body.find("now") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
    }
    const Call update = Calls().back();
    EXPECT_EQ(update.replacesId, countdown.id);
    EXPECT_NE(update.body.find("starting to shut down now"), std::string::npos) << update.body;
    ASSERT_TRUE(SeveralPolls(10));
    EXPECT_EQ(NewNotices().size(), 2u);
}

TEST_F(TrayProgramTest, QuietHoursLeaveTheSoundOut) {
    struct Case {
        const char* now;
        std::uint32_t soundsEnabled;
        std::optional<std::string> sound;
    };
    // Quiet hours alone, then the setting alone, silence the notice. The last case has neither and
    // shows that the sound is there otherwise.
    const Case cases[] = {
        {"2026-06-01T23:00:00", 1, std::nullopt},
        {"2026-06-01T12:00:00", 0, std::nullopt},
        {"2026-06-01T12:00:00", 1, "power-unplug"},
    };
    for (const Case& c : cases) {
        // Set before the tray of this round starts, since a running process does not see the
        // change.
        system.env.Set("VELUNDER_FAKE_NOW", c.now);
        SetSetting(settings::kNotificationSoundsEnabled, c.soundsEnabled);
        // Emptied so that the notices of the last round are not counted in this one.
        testenv::WriteFile(system.dir.File("calls"), "");
        // The last round ended on battery; without this the new tray would not see the power go.
        ASSERT_TRUE(system.WriteDevice(kOnUtility));
        auto server = StartServer();
        auto tray = StartTray();
        // tray.state still holds the count of the last round, so waiting for poll 2 could end
        // before this tray has polled. Asking for two more polls than the file shows avoids that.
        ASSERT_TRUE(SeveralPolls(2));
        ASSERT_TRUE(system.WriteDevice(kOnBattery));
        ASSERT_TRUE(WaitForNotices(1)) << c.now;
        EXPECT_EQ(NewNotices()[0].sound, c.sound) << c.now << " sounds " << c.soundsEnabled;
    }
}

TEST_F(TrayProgramTest, WithoutANotificationServerItWaitsAndTellsOnceOneComes) {
    auto tray = StartTray();
    ASSERT_TRUE(WaitForTick(2));
    ASSERT_TRUE(system.WriteDevice(kOnBattery));
    // The loss is seen while nobody can show it, so the notice has to wait inside the tray.
    ASSERT_TRUE(SeveralPolls(5));
    EXPECT_FALSE(tray->HasEnded());
    auto server = StartServer();
    ASSERT_TRUE(WaitForNotices(1));
    ASSERT_TRUE(SeveralPolls(5));
    // Exactly one: the waiting notice is delivered once and not again at each later poll.
    ASSERT_EQ(NewNotices().size(), 1u);
    EXPECT_EQ(NewNotices()[0].summary, "Utility power lost");
}

TEST_F(TrayProgramTest, SwitchedOffItEndsAtItsNextPoll) {
    auto tray = StartTray();
    ASSERT_TRUE(WaitForTick(2));
    SetSetting(settings::kEnableSystray, 0);
    // Waits up to 20 s; an empty result means that the tray did not end by itself.
    const auto end = tray->Wait(20s);
    ASSERT_TRUE(end) << "still running";
    EXPECT_EQ(end->exitCode, 0);
    // Switched off, the login's start ends at once.
    const auto atLogin = StartTray()->Wait(20s);
    ASSERT_TRUE(atLogin);
    EXPECT_EQ(atLogin->exitCode, 0);
}

TEST_F(TrayProgramTest, ASecondStartEndsAtOnce) {
    auto first = StartTray();
    ASSERT_TRUE(WaitForTick(1));
    // Noted before the second start, so the wait for two further polls shows that the first copy
    // goes on working and is not merely alive.
    const long tick = Tick();
    const auto second = StartTray()->Wait(20s);
    ASSERT_TRUE(second) << "the second copy still runs";
    EXPECT_EQ(second->exitCode, 0);
    ASSERT_TRUE(WaitForTick(tick + 2));
    EXPECT_FALSE(first->HasEnded());
}

}  // namespace
