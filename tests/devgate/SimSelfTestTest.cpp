// The simulated UPS's self-test over time: it runs for its length on the backend's own clock and
// then reports its result once. The clock is the test's, so nothing waits.
#include <gtest/gtest.h>

#include <memory>

#include "devgate/Device.h"
#include "devgate/SimBackend.h"
#include "tests/devgate/FakeMonotonicClock.h"
#include "tests/devgate/SimFixture.h"

namespace {

using namespace std::chrono_literals;

// Drives self-tests on simulated devices that share one device file and one hand-moved clock.
// Starting a test writes its start time and "In progress" into the file; a device that looks once
// the length has passed writes the result and removes the start time. That state lives in the
// file, so a second device can refuse, finish or report a test it did not start. The tests
// therefore alternate between moving the clock, polling a device and reading the file, and a test
// does not end until some device polls.
class SimSelfTestTest : public SimFixture {
protected:
    // The base constructor has already set DEVGATE_SIM_FILE, which MakeDevice reads through
    // FromEnvironment.
    void SetUp() override {
        WriteDevice(Healthy());
        device = MakeDevice();
    }

    // Another device on the file stands for another process that looks at the same UPS.
    std::unique_ptr<devgate::Device> MakeDevice() {
        devgate::SimConfig config = devgate::SimConfig::FromEnvironment();
        // Replaces the 40 ms that SimFixture puts in the environment.
        config.selfTestDuration = kLength;
        // The devices hold the address of this one clock, so a single Advance moves time for them
        // together. The clock is declared before the device member and so outlives it.
        config.clock = &clock;
        return std::make_unique<devgate::Device>(std::make_unique<devgate::SimBackend>(config));
    }
    // The trigger works like a button: 1 presses it and 0 releases it. The release starts the
    // test, so its result is the one returned.
    static ErrCode StartSelfTest(devgate::Device& on) {
        on.Write(SelfTestTrigger, 1);
        return on.Write(SelfTestTrigger, 0);
    }
    ErrCode StartSelfTest() { return StartSelfTest(*device); }
    std::uint32_t PollDevice() { return device->TakeEvents(); }
    std::string StartMark() const { return Variable(devgate::kSimSelfTestStartedVariable); }
    std::int64_t ClockMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now().time_since_epoch())
            .count();
    }
    std::string TestResult() const { return Variable("ups.test.result"); }

    static constexpr std::chrono::milliseconds kLength = 5000ms;
    FakeMonotonicClock clock;
    std::unique_ptr<devgate::Device> device;
};

TEST_F(SimSelfTestTest, PassesAfterItsLengthAndReportsOnce) {
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    EXPECT_EQ(TestResult(), "In progress");
    // At 4999 ms the test still runs; the next millisecond makes 5000, and reaching the length
    // exactly is enough to end it.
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
    // Upper case here and lower case in the table of EndCase: the word is compared without regard
    // to case.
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
    // Asked at 2500 ms. Had this restarted the test, its end would move to 7500 ms and the poll at
    // 5000 ms would find nothing.
    EXPECT_EQ(StartSelfTest(), RESULT_FAILED) << "a running test is not restarted";
    clock.Advance(kLength / 2);
    EXPECT_EQ(PollDevice(), EventSelfTestPassed) << "the first test keeps its end";
}

