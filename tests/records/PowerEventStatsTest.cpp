/*
 * Checks the figures drawn from the event log: problem counts and durations, notices, the last
 * problem, self-tests and the texts that show them. Most tests build records at offsets from a
 * fixed base time, encode them into an EventLogDigest and pass its period view, limited by a start
 * time, to PowerEventStats. The last two tests use a real file and the machine settings instead,
 * through the overloads that take a start time or nothing. The order of the records in a list is
 * their order in the log, which some tests deliberately make differ from the order of their times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/LocaleInfo.h"
#include "records/EventTimeArithmetic.h"
#include "records/PowerEventStats.h"
#include "records/TextTable.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/FakeClock.h"

namespace {

using namespace stats_text;

// The table is a function-local static, built on first use and kept until the program exits, so it
// outlives each PowerEventStats built from it. Each key has a different text, so a wrongly chosen
// one shows up in the comparison.
const TextTable& Words() {
    static const TextTable texts({
        {kDay, "day"},
        {kDays, "days"},
        {kHour, "hour"},
        {kHours, "hours"},
        {kMinute, "minute"},
        {kMinutes, "minutes"},
        {kSecond, "second"},
        {kSeconds, "seconds"},
        {kSeparator, ";"},
        {kNoDuration, "none"},
        {kSelfTestsNotInUse, "not in use"},
        {kNoSelfTest, "no test"},
        {kSelfTestPassed, "passed"},
        {kSelfTestFailed, "failed"},
        {kNeverSelfTested, "never"},
    });
    return texts;
}

// 2026-06-15 12:00:00 plus the given seconds (negative ones too).
EventTime At(int seconds) {
    EventTime midnight;
    midnight.year = 2026;
    midnight.month = 6;
    midnight.day = 15;
    const int total = 12 * 3600 + seconds;
    // Rounds down to whole days for negative totals too, where plain division would round towards
    // zero. For seconds = -43201 the total is -1, days becomes -1 and rest is 86399, which gives
    // 23:59:59 on 14 June.
    const int days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    // A negative argument makes DaysBefore step forward: At(86400) has days = 1 and lands on 16
    // June at 12:00.
    EventTime t = DaysBefore(midnight, -days);
    const int rest = total - days * 86400;
    t.hour = static_cast<std::uint16_t>(rest / 3600);
    t.minute = static_cast<std::uint16_t>(rest / 60 % 60);
    t.second = static_cast<std::uint16_t>(rest % 60);
    return t;
}

EventLogRecord Rec(int seconds, std::uint32_t code) {
    EventLogRecord r;
    r.time = At(seconds);
    r.code = code;
    return r;
}

// Passes the records through their encoded form, so the digest sees the same bytes as it would
// from a log file. The list is not sorted, and records earlier than start are still handed over:
// the period view has to leave them out while WholeLog keeps them.
EventLogDigest Digest(const std::vector<EventLogRecord>& records, const EventTime& start) {
    std::vector<std::uint8_t> bytes;
    for (const EventLogRecord& r : records) {
        const auto e = r.Encode();
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    EventLogDigest digest(start);
    // The second argument is the number of records, not of bytes. An empty list passes a count of
    // 0.
    digest.Add(bytes.data(), records.size());
    return digest;
}

class PowerEventStatsTest : public ::testing::Test {
protected:
    // Declared before stats, so the private machine store exists before the object under test is
    // built and is still there when it is destroyed. Each test gets a fresh pair.
    EventLogTestEnv env;
    PowerEventStats stats{Words()};
};

struct DurationCase {
    const char* what;
    std::vector<EventLogRecord> records;
    int periodStart;  // seconds from the base time
    // Expected seconds for each kind; kind 1 is at index 0.
    std::array<std::int64_t, 4> seconds;
};

class ProblemDurationsTest : public PowerEventStatsTest,
                             public ::testing::WithParamInterface<DurationCase> {};

TEST_P(ProblemDurationsTest, FollowsTheDurationRule) {
    const DurationCase& c = GetParam();
    // Has to run first: the call leaves its totals in stats, and KindTotalDays and TotalDays read
    // them from there.
    stats.SumProblemDurations(Digest(c.records, At(c.periodStart)).Period());
    std::int64_t total = 0;
    for (int kind = 1; kind <= 4; ++kind) {
        // Totals are held as fractions of a day, and 600 / 86400 has no exact binary form, so they
        // are rounded to seconds before the comparison.
        EXPECT_EQ(PowerEventStats::RoundedSeconds(stats.KindTotalDays(kind)), c.seconds[kind - 1])
            << "kind " << kind;
        total += c.seconds[kind - 1];
    }
    EXPECT_EQ(PowerEventStats::RoundedSeconds(stats.TotalDays()), total);
}

constexpr int kMin = 60;

// A problem lasts until the next record with a known code. When that record starts another
// problem, a gap of up to 30 minutes counts in full and a longer one as 5 minutes, so 40 minutes
// adds 300 seconds. Ends and notices have no such cap, and a next record stamped earlier than the
// start also adds 5 minutes. In the last case kind 2 gets 60 seconds up to the first notice and 30
// up to the end, kind 1 gets 60 up to the restart, and the newest start adds nothing.
INSTANTIATE_TEST_SUITE_P(
    PowerEventStats, ProblemDurationsTest,
    ::testing::Values(
        DurationCase{"a newest start adds nothing", {Rec(0, EVT_PROBLEM_1)}, -3600, {0, 0, 0, 0}},
        DurationCase{"another kind 10 minutes later adds 10 minutes",
                     {Rec(0, EVT_PROBLEM_1), Rec(10 * kMin, EVT_PROBLEM_2)},
                     -3600,
                     {10 * kMin, 0, 0, 0}},
        DurationCase{"another kind 40 minutes later adds 5 minutes",
                     {Rec(0, EVT_PROBLEM_1), Rec(40 * kMin, EVT_PROBLEM_3)},
                     -3600,
                     {5 * kMin, 0, 0, 0}},
        DurationCase{"a gap of exactly 30 minutes counts in full",
                     {Rec(0, EVT_PROBLEM_4), Rec(30 * kMin, EVT_SELFTEST_1)},
                     -3600,
                     {0, 0, 0, 30 * kMin}},
        DurationCase{"a self-test cuts a problem short",
                     {Rec(0, EVT_PROBLEM_2), Rec(3 * kMin, EVT_SELFTEST_0)},
                     -3600,
                     {0, 3 * kMin, 0, 0}},
        DurationCase{"an end stamped before its start adds 5 minutes",
                     {Rec(0, EVT_PROBLEM_3), Rec(-kMin, EVT_END_1)},
                     -3600,
                     {0, 0, 5 * kMin, 0}},
        DurationCase{"a restart stamped before the start adds 5 minutes",
                     {Rec(0, EVT_PROBLEM_3), Rec(-kMin, EVT_PROBLEM_1)},
                     -3600,
                     {0, 0, 5 * kMin, 0}},
        DurationCase{"an end has no 30-minute cap",
                     {Rec(0, EVT_PROBLEM_4), Rec(2 * 3600, EVT_NOTICE_2)},
                     -3600,
                     {0, 0, 0, 2 * 3600}},
        DurationCase{"other codes are stepped over",
                     {Rec(0, EVT_PROBLEM_1), Rec(kMin, 999), Rec(2 * kMin, EVT_END_3)},
                     -3600,
                     {2 * kMin, 0, 0, 0}},
        DurationCase{"a start before the period is ignored though its end lies inside",
                     {Rec(-1, EVT_PROBLEM_1), Rec(10 * kMin, EVT_END_2)},
                     0,
                     {0, 0, 0, 0}},
        DurationCase{"a start at the period start counts",
                     {Rec(0, EVT_PROBLEM_1), Rec(10 * kMin, EVT_END_2)},
                     0,
                     {10 * kMin, 0, 0, 0}},
        DurationCase{"problems of a kind add up, each to its own end",
                     {Rec(0, EVT_PROBLEM_2), Rec(kMin, EVT_NOTICE_1), Rec(2 * kMin, EVT_NOTICE_3),
                      Rec(3 * kMin, EVT_PROBLEM_2), Rec(3 * kMin + 30, EVT_END_1),
                      Rec(4 * kMin, EVT_PROBLEM_1), Rec(5 * kMin, EVT_PROBLEM_2)},
                     -3600,
                     {kMin, kMin + 30, 0, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PowerEventStatsTest, DurationTextsAndTotal) {
    // The all-zero start lies before all the records, so none is left out. Kind 1 lasts 90 seconds
    // and kind 3 lasts 3600.
    const ProblemDurations d =
        stats.SumProblemDurations(Digest({Rec(0, EVT_PROBLEM_1), Rec(90, EVT_END_1),
                                          Rec(100, EVT_PROBLEM_3), Rec(100 + 3600, EVT_END_1)},
                                         EventTime{})
                                      .Period());
    EXPECT_EQ(d.kindText[0], "1 minute; 30 seconds");
    EXPECT_EQ(d.kindText[1], "none");
    EXPECT_EQ(d.kindText[2], "1 hour; 0 minutes");
    EXPECT_EQ(d.kindText[3], "none");
    // The total is 3690 seconds, or 1 hour, 1 minute and 30 seconds. Only the two largest units
    // are shown, so the 30 seconds drop out.
    EXPECT_EQ(d.totalText, "1 hour; 1 minute");
}

TEST_F(PowerEventStatsTest, FormatDuration) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The value is rounded to whole seconds before it is split: 2 hours, 59 minutes and 59.6
    // seconds becomes 10800 seconds and so 3 hours, not 2 hours and 60 minutes. Units below the
    // two shown are cut off, not rounded, so 1 day, 3 hours and 20 minutes stays at 3 hours. The
    // double space before seconds and the space before the separator after days belong to the
    // expected text.
    const std::vector<Case> cases = {
        {0, "none"},
        {0.49, "none"},
        {0.51, "1  second"},
        {1, "1  second"},
        {2, "2  seconds"},
        {59, "59  seconds"},
        {60, "1 minute; 0 seconds"},
        {90, "1 minute; 30 seconds"},
        {3600 + 60, "1 hour; 1 minute"},
        {2 * 3600 + 59 * 60 + 59.6, "3 hours; 0 minutes"},
        {86400 + 3 * 3600 + 20 * 60, "1 day ; 3 hours"},
        {2 * 86400 + 3600, "2 days ; 1 hour"},
    };
    for (const Case& c : cases) {
        // FormatDuration takes days, hence the division.
        EXPECT_EQ(stats.FormatDuration(c.seconds / 86400.0), c.text) << c.seconds << " s";
    }
}

TEST_F(PowerEventStatsTest, FormatDurationWithoutTextsStillShowsTheNumbers) {
    const TextTable none;
    const PowerEventStats bare(none);
    // The numbers and fixed spaces remain when unit and separator texts are empty. A zero duration
    // consists of its text alone, so nothing is left of it.
    EXPECT_EQ(bare.FormatDuration(90 / 86400.0), "1  30 ");
    EXPECT_EQ(bare.FormatDuration(0), "");
}

TEST_F(PowerEventStatsTest, TextsAreCutToTheirBufferAtACharacterBoundary) {
    // 258 ASCII bytes and then a two-byte character that would end at byte 260.
    const std::string longText = std::string(258, 'x') + "\xC3\xA9" + "tail";
    const TextTable texts({{kNoDuration, longText}});
    // Keeping 259 bytes would leave half of the two-byte character, and all 260 are too many for
    // the limit, so the cut falls back to 258.
    EXPECT_EQ(PowerEventStats(texts).FormatDuration(0), std::string(258, 'x'));
}

TEST_F(PowerEventStatsTest, CountsAndNoticesFromThePeriodStart) {
    // The start is inclusive: the record at 0 counts and the one at -10 does not. The notice at -8
    // stands between records of the period, so each record has to be judged by its own time and
    // not by its place in the log.
    const EventLogDigest log =
        Digest({Rec(-10, EVT_PROBLEM_1), Rec(0, EVT_PROBLEM_1), Rec(5, EVT_PROBLEM_3),
                Rec(6, EVT_PROBLEM_3), Rec(7, EVT_NOTICE_1), Rec(8, EVT_NOTICE_2),
                Rec(-8, EVT_NOTICE_3), Rec(9, EVT_PROBLEM_4)},
               At(0));
    const ProblemCounts counts = stats.CountProblems(log.Period());
    EXPECT_EQ(counts.kindText, (std::array<std::string, 4>{"1", "0", "2", "1"}));
    EXPECT_EQ(counts.total, 4);
    EXPECT_EQ(counts.totalText, "4");
    EXPECT_EQ(stats.CountNotices(log.Period()), "2");
    // The same digest serves both views; WholeLog ignores the start and so adds the notice at -8.
    EXPECT_EQ(stats.CountNotices(log.WholeLog()), "3");
}

TEST_F(PowerEventStatsTest, LastProblemIsTheNewestWithTiesToTheLowerKind) {
    struct Case {
        const char* what;
        std::vector<EventLogRecord> records;
        int kind;
        int seconds;
    };
    const std::vector<Case> cases = {
        {"kinds 2 and 3 in the same second", {Rec(5, EVT_PROBLEM_3), Rec(5, EVT_PROBLEM_2)}, 2, 5},
        {"the newest wins whatever its kind",
         {Rec(5, EVT_PROBLEM_1), Rec(6, EVT_PROBLEM_4), Rec(7, EVT_END_1)},
         4,
         6},
        {"other codes do not count", {Rec(5, EVT_PROBLEM_2), Rec(9, EVT_SELFTEST_1)}, 2, 5},
    };
    for (const Case& c : cases) {
        const LastProblem last = stats.FindLastProblem(Digest(c.records, At(0)).Period());
        EXPECT_EQ(last.kind, c.kind) << c.what;
        // The expected text comes from the same locale functions, so the test does not depend on
        // the date and time format of the machine it runs on.
        EXPECT_EQ(last.dateText, platform::LocaleInfo::FormatShortDate(ToDateTime(At(c.seconds))));
        EXPECT_EQ(last.timeText, platform::LocaleInfo::FormatTime(ToDateTime(At(c.seconds))));
    }
    // One second before the start is already outside the period. With no problem found, the kind
    // is 0 and both texts are "0", not empty.
    const LastProblem none =
        stats.FindLastProblem(Digest({Rec(-1, EVT_PROBLEM_1)}, At(0)).Period());
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.dateText, "0");
    EXPECT_EQ(none.timeText, "0");
}

TEST_F(PowerEventStatsTest, SelfTestSummaryAndDescription) {
    const std::vector<EventLogRecord> tests = {Rec(1, EVT_SELFTEST_0), Rec(2, EVT_SELFTEST_1),
                                               Rec(86400, EVT_SELFTEST_0)};
    const EventLogDigest log = Digest(tests, EventTime{});
    const std::string newestDate = platform::LocaleInfo::FormatShortDate(ToDateTime(At(86400)));

    // Self-tests not in use: the log does not matter.
    for (const bool set : {false, true}) {
        // The first pass leaves the value unset and the second stores 0; both must mean that
        // self-tests are not in use, even though the log holds some.
        if (set) env.SetTestUsage(0);
        const SelfTestSummary s = stats.GetSelfTestSummary(log.Period());
        EXPECT_EQ(s.text, "not in use");
        EXPECT_EQ(s.flag, 0);
        const SelfTestDescription d = stats.DescribeLastSelfTest(log);
        EXPECT_EQ(d.dateText, "not in use");
        EXPECT_EQ(d.resultText, "not in use");
    }

    // From here on the log counts. The newest self-test is the failed one a day after the base
    // time, and it outweighs the earlier pass.
    env.SetTestUsage(1);
    SelfTestSummary s = stats.GetSelfTestSummary(log.Period());
    EXPECT_EQ(s.text, newestDate);
    // A failed test gives flag 0, the same as self-tests not in use, so only the text tells the
    // two apart.
    EXPECT_EQ(s.flag, 0);
    SelfTestDescription d = stats.DescribeLastSelfTest(log);
    EXPECT_EQ(d.dateText, newestDate);
    EXPECT_EQ(d.resultText, "failed");

    // When a pass and a failure share a second, the pass wins, although the failure comes later in
    // the log.
    const EventLogDigest tie = Digest({Rec(3, EVT_SELFTEST_1), Rec(3, EVT_SELFTEST_0)}, At(0));
    EXPECT_EQ(stats.GetSelfTestSummary(tie.Period()).flag, 1);
    EXPECT_EQ(stats.DescribeLastSelfTest(tie).resultText, "passed");

    // The period begins one second after the newest self-test, so the summary finds none, although
    // the log holds three.
    s = stats.GetSelfTestSummary(Digest(tests, At(86401)).Period());
    EXPECT_EQ(s.outcome, SelfTestSummary::Outcome::NoRecord);
    EXPECT_EQ(s.text, "no test");
    // A log without self-tests gives a different text for the date, "never", than for the result,
    // "no test".
    d = stats.DescribeLastSelfTest(Digest({Rec(0, EVT_PROBLEM_1)}, At(0)));
    EXPECT_EQ(d.dateText, "never");
    EXPECT_EQ(d.resultText, "no test");
}

TEST_F(PowerEventStatsTest, NewestRecordOfACodeDecidesEvenWhenTheClockWentBack) {
    // The clock was set back between two problems: the newer record lies before the start and
    // hides the older one, as a search from the newest end finds it.
    const EventLogDigest log =
        Digest({Rec(100, EVT_PROBLEM_1), Rec(-100, EVT_PROBLEM_1), Rec(50, EVT_PROBLEM_2)}, At(0));
    // Latest takes the newest record of the code by its place in the log and only then checks it
    // against the start. Here that is the record at -100, so the result is empty and the one at
    // 100 is not considered.
    EXPECT_FALSE(log.Period().Latest(EVT_PROBLEM_1));
    // Choosing by the largest time instead would give kind 1 at 100 seconds; kind 2 at 50 wins
    // because kind 1 has no latest record in the period.
    EXPECT_EQ(stats.FindLastProblem(log.Period()).kind, 2);
    // Count tests each record separately, so it still finds the problem at 100 that Latest does
    // not return.
    EXPECT_EQ(log.Period().Count(EVT_PROBLEM_1), 1);
    EXPECT_TRUE(log.WholeLog().Latest(EVT_PROBLEM_1));
}

TEST_F(PowerEventStatsTest, ProblemIsOpenOnlyWhileTheNewestRecordStartsOne) {
    EXPECT_FALSE(Digest({}, At(0)).IsProblemOpen());
    EXPECT_TRUE(Digest({Rec(0, EVT_PROBLEM_4)}, At(0)).IsProblemOpen());
    // Any later record closes the problem here, even one with an unknown code. The duration rule
    // differs: it steps over 999 and looks for the next known code.
    EXPECT_FALSE(Digest({Rec(0, EVT_PROBLEM_4), Rec(1, 999)}, At(0)).IsProblemOpen());
}

TEST_F(PowerEventStatsTest, PeriodStartIsNowLessWholeDays) {
    platform::DateTime now;
    now.year = 2026;
    now.month = 3;
    now.day = 10;
    now.hour = 14;
    now.minute = 15;
    now.second = 16;
    now.millisecond = 789;
    // The fake clock must be in place before PeriodStart is called, as that is where it gets the
    // current time; the object's scope keeps it there for the whole loop.
    testenv::ScopedFakeClock clock(now);
    struct Case {
        int index;
        int year, month, day;
    };
    // Indexes 0 to 3 stand for 7, 28, 84 and 182 days. Values outside that range, here 4 and -1,
    // fall back to 28 days.
    for (const Case& c : std::vector<Case>{{0, 2026, 3, 3},
                                           {1, 2026, 2, 10},
                                           {2, 2025, 12, 16},
                                           {3, 2025, 9, 9},
                                           {4, 2026, 2, 10},
                                           {-1, 2026, 2, 10}}) {
        const EventTime start = PowerEventStats::PeriodStart(c.index);
        EXPECT_EQ(start.year, c.year) << c.index;
        EXPECT_EQ(start.month, c.month) << c.index;
        EXPECT_EQ(start.day, c.day) << c.index;
        EXPECT_EQ(start.hour, 14);
        EXPECT_EQ(start.minute, 15);
        EXPECT_EQ(start.second, 16);
        // The clock's 789 milliseconds are dropped, so the period starts on a whole second.
        EXPECT_EQ(start.milliseconds, 0);
    }
}

TEST_F(PowerEventStatsTest, ReadingFormsAgreeWithTheDigestForms) {
    // Without this value the self-test calls below would answer "not in use" whatever the file
    // holds.
    env.SetTestUsage(1);
    const std::vector<EventLogRecord> records = {Rec(0, EVT_PROBLEM_1), Rec(600, EVT_NOTICE_1),
                                                 Rec(700, EVT_PROBLEM_3), Rec(900, EVT_SELFTEST_1),
                                                 Rec(1000, EVT_PROBLEM_2)};
    env.WriteLog(records);
    const EventTime start = At(-1);
    const EventLogDigest log = PowerEventStats::ReadLog(start);
    // Stops the test if the file can't be read; otherwise both forms could agree on empty figures
    // and the comparisons would prove nothing.
    ASSERT_EQ(log.Result(), RESULT_OK);
    // A second object is needed because SumProblemDurations stores its totals: with a single one,
    // the TotalDays comparison would compare a value with itself.
    PowerEventStats other(Words());

    EXPECT_EQ(stats.CountProblems(start).kindText, other.CountProblems(log.Period()).kindText);
    // Kind 1 lasts 600 seconds up to the notice and kind 3 lasts 200 up to the self-test. The
    // newest record starts kind 2, which adds no time but makes it the last problem and leaves it
    // running.
    EXPECT_EQ(stats.SumProblemDurations(start).kindText,
              other.SumProblemDurations(log.Period()).kindText);
    EXPECT_EQ(stats.TotalDays(), other.TotalDays());
    EXPECT_EQ(stats.FindLastProblem(start).kind, 2);
    EXPECT_EQ(stats.CountNotices(start), "1");
    EXPECT_EQ(stats.GetSelfTestSummary(start).flag, 1);
    EXPECT_EQ(stats.DescribeLastSelfTest().resultText, "passed");
    EXPECT_TRUE(stats.IsProblemRunning());
}

TEST_F(PowerEventStatsTest, UnreadableLogGivesTheEmptyFigures) {
    env.SetTestUsage(1);
    env.WriteLog({Rec(0, EVT_PROBLEM_1), Rec(60, EVT_END_1), Rec(70, EVT_SELFTEST_1)});
    // The log file stays on disk with a problem, its end and a self-test in it; only the setting
    // that names it goes. Zero figures therefore show that readers find the log through the
    // setting and treat a missing one as an empty log.
    env.DeleteMachineValue(settings::kEventloggingKey, settings::kImagePath);
    const EventTime start = At(-1);
    EXPECT_EQ(stats.CountProblems(start).kindText,
              (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(stats.SumProblemDurations(start).totalText, "none");
    EXPECT_EQ(stats.FindLastProblem(start).kind, 0);
    EXPECT_EQ(stats.CountNotices(start), "0");
    // Self-tests are still in use, so the answer is "no test" and not "not in use".
    EXPECT_EQ(stats.GetSelfTestSummary(start).text, "no test");
    EXPECT_FALSE(stats.IsProblemRunning());
}

}  // namespace
