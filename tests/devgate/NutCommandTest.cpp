// Instant commands of the NUT backend, against a scripted NUT server (NUT's dummy driver has
// none): the self-test and beeper commands arrive with their names, after the login, and the
// ones the UPS refuses are logged.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/devgate/NutFixture.h"
#include "tests/support/ScriptedNutServer.h"

namespace {

class NutCommandTest : public NutFixture {
protected:
    // failing: commands the UPS takes but does not carry out.
    void Start(std::set<std::string> commands, std::set<std::string> failing = {}) {
        server = std::make_unique<testenv::ScriptedNutServer>(
            "scripted",
            std::map<std::string, std::string>{{"ups.status", "OL"},
                                               {"battery.charge", "100"},
                                               {"ups.beeper.status", "enabled"},
                                               {"ups.test.result", "Done and passed"}},
            std::move(commands), std::move(failing));
        GiveCredentials("# for upsd\nuser = operator\npassword = pw1\n", 0640);
        env.Set("DEVGATE_NUT", "127.0.0.1:" + std::to_string(server->Port()));
        ASSERT_EQ(generator.InitUPS(), RESULT_OK);
        ASSERT_TRUE(PollUntil([&] { return generator.IsDevicePresent(); }));
    }
    bool Received(const std::string& line) {
        return PollUntil([&] {
            const auto lines = server->Received();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }
    // The lines that changed something, in order (asking upsd to track them changes nothing).
    std::vector<std::string> Actions() {
        std::vector<std::string> actions;
        for (const auto& line : server->Received()) {
            if (!line.starts_with("GET ") && !line.starts_with("LIST ") &&
                line != "SET TRACKING ON") {
                actions.push_back(line);
            }
        }
        return actions;
    }

    std::unique_ptr<testenv::ScriptedNutServer> server;
};

TEST_F(NutCommandTest, SelfTestAndBeeperCommandsArriveAfterTheLogin) {
    Start({"test.battery.start.quick", "test.battery.start", "beeper.mute", "beeper.enable"});
    generator.SetDataItem(SelfTestTrigger, 1);
    generator.SetDataItem(SelfTestTrigger, 0);
    generator.SetDataItem(AudibleAlarmControl, 1);
    generator.SetDataItem(AudibleAlarmControl, 2);
    ASSERT_TRUE(Received("INSTCMD scripted beeper.enable"));
    const std::vector<std::string> expected = {
        "USERNAME operator",
        "PASSWORD pw1",
        "INSTCMD scripted test.battery.start.quick",
        "INSTCMD scripted beeper.mute",
        "INSTCMD scripted beeper.enable",
    };
    EXPECT_EQ(Actions(), expected);
}

TEST_F(NutCommandTest, AUpsWithoutTheQuickTestOrMuteGetsTheCommandsItOffers) {
    Start({"test.battery.start", "beeper.disable", "beeper.enable"});
    generator.SetDataItem(SelfTestTrigger, 1);
    generator.SetDataItem(SelfTestTrigger, 0);
    generator.SetDataItem(AudibleAlarmControl, 1);
    ASSERT_TRUE(Received("INSTCMD scripted beeper.disable"));
    const auto actions = Actions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "INSTCMD scripted test.battery.start"),
              actions.end());
}

// "Never sound" is meant for good: beeper.disable wherever the UPS offers it, even beside
// beeper.mute, which silences only the alarm sounding now.
TEST_F(NutCommandTest, NeverSoundDisablesTheBeeperWhereTheUpsOffersIt) {
    Start({"beeper.mute", "beeper.disable", "beeper.enable"});
    generator.SetDataItem(AudibleAlarmControl, 1);
    ASSERT_TRUE(Received("INSTCMD scripted beeper.disable"));
    PollAWhile();
    const std::vector<std::string> expected = {"USERNAME operator", "PASSWORD pw1",
                                               "INSTCMD scripted beeper.disable"};
    EXPECT_EQ(Actions(), expected);
}

// No page looks at the result of a command, so one the UPS lacks (refused by upsd at once) and
// one it took but did not carry out (as tracking tells) are logged; one carried out is not.
TEST_F(NutCommandTest, ACommandTheUpsRefusesIsLogged) {
    Start({"beeper.disable", "test.battery.start.quick"}, {"beeper.disable"});
    testing::internal::CaptureStderr();
    generator.SetDataItem(AudibleAlarmControl, 2);  // beeper.enable, not offered
    generator.SetDataItem(AudibleAlarmControl, 1);  // beeper.disable, tracked as T0
    generator.SetDataItem(SelfTestTrigger, 1);
    generator.SetDataItem(SelfTestTrigger, 0);  // test.battery.start.quick, tracked as T1
    const bool asked = Received("GET TRACKING T1");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(asked);
    const std::string target = "127.0.0.1:" + std::to_string(server->Port());
    EXPECT_NE(log.find("Devgate: INSTCMD beeper.enable on " + target + ": not supported\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Devgate: INSTCMD beeper.disable on " + target + ": refused by the UPS\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("test.battery.start"), std::string::npos) << log;
}

// A UPS that reports its last result in the same words after the next test: the test still
// ends, when the calibration it ran under is over or when the result comes after a running one.
TEST_F(NutCommandTest, ASelfTestEndsAtItsResultEvenInTheLastTestsWords) {
    Start({"test.battery.start.quick"});
    generator.SetDataItem(SelfTestTrigger, 1);
    generator.SetDataItem(SelfTestTrigger, 0);
    ASSERT_TRUE(Received("INSTCMD scripted test.battery.start.quick"));
    server->Set("ups.status", "OL CAL");
    PollAWhile();
    EXPECT_EQ(collected & (EventSelfTestPassed | EventSelfTestFailed), 0u) << "still testing";
    server->Set("ups.status", "OL");
    ASSERT_TRUE(PollUntil([&] { return collected & EventSelfTestPassed; }));
    PollAWhile();
    EXPECT_EQ(counts[EventSelfTestPassed], 1);

    ForgetEvents();
    generator.SetDataItem(SelfTestTrigger, 1);
    generator.SetDataItem(SelfTestTrigger, 0);
    PollAWhile();
    server->Set("ups.test.result", "In progress");
    PollAWhile();
    server->Set("ups.test.result", "Done and error");
    ASSERT_TRUE(PollUntil([&] { return collected & EventSelfTestFailed; }));
    EXPECT_EQ(collected & EventSelfTestPassed, 0u);

    ForgetEvents();
    server->Set("ups.test.result", "Done and passed");
    PollAWhile();
    EXPECT_EQ(counts[EventSelfTestPassed], 1) << "a new result without a command still counts";
}

}  // namespace
