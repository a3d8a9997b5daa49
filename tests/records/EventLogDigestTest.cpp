// The one-pass figures against the literal, query-by-query statistics on random logs: damaged
// and out-of-order records, same-second ties, and the log fed in batches of every size.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/SettingsKeys.h"
#include "records/EventLogDigest.h"
#include "records/EventLogStore.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/records/ReferenceStats.h"

namespace {

// Twelve named event codes plus four bare numbers; 61454 lies between EVT_PROBLEM_4 (61453) and
// EVT_END_1 (61455). RandomLog draws from this table and ExpectMatchesReference asks about each
// entry, so a code added here is both generated and checked.
constexpr std::uint32_t kCodes[] = {
    EVT_PROBLEM_1,
    EVT_PROBLEM_2,
    EVT_PROBLEM_3,
    EVT_PROBLEM_4,
    EVT_NOTICE_1,
    EVT_NOTICE_2,
    EVT_NOTICE_3,
    EVT_END_1,
    EVT_END_2,
    EVT_END_3,
    EVT_SELFTEST_0,
    EVT_SELFTEST_1,
    0,
    999,
    61454,
    0xFFFFFFFF,
};

// Mostly a few hours of one day in order, some records stamped back in time, some damaged.
std::vector<EventLogRecord> RandomLog(std::mt19937& random, std::size_t size) {
    std::vector<EventLogRecord> log;
    int seconds = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Gaps on both sides of the 30-minute rule, ties, and anything else.
        constexpr int kGaps[] = {0, 1, 60, 1799, 1800, 1801};
        // Half of the steps take a gap from the table, so the boundary values come up often; the
        // other half are 0 to 1199 seconds.
        seconds +=
            random() % 2 ? kGaps[random() % std::size(kGaps)] : static_cast<int>(random() % 1200);
        // The running clock itself goes back, so the records that follow continue from the earlier
        // time and a whole stretch of the log overlaps what came before.
        if (random() % 20 == 0) seconds -= static_cast<int>(random() % 3600);
        // A negative clock would give negative hours, minutes and seconds below.
        seconds = std::max(seconds, 0);
        // 90061 seconds become 2 March, 01:01:01. The day is not carried into the month, so a long
        // log runs past day 31.
        EventLogRecord r =
            MakeRecord(2026, 3, 1 + seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
                       seconds % 60, kCodes[random() % std::size(kCodes)]);
        if (random() % 50 == 0) {
            // Any 16-bit value may land in month and hour, while the code stays intact: the record
            // still counts under its code, but its time may be impossible.
            r.time.month = static_cast<std::uint16_t>(random());
            r.time.hour = static_cast<std::uint16_t>(random());
        }
        log.push_back(r);
    }
    return log;
}

