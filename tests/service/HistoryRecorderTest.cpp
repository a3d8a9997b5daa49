// The service's power history: each minute's polls gathered into one record, written when the
// next minute begins, for as long as the ring holds (and then over its oldest minutes).

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Clock.h"
#include "records/PowerHistoryFile.h"
#include "records/PowerHistoryReader.h"
#include "service/HistoryRecorder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono_literals;
using powerhistory::PowerSample;
using powerhistory::ValueRange;

service::UpsReading Reading(double volts, double charge) {
    service::UpsReading reading;
    reading.linked = true;
    reading.inputVoltage = volts;
    reading.batteryCharge = charge;
    reading.runtimeSeconds = charge * 15;
    reading.lowTransfer = 97;
    reading.highTransfer = 127;
    return reading;  // load not reported
}

std::int64_t Seconds(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

class HistoryRecorderTest : public ::testing::Test {
protected:
    HistoryRecorderTest() {
        std::filesystem::create_directories(m_root / "var/lib");
        std::filesystem::permissions(m_root.Path(), std::filesystem::perms(0755));
    }
    void Poll(const service::UpsReading& reading) {
        ASSERT_TRUE(m_recorder.Record(reading, platform::Clock::Now()));
    }
    std::vector<PowerSample> ReadAll() {
        PowerHistoryReader reader;
        EXPECT_TRUE(reader.Open(powerhistory::RootHistoryPath()));
        return reader.Samples(INT64_MIN, INT64_MAX);
    }

    testenv::TempDir m_root;
    testenv::ScopedEnv m_env{"VELUNDER_SYSROOT", m_root.Path().string()};
    testenv::ScopedFakeClock m_clock{
        {.year = 2025, .month = 11, .day = 2, .hour = 23, .minute = 59}};
    service::HistoryRecorder m_recorder;
};

TEST_F(HistoryRecorderTest, MinuteKeepsTheRangeOfItsPollsAndIsWrittenWhenTheNextBegins) {
    const std::int64_t minute = Seconds(platform::Clock::Now());
    Poll(Reading(120, 100));
    m_clock.Advance(20s);
    Poll(Reading(90, 98));
    m_clock.Advance(20s);
    Poll(Reading(105, 99));
    EXPECT_FALSE(std::filesystem::exists(powerhistory::RootHistoryPath()));

    m_clock.Advance(20s);
    Poll(Reading(121, 99));
    const std::vector<PowerSample> samples = ReadAll();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].minuteStart, minute);
    EXPECT_EQ(samples[0].polls, 3);
    EXPECT_EQ(samples[0].inputVoltage, (ValueRange{90, 120, 105}));
    EXPECT_EQ(samples[0].charge, (ValueRange{98, 100, 99}));
    EXPECT_FALSE(samples[0].load);

    PowerHistoryReader reader;
    ASSERT_TRUE(reader.Open(powerhistory::RootHistoryPath()));
    EXPECT_EQ(reader.CurrentHeader()->lowTransfer, 97.0f);
    EXPECT_EQ(reader.CurrentHeader()->highTransfer, 127.0f);
}

// Minutes without the UPS leave a gap rather than a record of nothing.
TEST_F(HistoryRecorderTest, MinutesWithoutTheUpsAreLeftOut) {
    const std::int64_t first = Seconds(platform::Clock::Now());
    Poll(Reading(120, 100));
    m_clock.Advance(60s);
    Poll(service::UpsReading{});
    m_clock.Advance(60s);
    Poll(Reading(119, 100));
    m_clock.Advance(60s);
    Poll(Reading(119, 100));
    const std::vector<PowerSample> samples = ReadAll();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].minuteStart, first);
    EXPECT_EQ(samples[1].minuteStart, first + 120);
}

// More than a year of minutes, two polls each, through the fake clock: the file is as large after
// its first minute as after the last, the ring has wrapped, and it reads back every kept minute
// in order, the oldest overwritten.
TEST_F(HistoryRecorderTest, YearOfMinutesKeepsTheFileSizeAndWrapsInOrder) {
    constexpr std::int64_t kMinutes = 401 * 24 * 60;
    const std::int64_t first = Seconds(platform::Clock::Now());
    const auto path = powerhistory::RootHistoryPath();
    for (std::int64_t m = 0; m < kMinutes; ++m) {
        Poll(Reading(110 + m % 20, 100));
        m_clock.Advance(30s);
        Poll(Reading(111 + m % 20, 100));
        m_clock.Advance(30s);
        if (m == 1) {
            ASSERT_EQ(std::filesystem::file_size(path),
                      powerhistory::FileSize(powerhistory::kDefaultCapacity));
        }
    }
    Poll(Reading(120, 100));  // ends the last minute
    EXPECT_EQ(std::filesystem::file_size(path),
              powerhistory::FileSize(powerhistory::kDefaultCapacity));

    const std::vector<PowerSample> samples = ReadAll();
    ASSERT_EQ(samples.size(), powerhistory::kDefaultCapacity);
    const std::int64_t oldestKept = kMinutes - powerhistory::kDefaultCapacity;
    EXPECT_EQ(samples.front().minuteStart, first + 60 * oldestKept);
    EXPECT_EQ(samples.back().minuteStart, first + 60 * (kMinutes - 1));
    std::size_t outOfStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        outOfStep += samples[i].minuteStart != samples[i - 1].minuteStart + 60;
    }
    EXPECT_EQ(outOfStep, 0u);
    const std::int64_t m = oldestKept + 1234;
    const float low = float(110 + m % 20);
    EXPECT_EQ(samples[1234].inputVoltage, (ValueRange{low, low + 1, low + 0.5f}));
}

}  // namespace
