// upssim's editing commands and show, run as real processes on a private device file.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "devgate/Devgate.h"
#include "tests/tools/upssim/UpssimFixture.h"

namespace {

using UpssimCommand = UpssimFixture;

// Follows one device file from missing, through a set that creates it, to an unset that takes a
// variable out again.
TEST_F(UpssimCommand, SetStartsFromTheBuiltInUpsAndShowSeesTheChange) {
    auto shown = Lines(upssimtest::Run({"show"}).out);
    EXPECT_EQ(Value(shown, "present"), "no") << "a named file that does not exist is no UPS";
    // Without a UPS an item is reported as absent, not as 0, so a missing reading cannot pass for
    // a real one.
    EXPECT_EQ(Value(shown, "LoadPercent"), "absent");
    EXPECT_EQ(Value(shown, "NominalVoltage"), "absent");

    // Three pairs go in one command. The status words are split into separate items: OB gives
    // UtilityPower 0 and LB gives ConditionFlagB 1, as checked below.
    ExpectSucceeds({"set", "battery.charge", "42", "input.voltage", "99.5", "ups.status", "OB LB"});
    shown = Lines(upssimtest::Run({"show"}).out);
    EXPECT_EQ(Value(shown, "present"), "yes");
    EXPECT_EQ(Value(shown, "events"), "none") << "a fresh look has no history";
    EXPECT_EQ(Value(shown, "BatteryCharge"), "42");
    EXPECT_EQ(Value(shown, "InputVoltage"), "99.5");
    EXPECT_EQ(Value(shown, "UtilityPower"), "0");
    EXPECT_EQ(Value(shown, "ConditionFlagB"), "1");
    EXPECT_EQ(Value(shown, "LoadPercent"), "30") << "the rest is the built-in UPS";
    EXPECT_EQ(Value(shown, "TransferVoltage1"), "127");

    // Taking the charge away does more than blank that one item: the battery itself then counts as
    // not connected.
    ExpectSucceeds({"unset", "battery.charge"});
    shown = Lines(upssimtest::Run({"show"}).out);
    EXPECT_EQ(Value(shown, "BatteryConnected"), "0");
    EXPECT_EQ(Value(shown, "BatteryCharge"), "absent");
}

TEST_F(UpssimCommand, UnplugAndPlugKeepTheUpsAsItWas) {
    // 64 differs from the built-in load of 30, so finding it again after plug proves that the
    // file's own values were kept and not made anew.
    ExpectSucceeds({"set", "ups.load", "64"});
    ExpectSucceeds({"unplug"});
    auto shown = Lines(upssimtest::Run({"show"}).out);
    EXPECT_EQ(Value(shown, "present"), "no");
    EXPECT_EQ(Value(shown, "LoadPercent"), "absent");
    ExpectSucceeds({"plug"});
    shown = Lines(upssimtest::Run({"show"}).out);
    EXPECT_EQ(Value(shown, "present"), "yes");
    EXPECT_EQ(Value(shown, "LoadPercent"), "64");
}

TEST_F(UpssimCommand, WithoutAVariableUpssimAndTheLibraryMeetAtTheDefaultFile) {
    // With the variable gone, both sides have to work out the same path on their own. The change
    // goes through the fixture's env, which puts the variable back afterwards.
    env.Set("DEVGATE_SIM_FILE", std::nullopt);
    ExpectSucceeds({"set", "ups.load", "81"});
    EXPECT_TRUE(std::filesystem::exists(dir.File("run/velunder/ups.dev")));

    CEventGenerator generator;
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    CUPSData* snapshot = nullptr;
    generator.GetSnapshotHandle(&snapshot);
    // The 81 was written by the upssim process and is read here through the library, so both must
    // have opened the same file.
    EXPECT_EQ(snapshot->LoadPercent, 81);

    // And a write through the library shows in upssim.
    ASSERT_EQ(generator.SetDataItem(SensitivityLevel, 0), RESULT_OK);
    EXPECT_EQ(Value(Lines(upssimtest::Run({"show"}).out), "SensitivityLevel"), "0");
}

// Every setting the program writes, through the library in this process, as another process
// sees it: the values written, and a refused value changing nothing.
TEST_F(UpssimCommand, EveryWriteThroughTheLibraryShowsInAnotherProcess) {
    // No variable is set first: plug by itself has to give the library a UPS that it can open.
    ExpectSucceeds({"plug"});
    CEventGenerator generator;
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    // Each entry holds the item, the value to write and the name under which show prints it. The
    // values sit close to those refused further down: 131 is taken and 133 is not, 89 is taken and
    // 87 is not, 10 is taken for an outlet and 11 is not.
    const std::tuple<DataItemKey, std::int32_t, const char*> writes[] = {
        {AudibleAlarmControl, 1, "AudibleAlarmControl"}, {SensitivityLevel, 2, "SensitivityLevel"},
        {TransferVoltage1, 131, "TransferVoltage1"},     {TransferVoltage2, 89, "TransferVoltage2"},
        {OutletSetting1, 0, "OutletSetting1"},           {OutletSetting2, 9, "OutletSetting2"},
        {OutletSetting3, 10, "OutletSetting3"},
    };
    // All the writes are made before anything is checked, so a write that disturbed an earlier
    // setting would be noticed.
    for (const auto& [key, value, name] : writes) {
        ASSERT_EQ(generator.SetDataItem(key, value), RESULT_OK) << name;
    }
    auto shown = Lines(upssimtest::Run({"show"}).out);
    for (const auto& [key, value, name] : writes) {
        EXPECT_EQ(Value(shown, name), std::to_string(value)) << name;
    }
    // Nothing wrote this item directly; it follows from the AudibleAlarmControl of 1 written
    // above.
    EXPECT_EQ(Value(shown, "AlarmSetting"), "1");

    // Taken after the good writes, so that the comparison below covers the refused ones alone.
    const std::string before = ReadDevice();
    const std::pair<DataItemKey, std::int32_t> refused[] = {
        {TransferVoltage1, 133}, {TransferVoltage2, 87},   {SensitivityLevel, 3},
        {OutletSetting2, 11},    {AudibleAlarmControl, 3},
    };
    for (const auto& [key, value] : refused) {
        EXPECT_EQ(generator.SetDataItem(key, value), RESULT_BAD_ARGUMENT) << key;
    }
    // Two views have to stay the same: the text of the file, and everything that show makes of it
    // in another process, including items that no refused write named.
    EXPECT_EQ(ReadDevice(), before);
    EXPECT_EQ(Lines(upssimtest::Run({"show"}).out), shown);
}

// upssim takes the beeper's words in any case, so everything that reads the file must too.
TEST_F(UpssimCommand, BeeperWordsInAnyCaseReachTheAlarmItems) {
    // Silenced and sounding words take turns, so each set has to change the result of the one
    // before; a word that was ignored would leave the old value and fail.
    const std::pair<const char*, const char*> cases[] = {
        {"MUTED", "1"}, {"Enabled", "0"}, {"DISABLED", "1"}, {"enabled", "0"}};
    for (const auto& [word, silenced] : cases) {
        SCOPED_TRACE(word);
        ExpectSucceeds({"set", "ups.beeper.status", word});
        const auto shown = Lines(upssimtest::Run({"show"}).out);
        EXPECT_EQ(Value(shown, "AlarmSetting"), silenced);
        // The two items number the same state differently: a silenced beeper is 1 in both, a
        // sounding one is 0 in AlarmSetting but 2 in AudibleAlarmControl.
        EXPECT_EQ(Value(shown, "AudibleAlarmControl"), std::string(silenced) == "1" ? "1" : "2");
    }
}

// The label for the failure trace, and the arguments as upssim gets them.
struct BadInput {
    const char* what;
    std::vector<std::string> args;
};

TEST_F(UpssimCommand, BadInputChangesNothing) {
    // Most cases break one rule each. In the one with a bad second pair, the load of 50 is fine by
    // itself, yet it must not be written either: the pairs are taken together or not at all.
    const BadInput cases[] = {
        {"no command", {}},
        {"unknown command", {"frobnicate"}},
        {"set without pairs", {"set", "ups.load"}},
        {"set with nothing", {"set"}},
        {"unknown variable", {"set", "ups.colour", "red"}},
        {"word for a number", {"set", "ups.load", "abc"}},
        {"number with junk", {"set", "battery.charge", "50%"}},
        {"empty number", {"set", "battery.runtime", ""}},
        {"unknown status flag", {"set", "ups.status", "OL XX"}},
        {"flags are exact", {"set", "ups.status", "ol"}},
        {"beeper choice", {"set", "ups.beeper.status", "loud"}},
        {"sensitivity choice", {"set", "input.sensitivity", "5"}},
        {"link choice", {"set", "sim.link", "maybe"}},
        {"two lines", {"set", "ups.model", "one\ntwo"}},
        {"one bad pair spoils all", {"set", "ups.load", "50", "ups.load.x", "1"}},
        {"unset unknown", {"unset", "ups.colour"}},
        {"unset nothing", {"unset"}},
        {"unplug with arguments", {"unplug", "now"}},
        {"show with arguments", {"show", "all"}},
        {"selftest with arguments", {"selftest", "now"}},
    };
    // The round without a file has to come first, because the set that opens the second round
    // creates it. The load of 12 written there differs from the 50 in the cases, so a partly
    // applied command would show.
    for (bool fileExists : {false, true}) {
        if (fileExists) ExpectSucceeds({"set", "ups.load", "12"});
        const std::string before = ReadDevice();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (fileExists ? "" : ", no file"));
            const auto result = upssimtest::Run(c.args);
            EXPECT_NE(result.exitCode, 0);
            EXPECT_TRUE(result.err.starts_with("upssim: ") || result.err.starts_with("Usage:"))
                << result.err;
            // A refused command must not create the file either, which is why its existence is
            // checked as well as its text.
            EXPECT_EQ(std::filesystem::exists(path), fileExists);
            EXPECT_EQ(ReadDevice(), before);
        }
    }
}

TEST_F(UpssimCommand, AFileThatCannotBeWrittenIsAFailure) {
    // A folder in the way makes the write fail for every user, whereas root would get past missing
    // write permission.
    std::filesystem::create_directories(path);  // a folder where the file belongs
    const auto result = upssimtest::Run({"set", "ups.load", "50"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.starts_with("upssim: ")) << result.err;
    // The failed command must not have removed or replaced what stood at the path.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(UpssimCommand, HelpNamesTheFileAndTheVariables) {
    const auto result = upssimtest::Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // The help has to name the path in use for this run, here the fixture's private file, and not
    // just a general default.
    EXPECT_NE(result.out.find("Now: " + path), std::string::npos);
    // A sample from the different groups of names, not the full list; a variable added to upssim
    // is not checked here until it is named.
    for (const char* name :
         {"ups.status", "battery.charge", "input.transfer.high.max", "outlet.3.setting", "sim.link",
          "sim.selftest.result", "sim.selftest.started", "selftest"}) {
        EXPECT_NE(result.out.find(name), std::string::npos) << name;
    }
}

}  // namespace