// Lays the encoded records end to end, so record n starts at n * kSize; the batches given to Add
// rely on that.
std::vector<std::uint8_t> Bytes(const std::vector<EventLogRecord>& log) {
    std::vector<std::uint8_t> bytes;
    for (const EventLogRecord& r : log) {
        const auto e = r.Encode();
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    return bytes;
}

// The start must be the one the digest was built with, since the reference figures are computed
// from it again here.
void ExpectMatchesReference(const EventLogDigest& digest, const std::vector<EventLogRecord>& log,
                            const EventTime& start) {
    const EventCounts whole = digest.WholeLog();
    for (const std::uint32_t code : kCodes) {
        // The figures know only the codes with a meaning; every other code counts nowhere.
        const bool known = !EventCodeName(code).empty();
        EXPECT_EQ(digest.Period().Count(code),
                  known ? ReferenceStats::CountEvents(log, code, start) : 0)
            << code;
        // An all-zero start is at or before any time, damaged ones included, so the reference then
        // covers the whole log.
        EXPECT_EQ(whole.Count(code),
                  known ? ReferenceStats::CountEvents(log, code, EventTime{}) : 0)
            << code;
        const auto expected = known ? ReferenceStats::FindLatest(log, code, start) : std::nullopt;
        const auto latest = digest.Period().Latest(code);
        // Stops before the dereferences below when just one side found a record. It leaves this
        // function alone, so a caller with more work has to check for failure itself.
        ASSERT_EQ(latest.has_value(), expected.has_value()) << code;
        if (latest) {
            EXPECT_EQ(latest->Encode(), expected->Encode()) << code;
        }
        // For the whole log only the presence of a latest record is compared, not which record it
        // is.
        EXPECT_EQ(whole.Latest(code).has_value(),
                  known && ReferenceStats::FindLatest(log, code, EventTime{}).has_value())
            << code;
    }
    const auto seconds = ReferenceStats::ProblemSeconds(log, start);
    for (int kind = 1; kind <= 4; ++kind) {
        // Kinds count from 1 and the reference array from 0.
        EXPECT_EQ(digest.Period().ProblemSeconds(kind), seconds[kind - 1]) << "kind " << kind;
    }
    // The last record in file order decides, even if its time is earlier than others; the empty
    // check must come first because back() needs an element.
    EXPECT_EQ(digest.IsProblemOpen(), !log.empty() && IsProblemStart(log.back().code));
}

TEST(EventLogDigest, AgreesWithTheLiteralStatisticsInAnyBatches) {
    // A fixed seed gives the same logs on each run, so a failing round can be repeated.
    std::mt19937 random(20260301);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 119, so empty logs are covered too.
        const std::vector<EventLogRecord> log = RandomLog(random, random() % 120);
        const std::vector<std::uint8_t> bytes = Bytes(log);
        const EventTime start =
            log.empty() ? EventTime{} : log[random() % log.size()].time;  // ties included
        EventLogDigest digest(start);
        for (std::size_t at = 0; at < log.size();) {
            // One to seven records, cut to what is left so that Add never gets a pointer range
            // past the end of the bytes.
            const std::size_t batch = std::min<std::size_t>(1 + random() % 7, log.size() - at);
            digest.Add(bytes.data() + at * EventLogRecord::kSize, batch);
            at += batch;
        }
        ExpectMatchesReference(digest, log, start);
        // A failed ASSERT in the helper returns only from the helper; this ends the test at the
        // first bad log.
        if (HasFailure()) return;
    }
}

TEST(EventLogDigest, ReadingAStoreThatSpansManyChunksAgrees) {
    EventLogTestEnv env;
    env.SetMaxSize(0xFFFFFFFF);
    std::mt19937 random(7);
    const std::vector<EventLogRecord> log = RandomLog(random, 120000);  // 2.4 MB
    env.WriteLog(log);
    EventLogStore store(settings::kEventloggingKey);
    // Two thirds into the log, so the period and the whole log give different figures.
    const EventTime start = log[80000].time;
    const EventLogDigest digest = EventLogDigest::Read(store, start);
    ASSERT_EQ(digest.Result(), RESULT_OK);
    ExpectMatchesReference(digest, log, start);
}

TEST(EventLogDigest, UnreadableLogGivesEmptyFigures) {
    EventLogTestEnv env;
    env.WriteLog({MakeRecord(2026, 1, 1, 0, 0, 0, EVT_PROBLEM_1)});
    // The log still holds an open problem, so the zero figures below come from the failed read and
    // not from an empty log.
    env.DeleteMachineValue(settings::kEventloggingKey, settings::kImagePath);
    EventLogStore store(settings::kEventloggingKey);
    const EventLogDigest digest = EventLogDigest::Read(store, EventTime{});
    EXPECT_EQ(digest.Result(), RESULT_NO_ACCESS);
    EXPECT_EQ(digest.Period().Count(EVT_PROBLEM_1), 0);
    EXPECT_FALSE(digest.IsProblemOpen());
}

}  // namespace
