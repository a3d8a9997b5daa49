/*
 * Builds synthetic minute samples from the clock time alone, so the same minute gives the same
 * sample on every run. WriteMinutes steps through the minutes and hands each sample from MinuteAt
 * to the caller's writer. An optional failure span switches the input voltage off and drives
 * charge and runtime down, then lets the charge recover.
 */
#include "tests/historyview/HistoryScene.h"

#include <algorithm>
#include <cmath>

namespace historyscene {
namespace {

constexpr double kPi = 3.14159265358979;

// A repeatable flicker in 0..1, different for every minute.
double Flicker(std::int64_t minuteStart, unsigned salt) {
    // The salt separates the uses: load, voltage and its lower spread take different salts, so
    // they don't move in step within a minute.
    std::uint64_t x = static_cast<std::uint64_t>(minuteStart) * 0x9E3779B97F4A7C15ull + salt;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return double(x % 1000) / 1000.0;
}

powerhistory::ValueRange Around(double mean, double below, double above) {
    return {float(mean - below), float(mean + above), float(mean)};
}

}  // namespace

powerhistory::PowerSample MinuteAt(std::int64_t minuteStart,
                                   const std::optional<historyview::TimeSpan>& failure) {
    powerhistory::PowerSample sample;
    sample.minuteStart = minuteStart;
    sample.polls = 12;
    const double day = 2 * kPi * double(minuteStart % 86400) / 86400;
    const double load = 32 + 9 * std::sin(day - 1.2) + 4 * Flicker(minuteStart, 2);
    sample.load = Around(load, 1.5, 2.5);

    // Any overlap counts. For a failure from 13:42:20 the minute 13:42 is already on battery,
    // though its charge is still 100 because it starts before the failure.
    const bool onBattery = failure && minuteStart + 60 > failure->from && minuteStart < failure->to;
    double charge = 100;
    if (failure && minuteStart >= failure->from) {
        const double batteryMinutes =
            double(std::min(minuteStart, failure->to) - failure->from) / 60;
        // Charge falls 1.6 points a minute and returns at 0.25: 27.5 minutes on battery leave 56,
        // and 176 minutes later it is 100 again.
        const double low = 100 - 1.6 * batteryMinutes;
        const double sinceBack = double(std::max<std::int64_t>(0, minuteStart - failure->to)) / 60;
        charge = std::min(100.0, low + 0.25 * sinceBack);
    }
    sample.charge = Around(charge, onBattery ? 0.8 : 0, 0);
    sample.runtime = Around(1500 * charge / 100 * 35 / load, 20, 20);
    if (onBattery) {
        const bool edge = minuteStart < failure->from || minuteStart + 60 > failure->to;
        sample.inputVoltage = edge ? powerhistory::ValueRange{0, 119, 40} : Around(0, 0, 0);
    } else {
        const double volts = 119 + 2.5 * std::sin(day * 2) + Flicker(minuteStart, 1);
        sample.inputVoltage = Around(volts, 0.6 + Flicker(minuteStart, 3), 0.8);
    }
    return sample;
}

bool WriteMinutes(PowerHistoryWriter& writer, std::int64_t firstMinute, std::int64_t count,
                  const std::optional<historyview::TimeSpan>& failure) {
    for (std::int64_t i = 0; i < count; ++i) {
        // Stops at the first refused minute; those appended before it stay with the writer.
        if (!writer.Append(MinuteAt(firstMinute + 60 * i, failure), kLowTransfer, kHighTransfer)) {
            return false;
        }
    }
    return true;
}

}  // namespace historyscene
