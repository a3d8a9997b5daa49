#pragma once
// The figures the window shows about past power problems, all drawn afresh from the event log.
//
// Each operation has two forms. The one given a period start reads the log for itself. The one
// given the counts or figures of an EventLogDigest works on that one reading, so a caller that
// needs several figures at once (a page refresh) reads the file once and gets figures that agree
// with each other; both forms give the same results for the same log. A refresh of the
// performance page, for example:
//   const EventLogDigest log = PowerEventStats::ReadLog(PowerEventStats::PeriodStart(index));
//   CountProblems(log.Period()); SumProblemDurations(log.Period()); FindLastProblem(log.Period());
//   CountNotices(log.WholeLog()); and while log.IsProblemOpen(), FindLastProblem(log.WholeLog()).

#include <array>
#include <cstdint>
#include <string>

#include "records/EventCounts.h"
#include "records/EventLogDigest.h"
#include "records/EventLogFigures.h"
#include "records/EventLogRecord.h"
#include "records/TextSource.h"

// String ids of the texts the statistics use.
namespace stats_text {
constexpr int kDay = 185;
constexpr int kDays = 143;
constexpr int kHour = 186;
constexpr int kHours = 144;
constexpr int kMinute = 177;
constexpr int kMinutes = 145;
constexpr int kSecond = 187;
constexpr int kSeconds = 146;
constexpr int kSeparator = 151;
constexpr int kNoDuration = 147;
constexpr int kSelfTestsNotInUse = 126;
constexpr int kNoSelfTest = 152;
constexpr int kSelfTestPassed = 235;
constexpr int kSelfTestFailed = 236;
constexpr int kNeverSelfTested = 238;
}  // namespace stats_text

// Kinds are numbered 1..4; the arrays below hold kind 1 first.
struct ProblemCounts {
    std::array<std::string, 4> kindText;
    std::string totalText;
    int total = 0;
};

struct ProblemDurations {
    std::array<std::string, 4> kindText;
    std::string totalText;
};

struct LastProblem {
    std::string dateText = "0";
    std::string timeText = "0";
    int kind = 0;  // 0: no problem in the period
};

struct SelfTestSummary {
    enum class Outcome { NotInUse, NoRecord, Found };
    Outcome outcome = Outcome::NotInUse;
    std::string text;  // the date when found, else the text saying why not
    int flag = 0;      // 1 passed, 0 failed (or none)
};

struct SelfTestDescription {
    std::string dateText;
    std::string resultText;
};

class PowerEventStats {
public:
    static constexpr std::array<std::uint32_t, 4> kProblemCodes = {EVT_PROBLEM_1, EVT_PROBLEM_2,
                                                                   EVT_PROBLEM_3, EVT_PROBLEM_4};

    // texts must outlive the object.
    explicit PowerEventStats(const TextSource& texts);

    // Now (local, to the second) less 7, 28, 84 or 182 days for index 0, 1, 2, 3; other indexes
    // count as 1. The time of day stays.
    static EventTime PeriodStart(int periodIndex);
    // One reading of the program's event log, with the figures from periodStart and of the
    // whole log, for the forms below.
    static EventLogDigest ReadLog(const EventTime& periodStart);

    ProblemCounts CountProblems(const EventTime& start) const;
    ProblemCounts CountProblems(const EventCounts& log) const;

    // Also keeps the totals for KindTotalDays and TotalDays.
    ProblemDurations SumProblemDurations(const EventTime& start);
    ProblemDurations SumProblemDurations(const EventLogFigures& log);
    double KindTotalDays(int kind) const;
    double TotalDays() const;

    LastProblem FindLastProblem(const EventTime& start) const;
    LastProblem FindLastProblem(const EventCounts& log) const;

    std::string CountNotices(const EventTime& start) const;
    std::string CountNotices(const EventCounts& log) const;

    SelfTestSummary GetSelfTestSummary(const EventTime& start) const;
    SelfTestSummary GetSelfTestSummary(const EventCounts& log) const;

    // The newest self-test of the whole log as a date text and a result text.
    SelfTestDescription DescribeLastSelfTest() const;
    SelfTestDescription DescribeLastSelfTest(const EventLogDigest& log) const;

    bool IsProblemRunning() const;

    // "1 day , 3 hours", "1 minute, 30 seconds", "59  seconds" (with the table's words); text
    // 147 below half a second.
    std::string FormatDuration(double days) const;
    // Whole seconds of a duration in days, rounded half up as FormatDuration rounds.
    static std::int64_t RoundedSeconds(double days);

private:
    std::string LoadText(int id) const;

    const TextSource& m_texts;
    std::array<std::int64_t, 4> m_kindSeconds{};
};
