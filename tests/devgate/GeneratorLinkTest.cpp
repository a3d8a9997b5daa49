// CEventGenerator on the simulated UPS: link, snapshot and events as the device file changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "devgate/NutMapping.h"
#include "tests/devgate/SimFixture.h"

namespace {

using namespace std::string_literals;
using LinkTest = SimFixture;

// The braced list makes the loop deduce one pointer-to-member type, so a field of another type
// added here would not compile.
void ExpectAllAbsent(const CUPSData& snapshot) {
    for (auto member :
         {&CUPSData::LoadPercent, &CUPSData::AlarmSetting, &CUPSData::UtilityPower,
          &CUPSData::RuntimeRemaining, &CUPSData::BatteryCharge, &CUPSData::ReplaceBatteryFlag,
          &CUPSData::ConditionFlagA, &CUPSData::OverloadFlag, &CUPSData::ConditionFlagB,
          &CUPSData::InputVoltage, &CUPSData::BatteryConnected}) {
        EXPECT_FALSE(snapshot.*member);
    }
}

TEST_F(LinkTest, WithoutAnyFileTheBuiltInUpsIsHealthy) {
    // The fixture names a device file by default; clearing the variable leaves the generator with
    // the default path, where no file exists yet.
    env.Set("DEVGATE_SIM_FILE", std::nullopt);
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    EXPECT_TRUE(generator.IsDevicePresent());
    EXPECT_EQ(Poll(), 0u) << "a UPS present from the start raises no link event";
    const CUPSData& s = Snapshot();
    EXPECT_EQ(s.UtilityPower, 1);
    EXPECT_EQ(s.BatteryCharge, 100);
    EXPECT_EQ(s.LoadPercent, 30);
    EXPECT_EQ(s.RuntimeRemaining, 1500);
    EXPECT_EQ(s.InputVoltage, 120);
    EXPECT_EQ(s.AlarmSetting, 0);
    EXPECT_EQ(s.BatteryConnected, 1);
    EXPECT_EQ(s.ReplaceBatteryFlag, 0);
    EXPECT_EQ(s.OverloadFlag, 0);
    EXPECT_EQ(Item(NominalVoltage), 120);
    EXPECT_EQ(Item(TransferVoltage1Min), 121);
    EXPECT_EQ(Item(TransferVoltage1Max), 132);
    EXPECT_EQ(Item(LoadCapacity), 900);
    EXPECT_EQ(Item(SensitivityLevel), 1);
    EXPECT_EQ(Item(OutletSetting3), 5);

    // Writes change the built-in UPS in memory and create no file.
    EXPECT_EQ(generator.SetDataItem(SensitivityLevel, 2), RESULT_OK);
    EXPECT_EQ(Item(SensitivityLevel), 2);
    // The generator's own write is reported at the next poll, just as a change made from outside
    // would be.
    EXPECT_EQ(Poll(), EventSettingsChanged);
    EXPECT_FALSE(std::filesystem::exists(devgate::DefaultSimFilePath()));
}

TEST_F(LinkTest, TheDefaultFileTakesOverFromTheBuiltInUps) {
    env.Set("DEVGATE_SIM_FILE", std::nullopt);
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    // Pointing the fixture's path at the default file lets its write helper put the device there.
    // InitUPS has already run without that file, so the takeover has to happen at a poll.
    path = devgate::DefaultSimFilePath();
    EXPECT_EQ(path, dir.File("run/velunder/ups.dev"));
    std::filesystem::create_directories(dir.File("run/velunder"));
    WriteHealthyWith("ups.status", "OB DISCHRG");
    EXPECT_EQ(Poll(), EventUtilityLost);
    std::filesystem::remove(path);
    // The built-in UPS is on utility power, so leaving a file that said OB reads as power
    // returning. The exact match also shows that swapping the source raises no link event.
    EXPECT_EQ(Poll(), EventUtilityBack) << "back to the built-in UPS";
}

TEST_F(LinkTest, ANamedFileThatDoesNotExistIsNoUps) {
    // A missing device is no start-up failure: InitUPS succeeds, and the later calls answer
    // RESULT_NO_DEVICE instead of RESULT_NOT_INITIALISED.
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    EXPECT_FALSE(generator.IsDevicePresent());
    CUPSData* snapshot = nullptr;
    ASSERT_EQ(generator.GetSnapshotHandle(&snapshot), RESULT_OK);
    ASSERT_NE(snapshot, nullptr);
    ExpectAllAbsent(*snapshot);
    double value = 0;
    EXPECT_EQ(generator.GetDataItem(NominalVoltage, &value), RESULT_NO_DEVICE);
    EXPECT_EQ(generator.SetDataItem(SensitivityLevel, 1), RESULT_NO_DEVICE);
    // A UPS absent from the start was not lost, so no link event is due.
    EXPECT_EQ(Poll(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The whole life of a link, one step per poll: what the file does, and what the poll reports.
TEST_F(LinkTest, LinkEventsFollowTheFile) {
    // Starting without a file matters: a device already present at InitUPS would raise no
    // EventLinkMade at the first poll below.
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    CUPSData* snapshot = nullptr;
    generator.GetSnapshotHandle(&snapshot);

    WriteDevice(Healthy());
    EXPECT_EQ(Poll(), EventLinkMade);
    EXPECT_EQ(Poll(), 0u);
    EXPECT_TRUE(generator.IsDevicePresent());

    WriteHealthyWith("sim.link", "unplugged");
    EXPECT_EQ(Poll(), EventLinkLost);
    EXPECT_FALSE(generator.IsDevicePresent());
    generator.GetSnapshotHandle(&snapshot);
    ExpectAllAbsent(*snapshot);

    // The helper writes the healthy device with one entry changed, so the earlier sim.link entry
    // is gone and the link comes back. Being on battery selects EventLinkMade2, with no separate
    // EventUtilityLost.
    WriteHealthyWith("ups.status", "OB");
    EXPECT_EQ(Poll(), EventLinkMade2) << "found on battery";

    WriteHealthyWith("sim.link", "unreachable");
    EXPECT_EQ(Poll(), EventLinkLost2);
    WriteDevice(Healthy());
    EXPECT_EQ(Poll(), EventLinkMade);

    std::filesystem::remove(path);
    EXPECT_EQ(Poll(), EventLinkLost);
    std::filesystem::create_directory(path);  // there, but not a file that can be read
    // The link was already down, so changing from a missing file to an unreadable path is no new
    // loss.
    EXPECT_EQ(Poll(), 0u);
    std::filesystem::remove(path);
    WriteDevice(Healthy());
    EXPECT_EQ(Poll(), EventLinkMade);
    // No poll runs between these two steps, so the generator goes straight from a healthy file to
    // an unreadable path. That gives EventLinkLost2, where a file that is simply gone gives
    // EventLinkLost.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(Poll(), EventLinkLost2);
    EXPECT_EQ(snapshot, &Snapshot()) << "the snapshot stays where it was";
}

TEST_F(LinkTest, StatusChangesAreReportedOnceAtTheNextPoll) {
    WriteDevice(Healthy());
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    EXPECT_EQ(Poll(), 0u);

    WriteHealthyWith("ups.status", "OB DISCHRG");
    // Reading the snapshot must not use up the event: the poll compares with what the previous
    // poll saw.
    EXPECT_EQ(Snapshot().UtilityPower, 0);  // the snapshot may see it first; the event waits
    EXPECT_EQ(Poll(), EventUtilityLost);
    EXPECT_EQ(Poll(), 0u);

    // This write also restores the healthy status, so one poll carries two events. An empty charge
    // is what marks the battery as disconnected.
    WriteHealthyWith("battery.charge", "");
    EXPECT_EQ(Snapshot().BatteryConnected, 0);
    EXPECT_EQ(Poll(), EventUtilityBack | EventBatteryDisconnected);
}

// Within one poll's look the calls agree with each other (another process's change waits for the
// next look), while this generator's own writes show at once; a look made inside another (a
// dialog's poll) and the one after see the file as it is.
TEST_F(LinkTest, APollLookAnswersFromOneLookAndItsOwnWrites) {
    WriteDevice(Healthy());
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    ASSERT_EQ(Poll(), 0u);
    {
        CPollLook poll;
        EXPECT_EQ(Poll(), 0u);
        WriteHealthyWith("ups.status", "OB DISCHRG");
        // The file already says OB, but the poll above fixed the look at OL, so the snapshot still
        // shows utility power.
        EXPECT_EQ(Snapshot().UtilityPower, 1);
        ASSERT_EQ(generator.SetDataItem(OutletSetting2, 9), RESULT_OK);
        EXPECT_EQ(Item(OutletSetting2), 9.0);
        EXPECT_EQ(Snapshot().UtilityPower, 0) << "the write read the file as it is now";
        WriteHealthyWith("ups.load", "77");
        {
            CPollLook pollInsideADialog;
            EXPECT_EQ(Snapshot().LoadPercent, 77.0);
        }
        WriteHealthyWith("ups.load", "55");
        EXPECT_EQ(Snapshot().LoadPercent, 55.0) << "the look was left for the dialog's";
        WriteHealthyWith("ups.load", "66");
        // The first read after the inner look took 55 and became the outer scope's new look, so
        // the later 66 stays hidden until that scope ends.
        EXPECT_EQ(Snapshot().LoadPercent, 55.0);
    }
    EXPECT_EQ(Snapshot().LoadPercent, 66.0);
    // The look is taken at the first read, not on construction: 44 is written after this object
    // exists and is still seen.
    CPollLook nextPoll;
    WriteHealthyWith("ups.load", "44");
    EXPECT_EQ(Snapshot().LoadPercent, 44.0);
}

// A file rewritten in place, as an editor or a shell redirection does, keeps its inode and may
// keep its size; the change must still be seen.
TEST_F(LinkTest, AFileRewrittenInPlaceIsReadAgain) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call. Both versions are 35 bytes long, OL and OB being equally long, so size alone
    // cannot reveal the change.
    std::ofstream(path) << "ups.status: OL\nbattery.charge: 100\n";
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    EXPECT_EQ(Snapshot().UtilityPower, 1);
    std::ofstream(path) << "ups.status: OB\nbattery.charge: 100\n";
    EXPECT_EQ(Snapshot().UtilityPower, 0);
    EXPECT_EQ(Poll(), EventUtilityLost);
}

TEST_F(LinkTest, MalformedFilesReadAsWhatCanBeRead) {
    // The s suffix keeps the bytes after an embedded NUL; without it the string would end there
    // and the case would test less.
    const std::string cases[] = {
        "",
        "# nothing but a comment\n",
        ":\n::::\n: x\nno colon at all\n\n\n",
        "ups.status: OL\0garbage\n"s,
        "ups.status: OL\nups.load: 12abc\nbattery.charge: -\nbattery.runtime: 1e999\n",
        "ups.status: OL\ninput.sensitivity: 99\nups.beeper.status: \ninput.transfer.high.min: x\n",
        "\xff\xfe\xfd\x00\x01\n\x80: \x81\nups.status: \xff\n"s,
        std::string(20000, '\n') + "ups.status: OL\n",
        "ups.status: OL\ninput.voltage:" + std::string(200000, '9') + "\n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::Message() << "file of " << text.size() << " bytes");
        WriteDevice(text);
        // A new generator for each text keeps values and events of the previous case out of this
        // one.
        CEventGenerator fresh;
        ASSERT_EQ(fresh.InitUPS(), RESULT_OK);
        // Even the empty file counts as a device: a readable file makes the link, whatever it
        // contains.
        EXPECT_TRUE(fresh.IsDevicePresent());
        CEvents events;
        fresh.GetUPSEvents(events);
        CUPSData* snapshot = nullptr;
        ASSERT_EQ(fresh.GetSnapshotHandle(&snapshot), RESULT_OK);
        // A number must parse as a whole and fit: 12abc is not taken as 12, and 1e999, too large
        // for a double, leaves the runtime absent.
        EXPECT_FALSE(snapshot->LoadPercent);
        EXPECT_FALSE(snapshot->RuntimeRemaining);
        for (const auto& item : devgate::DataItems()) {
            double value = 0;
            const ErrCode result = fresh.GetDataItem(item.key, &value);
            EXPECT_TRUE(result == RESULT_OK || result == RESULT_NOT_SUPPORTED) << item.name;
        }
    }
}

TEST_F(LinkTest, BackendChoiceAndCallsBeforeInit) {
    CUPSData* snapshot = nullptr;
    CEvents events;
    double value = 0;
    EXPECT_EQ(generator.GetSnapshotHandle(&snapshot), RESULT_NOT_INITIALISED);
    EXPECT_EQ(snapshot, nullptr) << "no snapshot is handed out before InitUPS";
    EXPECT_EQ(generator.GetUPSEvents(events), RESULT_NOT_INITIALISED);
    EXPECT_EQ(generator.GetDataItem(NominalVoltage, &value), RESULT_NOT_INITIALISED);
    EXPECT_EQ(generator.SetDataItem(SensitivityLevel, 1), RESULT_NOT_INITIALISED);
    EXPECT_FALSE(generator.IsDevicePresent());
    // The null argument is refused before the initialisation check, since this generator has not
    // been initialised either.
    EXPECT_EQ(generator.GetSnapshotHandle(nullptr), RESULT_BAD_ARGUMENT);

    env.Set("DEVGATE_BACKEND", "bogus");
    CEventGenerator unknown;
    // An unknown backend name fails outright instead of falling back to the simulated UPS.
    EXPECT_EQ(unknown.InitUPS(), RESULT_NOT_SUPPORTED);
    env.Set("DEVGATE_BACKEND", "nut");
    env.Set("DEVGATE_NUT", "ups@");
    CEventGenerator nowhere;
    EXPECT_EQ(nowhere.InitUPS(), RESULT_BAD_ARGUMENT) << "a target that names no UPS";
}

}  // namespace
