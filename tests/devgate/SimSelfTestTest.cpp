// The simulated UPS's self-test over time: it runs for its length on the backend's own clock and
// then reports its result once. The clock is the test's, so nothing waits.
#include <gtest/gtest.h>

#include <memory>

#include "devgate/Device.h"
#include "devgate/DeviceFile.h"
#include "devgate/SimBackend.h"
#include "tests/devgate/FakeMonotonicClock.h"
#include "tests/devgate/SimFixture.h"

namespace {

using namespace std::chrono_literals;

class SimSelfTestTest : public SimFixture {
protected:
    void SetUp() override {
        WriteDevice(Healthy());
        devgate::SimConfig config = devgate::SimConfig::FromEnvironment();
        config.selfTestDuration = kLength;
        config.clock = &clock;
        device = std::make_unique<devgate::Device>(std::make_unique<devgate::SimBackend>(config));
    }

    ErrCode StartSelfTest() {
        device->Write(SelfTestTrigger, 1);
        return device->Write(SelfTestTrigger, 0);
    }
    std::uint32_t PollDevice() { return device->TakeEvents(); }
    std::string TestResult() const {
        const auto values = devgate::DeviceFile::Parse(ReadDevice()).Values();
        const auto it = values.find("ups.test.result");
        return it == values.end() ? "(none)" : it->second;
    }

    static constexpr std::chrono::milliseconds kLength = 5000ms;
    FakeMonotonicClock clock;
    std::unique_ptr<devgate::Device> device;
};

TEST_F(SimSelfTestTest, PassesAfterItsLengthAndReportsOnce) {
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    EXPECT_EQ(TestResult(), "In progress");
    clock.Advance(kLength - 1ms);
    EXPECT_EQ(PollDevice(), 0u) << "still running";
    EXPECT_EQ(TestResult(), "In progress");
    clock.Advance(1ms);
    EXPECT_EQ(PollDevice(), EventSelfTestPassed);
    EXPECT_EQ(PollDevice(), 0u);
    EXPECT_EQ(TestResult(), "Done and passed");

    // A second pass raises the event again, though the result text is the same.
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    clock.Advance(kLength);
    EXPECT_EQ(PollDevice(), EventSelfTestPassed);
}

TEST_F(SimSelfTestTest, FailsWhenTheDeviceSaysSo) {
    WriteHealthyWith("sim.selftest.result", "FAILED");
    PollDevice();
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    clock.Advance(kLength);
    EXPECT_EQ(PollDevice(), EventSelfTestFailed);
    EXPECT_EQ(TestResult(), "Done and error");
}

TEST_F(SimSelfTestTest, OneTestAtATime) {
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    clock.Advance(kLength / 2);
    EXPECT_EQ(StartSelfTest(), RESULT_FAILED) << "a running test is not restarted";
    clock.Advance(kLength / 2);
    EXPECT_EQ(PollDevice(), EventSelfTestPassed) << "the first test keeps its end";
}

TEST_F(SimSelfTestTest, NoSelfTestWithoutATriggerOnBatteryOrForALostUps) {
    EXPECT_EQ(device->Write(SelfTestTrigger, 0), RESULT_OK) << "release without a press";
    clock.Advance(kLength);
    EXPECT_EQ(PollDevice(), 0u);

    WriteHealthyWith("ups.status", "OB");
    PollDevice();
    EXPECT_EQ(StartSelfTest(), RESULT_FAILED);

    WriteDevice(Healthy());
    PollDevice();
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    WriteHealthyWith("sim.link", "unplugged");
    EXPECT_EQ(PollDevice(), EventLinkLost);
    clock.Advance(kLength);
    EXPECT_EQ(PollDevice(), 0u);
    WriteDevice(Healthy());
    EXPECT_EQ(PollDevice(), EventLinkMade) << "the test died with the link";
}

}  // namespace
