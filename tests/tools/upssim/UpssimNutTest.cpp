// upssim on the NUT backend: show prints the UPS a private upsd serves, editing is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/PrivateUpsd.h"
#include "tests/tools/upssim/UpssimFixture.h"

namespace {

class UpssimNut : public UpssimFixture {
protected:
    // The base constructor runs first and picks the sim backend, so this one has to override it.
    // upsd is a member and therefore already built when Target() is asked for here.
    UpssimNut() {
        env.Set("DEVGATE_BACKEND", "nut");
        env.Set("DEVGATE_NUT", upsd.Target());
        env.Set("VELUNDER_MACHINE_STORE", dir.File("machine.db"));
    }
    testenv::PrivateUpsd upsd{"ups.status: OB DISCHRG\nbattery.charge: 64\nups.load: 23\n"};
};

TEST_F(UpssimNut, ShowPrintsTheUpsUpsdServes) {
    // Starts empty, so Value gives "(missing)" and show runs at least once. After 20 runs without
    // a charge of 64 the checks below fail.
    std::vector<std::string> shown;
    // The driver needs a moment to hand upsd its first values.
    for (int attempt = 0; attempt < 20 && Value(shown, "BatteryCharge") != "64"; ++attempt) {
        shown = Lines(upssimtest::Run({"show"}).out);
    }
    EXPECT_EQ(Value(shown, "present"), "yes");
    EXPECT_EQ(Value(shown, "BatteryCharge"), "64");
    EXPECT_EQ(Value(shown, "UtilityPower"), "0");
    EXPECT_EQ(Value(shown, "LoadPercent"), "23");
    // The served variables include no nominal voltage. Its line is still printed, with "absent"; a
    // line left out would read "(missing)".
    EXPECT_EQ(Value(shown, "NominalVoltage"), "absent");
}

TEST_F(UpssimNut, EditingTheSimulatedUpsIsRefused) {
    for (const char* command : {"set", "unplug"}) {
        const auto result = upssimtest::Run(command == std::string("set")
                                                ? std::vector<std::string>{"set", "ups.load", "5"}
                                                : std::vector<std::string>{"unplug"});
        EXPECT_EQ(result.exitCode, 2) << command;
        EXPECT_NE(result.err.find("nut backend"), std::string::npos) << result.err;
    }
    // The base fixture still names this file in DEVGATE_SIM_FILE, so an edit that was refused but
    // written anyway would show here.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(UpssimNut, WithoutUpsdShowSaysNoUps) {
    upsd.StopServer();
    const auto result = upssimtest::Run({"show"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Value(Lines(result.out), "present"), "no");
}

}  // namespace
