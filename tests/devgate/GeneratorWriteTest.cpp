// CEventGenerator on the simulated UPS: writes reach the device file, bad ones change nothing,
// and the self-test trigger starts a test (its timing: SimSelfTestTest).
#include <gtest/gtest.h>

#include "tests/devgate/SimFixture.h"

namespace {

// No data item has this key.
constexpr DataItemKey kNoSuchItem = 0x1;

class WriteTest : public SimFixture {
protected:
    void SetUp() override {
        WriteDevice("# kept across writes\n" + Healthy());
        ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    }
};

struct WriteCase {
    DataItemKey key;
    std::int32_t value;
    ErrCode expected;
    const char* variable = nullptr;  // and its text afterwards, when the write succeeds
    const char* text = nullptr;
};

TEST_F(WriteTest, WritesWithinTheirRangesReachTheFileOthersChangeNothing) {
    const WriteCase cases[] = {
        {TransferVoltage1, 130, RESULT_OK, "input.transfer.high", "130"},
        {TransferVoltage1, 121, RESULT_OK, "input.transfer.high", "121"},
        {TransferVoltage1, 133, RESULT_BAD_ARGUMENT},
        {TransferVoltage1, 120, RESULT_BAD_ARGUMENT},
        {TransferVoltage2, 88, RESULT_OK, "input.transfer.low", "88"},
        {TransferVoltage2, 101, RESULT_BAD_ARGUMENT},
        {TransferVoltage2, 87, RESULT_BAD_ARGUMENT},
        {TransferVoltage2, 100, RESULT_OK, "input.transfer.low", "100"},
        {SensitivityLevel, 0, RESULT_OK, "input.sensitivity", "L"},
        {SensitivityLevel, 2, RESULT_OK, "input.sensitivity", "H"},
        {SensitivityLevel, 3, RESULT_BAD_ARGUMENT},
        {SensitivityLevel, -1, RESULT_BAD_ARGUMENT},
        {OutletSetting3, 10, RESULT_OK, "outlet.3.setting", "10"},
        {OutletSetting1, 0, RESULT_OK, "outlet.1.setting", "0"},
        {OutletSetting1, 11, RESULT_BAD_ARGUMENT},
        {OutletSetting2, 7, RESULT_OK, "outlet.2.setting", "7"},
        {OutletSetting2, -1, RESULT_BAD_ARGUMENT},
        {OutletSetting3, 11, RESULT_BAD_ARGUMENT},
        {AudibleAlarmControl, 1, RESULT_OK, "ups.beeper.status", "disabled"},
        {AudibleAlarmControl, 2, RESULT_OK, "ups.beeper.status", "enabled"},
        {AudibleAlarmControl, 0, RESULT_BAD_ARGUMENT},
        {SelfTestTrigger, 7, RESULT_BAD_ARGUMENT},
        {NominalVoltage, 100, RESULT_NOT_SUPPORTED},
        {TransferVoltage1Max, 140, RESULT_NOT_SUPPORTED},
        {kNoSuchItem, 1, RESULT_BAD_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << std::dec << " = " << c.value);
        const std::string before = ReadDevice();
        EXPECT_EQ(generator.SetDataItem(c.key, c.value), c.expected);
        if (c.expected != RESULT_OK) {
            EXPECT_EQ(ReadDevice(), before);
            continue;
        }
        EXPECT_EQ(Variable(c.variable), c.text);
        EXPECT_TRUE(ReadDevice().starts_with("# kept across writes\n"));
        // The caller reads back what it wrote, at once.
        if (c.key != AudibleAlarmControl) {
            EXPECT_EQ(Item(c.key), c.value);
        }
    }
}

TEST_F(WriteTest, ASettingChangeIsAnEventAndTheAlarmShowsInTheSnapshot) {
    ASSERT_EQ(generator.SetDataItem(AudibleAlarmControl, 1), RESULT_OK);
    EXPECT_EQ(Snapshot().AlarmSetting, 1);
    EXPECT_EQ(Poll(), EventSettingsChanged);
    EXPECT_EQ(Poll(), 0u);
    ASSERT_EQ(generator.SetDataItem(AudibleAlarmControl, 1), RESULT_OK);
    EXPECT_EQ(Poll(), 0u) << "silencing a silenced alarm changes nothing";
}

// Another generator on the same file stands for another process: Velunder while upssim or a
// second page writes, or the other way round.
TEST_F(WriteTest, EveryWriteReachesAnotherGeneratorAtItsNextPoll) {
    CEventGenerator other;
    ASSERT_EQ(other.InitUPS(), RESULT_OK);
    CEvents events;
    const auto otherPoll = [&] {
        EXPECT_EQ(other.GetUPSEvents(events), RESULT_OK);
        return events.Bits();
    };
    const auto otherItem = [&](DataItemKey key) {
        double value = -1;
        return other.GetDataItem(key, &value) == RESULT_OK ? std::optional(value) : std::nullopt;
    };
    ASSERT_EQ(otherPoll(), 0u);

    // Each value differs from the one before it; writes follow at once, within one second of
    // each other and mostly of the same length.
    const std::pair<DataItemKey, std::int32_t> writes[] = {
        {AudibleAlarmControl, 1}, {AudibleAlarmControl, 2}, {SensitivityLevel, 0},
        {SensitivityLevel, 2},    {TransferVoltage1, 128},  {TransferVoltage1, 129},
        {TransferVoltage2, 90},   {TransferVoltage2, 91},   {OutletSetting1, 3},
        {OutletSetting2, 8},      {OutletSetting3, 0},      {OutletSetting3, 1},
    };
    for (const auto& [key, value] : writes) {
        SCOPED_TRACE(testing::Message() << std::hex << key << std::dec << " = " << value);
        ASSERT_EQ(generator.SetDataItem(key, value), RESULT_OK);
        EXPECT_EQ(otherItem(key), value) << "read before the poll";
        EXPECT_EQ(otherPoll(), EventSettingsChanged);
        EXPECT_EQ(otherPoll(), 0u);
    }

    // A refused value is no change for anyone.
    ASSERT_EQ(generator.SetDataItem(TransferVoltage1, 140), RESULT_BAD_ARGUMENT);
    EXPECT_EQ(otherPoll(), 0u);
    EXPECT_EQ(otherItem(TransferVoltage1), 129);
}

// The range is the device's as it is at the write, not as it was at the last poll.
TEST_F(WriteTest, ARangeChangedByAnotherProcessCountsAtOnce) {
    ASSERT_EQ(Poll(), 0u);
    WriteHealthyWith("input.transfer.high.max", "140");
    EXPECT_EQ(generator.SetDataItem(TransferVoltage1, 138), RESULT_OK);
    EXPECT_EQ(Variable("input.transfer.high"), "138");

    WriteHealthyWith("input.transfer.high.max", "125");
    const std::string before = ReadDevice();
    EXPECT_EQ(generator.SetDataItem(TransferVoltage1, 126), RESULT_BAD_ARGUMENT);
    EXPECT_EQ(ReadDevice(), before);
    EXPECT_EQ(generator.SetDataItem(TransferVoltage1, 125), RESULT_OK);
}

TEST_F(WriteTest, AWriteKeepsWhatAnotherProcessChanged) {
    WriteHealthyWith("ups.load", "77");  // after our last look at the file
    ASSERT_EQ(generator.SetDataItem(OutletSetting2, 9), RESULT_OK);
    EXPECT_EQ(Variable("ups.load"), "77");
    EXPECT_EQ(Variable("outlet.2.setting"), "9");
}

TEST_F(WriteTest, WhatTheDeviceDoesNotReportCannotBeWritten) {
    WriteHealthyWith("outlet.3.setting", "");
    const std::string before = ReadDevice();
    EXPECT_FALSE(Item(OutletSetting3));
    EXPECT_EQ(generator.SetDataItem(OutletSetting3, 5), RESULT_NOT_SUPPORTED);
    EXPECT_EQ(ReadDevice(), before);

    // Without reported limits the device is trusted to judge the value itself.
    WriteDevice("ups.status: OL\ninput.transfer.high: 127\n");
    EXPECT_EQ(generator.SetDataItem(TransferVoltage1, 150), RESULT_OK);

    WriteHealthyWith("sim.link", "unplugged");
    EXPECT_EQ(generator.SetDataItem(SensitivityLevel, 1), RESULT_NO_DEVICE);
}

TEST_F(WriteTest, TheSelfTestTriggerStartsATestOnRelease) {
    ASSERT_EQ(generator.SetDataItem(SelfTestTrigger, 1), RESULT_OK);
    EXPECT_EQ(Variable("ups.test.result"), "No test initiated") << "1 alone starts nothing";
    ASSERT_EQ(generator.SetDataItem(SelfTestTrigger, 0), RESULT_OK);
    EXPECT_EQ(Variable("ups.test.result"), "In progress");
    EXPECT_EQ(Poll(), 0u);
}

}  // namespace