TEST_F(SimSelfTestTest, NoSelfTestWithoutATriggerOnBatteryOrForALostUps) {
    EXPECT_EQ(device->Write(SelfTestTrigger, 0), RESULT_OK) << "release without a press";
    clock.Advance(kLength);
    EXPECT_EQ(PollDevice(), 0u);

    WriteHealthyWith("ups.status", "OB");
    // Takes in the change to battery, which the device must know before it can refuse the start.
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

struct EndCase {
    const char* outcome;  // sim.selftest.result
    const char* result;   // ups.test.result at the end
    EventParam event;
};

TEST_F(SimSelfTestTest, AnotherProcessEndsATestWhoseStarterHasGone) {
    const EndCase cases[] = {{"passed", "Done and passed", EventSelfTestPassed},
                             {"failed", "Done and error", EventSelfTestFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Rewriting the whole file also clears the previous round's result; the clock is not reset
        // and simply runs on.
        WriteHealthyWith("sim.selftest.result", c.outcome);
        auto starter = MakeDevice();
        ASSERT_EQ(StartSelfTest(*starter), RESULT_OK);
        EXPECT_EQ(StartMark(), std::to_string(ClockMilliseconds()))
            << "the start, on the clock every process shares";
        // From here on the running test exists only in the file.
        starter.reset();

        auto later = MakeDevice();
        clock.Advance(kLength - 1ms);
        EXPECT_EQ(later->TakeEvents(), 0u);
        EXPECT_EQ(TestResult(), "In progress");
        clock.Advance(1ms);
        EXPECT_EQ(later->TakeEvents(), c.event);
        EXPECT_EQ(TestResult(), c.result);
        // The mark must go with the result, or the next look would find the same test due again.
        EXPECT_EQ(StartMark(), "(none)");
        EXPECT_EQ(later->TakeEvents(), 0u);
    }
}

TEST_F(SimSelfTestTest, TwoProcessesShareOneTestAndItsEnd) {
    auto other = MakeDevice();
    ASSERT_EQ(StartSelfTest(), RESULT_OK);
    EXPECT_EQ(StartSelfTest(*other), RESULT_FAILED) << "the other process sees the running test";
    EXPECT_EQ(other->TakeEvents(), 0u);

    clock.Advance(kLength);
    EXPECT_EQ(other->TakeEvents(), EventSelfTestPassed) << "the first to look ends it";
    const std::string ended = ReadDevice();
    // The starter has no end left to carry out; it raises the event from what the other device
    // wrote. The file stays the same to the byte, so the result was not written twice.
    EXPECT_EQ(PollDevice(), EventSelfTestPassed) << "and the starter sees its end";
    EXPECT_EQ(ReadDevice(), ended) << "ended once";

    EXPECT_EQ(StartSelfTest(*other), RESULT_OK) << "a new test may start";
    EXPECT_EQ(StartSelfTest(), RESULT_FAILED);
}

// The monotonic clock starts again when the system does, so a start ahead of it was made before;
// a start that cannot be read will never be due either. Both end at the next look.
TEST_F(SimSelfTestTest, AStartThatCannotBeFromThisRunEndsAtOnce) {
    // One second ahead of the clock, the elapsed time is -1000 ms. By subtraction alone the test
    // would stay in progress for another 6000 ms.
    const std::string ahead = std::to_string(ClockMilliseconds() + 1000);
    for (const std::string& start : {ahead, std::string("soon")}) {
        SCOPED_TRACE(start);
        EditDevice("ups.test.result", "In progress");
        EXPECT_EQ(PollDevice(), 0u) << "a result alone is no running test of the simulation";
        EXPECT_EQ(TestResult(), "In progress");
        EditDevice(devgate::kSimSelfTestStartedVariable, start);
        // The clock has not moved since the mark was written, so the end comes from the mark
        // itself and not from time passing.
        EXPECT_EQ(PollDevice(), EventSelfTestPassed);
        EXPECT_EQ(TestResult(), "Done and passed");
        EXPECT_EQ(StartMark(), "(none)");
    }
}

TEST_F(SimSelfTestTest, ATestWhoseUpsIsGoneWhenItIsDueIsAborted) {
    for (const char* link : {"unplugged", "unreachable"}) {
        SCOPED_TRACE(link);
        ASSERT_EQ(StartSelfTest(), RESULT_OK);
        // EditDevice leaves the start mark and "In progress" in place, where WriteHealthyWith
        // would wipe them. The test is thus still pending when its time comes.
        EditDevice(devgate::kSimLinkVariable, link);
        // The two link words may raise different events, so either bit is accepted.
        EXPECT_NE(PollDevice() & (EventLinkLost | EventLinkLost2), 0u);
        clock.Advance(kLength);
        EXPECT_EQ(PollDevice(), 0u);
        EXPECT_EQ(TestResult(), "Aborted");
        EXPECT_EQ(StartMark(), "(none)");

        EditDevice(devgate::kSimLinkVariable, std::nullopt);
        // Exact equality matters: a self-test bit beside the link event would fail this.
        EXPECT_EQ(PollDevice(), EventLinkMade) << "no result reported for a lost UPS";
    }
}

}  // namespace
