// The reading the service takes from the device's NUT variables.

#include <gtest/gtest.h>

#include "service/UpsReading.h"
#include "tests/service/LinkedState.h"

namespace service {
namespace {

using servicetest::Linked;

// Each word of ups.status sets its own flag, so one status string checks four of them at once,
// while the numeric variables must arrive converted from text.
TEST(UpsReading, TakesPowerTestAndInputFromTheVariables) {
    const UpsReading r = ReadingOf(Linked({{"ups.status", "OB LB OVER RB"},
                                           {"battery.runtime", "240"},
                                           {"input.voltage", "91"},
                                           {"input.transfer.low", "97"},
                                           {"input.transfer.high", "127"},
                                           {"input.frequency", "59.9"},
                                           {"input.frequency.nominal", "60"},
                                           {"ups.test.result", "No test initiated"}}));
    EXPECT_TRUE(r.linked);
    EXPECT_TRUE(r.onBattery);
    EXPECT_TRUE(r.lowBattery);
    EXPECT_TRUE(r.overload);
    EXPECT_TRUE(r.replaceBattery);
    EXPECT_TRUE(r.batteryDisconnected);  // no battery.charge reported
    EXPECT_FALSE(r.selfTestRunning);
    EXPECT_EQ(r.runtimeSeconds, 240);
    EXPECT_EQ(r.inputVoltage, 91);
    EXPECT_EQ(r.lowTransfer, 97);
    EXPECT_EQ(r.highTransfer, 127);
    // Compared exactly: the text must parse to the same double as the literal, and a value
    // narrowed to float on the way would fail here.
    EXPECT_EQ(r.inputFrequency, 59.9);
    EXPECT_EQ(r.nominalFrequency, 60);
}

// Either source is enough: CAL counts although the result says no test was initiated, and "In
// progress" counts with a plain OB. The last row shows that OB with a finished test is not a
// running one.
TEST(UpsReading, ARunningTestShowsInTheStatusOrTheResult) {
    const struct {
        const char* status;
        const char* result;
        bool running;
    } cases[] = {
        {"OB CAL", "No test initiated", true},
        {"OL TEST", "", true},
        {"OB", "In progress", true},
        {"OB", "Done and passed", false},
    };
    for (const auto& c : cases) {
        // The charge is given in each row because leaving it out makes the battery read as
        // disconnected, as in the test above.
        const UpsReading r = ReadingOf(Linked(
            {{"ups.status", c.status}, {"ups.test.result", c.result}, {"battery.charge", "90"}}));
        EXPECT_EQ(r.selfTestRunning, c.running) << c.status << " / " << c.result;
        EXPECT_FALSE(r.batteryDisconnected);
    }
}

TEST(UpsReading, AnAbsentUpsIsNotLinkedAndNotOnBattery) {
    devgate::DeviceState state;
    // Set without Linked, so the same OB that means on battery for a linked UPS must be ignored
    // here.
    state.variables = {{"ups.status", "OB"}};
    const UpsReading r = ReadingOf(state);
    EXPECT_FALSE(r.linked);
    EXPECT_FALSE(r.onBattery);
}

}  // namespace
}  // namespace service
