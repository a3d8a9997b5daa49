/*
 * Turns readings of the event log into the counts, durations, dates and texts shown to the user.
 * The forms taking a start time call ReadLog and pass the result to the form taking figures, where
 * the work is done. The only figures kept between calls are the seconds per kind:
 * SumProblemDurations fills them, and KindTotalDays and TotalDays read them, giving zero until it
 * has run. Wording comes from the text source by id.
 */
#include "records/PowerEventStats.h"

#include <cmath>
#include <optional>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/LocaleInfo.h"
#include "records/EventLogStore.h"
#include "records/EventTimeArithmetic.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Strict: two equal times are not newer than each other, which FindLastProblem needs to settle
// ties.
bool IsNewer(const EventTime& a, const EventTime& b) { return !IsAtOrAfter(b, a); }

std::string ShortDate(const EventTime& time) {
    return platform::LocaleInfo::FormatShortDate(ToDateTime(time));
}

}  // namespace

PowerEventStats::PowerEventStats(const TextSource& texts) : m_texts(texts) {}

EventTime PowerEventStats::PeriodStart(int periodIndex) {
    // Index 1 has no case of its own; it shares these 28 days with every unknown index.
    int days = 28;
    switch (periodIndex) {
        case 0:
            days = 7;
            break;
        case 2:
            days = 84;
            break;
        case 3:
            days = 182;
            break;
        default:
            break;
    }
    EventTime now = ToEventTime(platform::Clock::LocalNow());
    // Dropping the fraction puts the start at the beginning of the current second, so the period
    // reaches back to a whole second.
    now.milliseconds = 0;
    return DaysBefore(now, days);
}

EventLogDigest PowerEventStats::ReadLog(const EventTime& periodStart) {
    EventLogStore store(settings::kEventloggingKey);
    return EventLogDigest::Read(store, periodStart);
}

ProblemCounts PowerEventStats::CountProblems(const EventTime& start) const {
    return CountProblems(ReadLog(start).Period());
}

ProblemCounts PowerEventStats::CountProblems(const EventCounts& log) const {
    ProblemCounts counts;
    // The position in kProblemCodes is the kind less one, so the order of that array decides which
    // text belongs to which kind.
    for (std::size_t i = 0; i < kProblemCodes.size(); ++i) {
        const int count = log.Count(kProblemCodes[i]);
        counts.kindText[i] = std::to_string(count);
        counts.total += count;
    }
    counts.totalText = std::to_string(counts.total);
    return counts;
}

ProblemDurations PowerEventStats::SumProblemDurations(const EventTime& start) {
    return SumProblemDurations(ReadLog(start).Period());
}

ProblemDurations PowerEventStats::SumProblemDurations(const EventLogFigures& log) {
    ProblemDurations durations;
    for (std::size_t i = 0; i < m_kindSeconds.size(); ++i) {
        // Stored before the next line, because KindTotalDays reads this very slot.
        m_kindSeconds[i] = log.ProblemSeconds(static_cast<int>(i) + 1);
        durations.kindText[i] = FormatDuration(KindTotalDays(static_cast<int>(i) + 1));
    }
    // Needs all slots filled, so it follows the loop. The total comes from the seconds, not from
    // the shortened texts: two kinds of 3640 seconds each show 1 hour and 0 minutes, yet their
    // total of 7280 shows 2 hours and 1 minute.
    durations.totalText = FormatDuration(TotalDays());
    return durations;
}

double PowerEventStats::KindTotalDays(int kind) const {
    // Kinds start at 1, so 0 and anything above 4 give zero instead of reading outside the array.
    if (kind < 1 || kind > static_cast<int>(m_kindSeconds.size())) return 0.0;
    return static_cast<double>(m_kindSeconds[kind - 1]) / kSecondsPerDay;
}

double PowerEventStats::TotalDays() const {
    std::int64_t total = 0;
    for (const std::int64_t seconds : m_kindSeconds) total += seconds;
    return static_cast<double>(total) / kSecondsPerDay;
}

LastProblem PowerEventStats::FindLastProblem(const EventTime& start) const {
    return FindLastProblem(ReadLog(start).Period());
}

// Compares the latest record of each problem code. With no problem at all the result keeps its
// defaults, "0" for both texts and kind 0.
LastProblem PowerEventStats::FindLastProblem(const EventCounts& log) const {
    std::optional<EventLogRecord> newest;
    int newestKind = 0;
    for (std::size_t i = 0; i < kProblemCodes.size(); ++i) {
        const std::optional<EventLogRecord> latest = log.Latest(kProblemCodes[i]);
        // Strictly newer only: in a tie the lower kind keeps its place.
        if (latest && (!newest || IsNewer(latest->time, newest->time))) {
            newest = latest;
            newestKind = static_cast<int>(i) + 1;
        }
    }
    LastProblem last;
    if (newest) {
        last.dateText = ShortDate(newest->time);
        last.timeText = platform::LocaleInfo::FormatTime(ToDateTime(newest->time));
        last.kind = newestKind;
    }
    return last;
}

std::string PowerEventStats::CountNotices(const EventTime& start) const {
    return CountNotices(ReadLog(start).Period());
}

std::string PowerEventStats::CountNotices(const EventCounts& log) const {
    return std::to_string(log.Count(EVT_NOTICE_1) + log.Count(EVT_NOTICE_2) +
                          log.Count(EVT_NOTICE_3));
}

SelfTestSummary PowerEventStats::GetSelfTestSummary(const EventTime& start) const {
    return GetSelfTestSummary(ReadLog(start).Period());
}

SelfTestSummary PowerEventStats::GetSelfTestSummary(const EventCounts& log) const {
    SelfTestSummary summary;
    // Stays zero if the read stores nothing, and the self-tests then count as not in use, whatever
    // the log holds.
    std::uint32_t testUsage = 0;
    CRegistryKey(settings::kTechnicalDataKey, HKEY_LOCAL_MACHINE, false)
        .ReadDword(settings::kTestUsage, &testUsage);
    if (testUsage == 0) {
        summary.text = LoadText(stats_text::kSelfTestsNotInUse);
        return summary;
    }
    const std::optional<EventLogRecord> passed = log.Latest(EVT_SELFTEST_1);
    const std::optional<EventLogRecord> failed = log.Latest(EVT_SELFTEST_0);
    if (!passed && !failed) {
        summary.outcome = SelfTestSummary::Outcome::NoRecord;
        summary.text = LoadText(stats_text::kNoSelfTest);
        return summary;
    }
    // A tie goes to the passed test. When this is false a failed record must exist, since the case
    // with neither has already returned; the reads of failed below depend on that.
    const bool passedWins = passed && (!failed || IsAtOrAfter(passed->time, failed->time));
    summary.outcome = SelfTestSummary::Outcome::Found;
    summary.text = ShortDate(passedWins ? passed->time : failed->time);
    summary.flag = passedWins ? 1 : 0;
    return summary;
}

SelfTestDescription PowerEventStats::DescribeLastSelfTest() const {
    // The start time does not matter here, because the description uses only the whole-log
    // figures.
    return DescribeLastSelfTest(ReadLog(EventTime{}));
}

SelfTestDescription PowerEventStats::DescribeLastSelfTest(const EventLogDigest& log) const {
    const SelfTestSummary summary = GetSelfTestSummary(log.WholeLog());
    switch (summary.outcome) {
        case SelfTestSummary::Outcome::Found:
            return {summary.text, LoadText(summary.flag == 1 ? stats_text::kSelfTestPassed
                                                             : stats_text::kSelfTestFailed)};
        case SelfTestSummary::Outcome::NoRecord:
            // The date field says that no test was ever made, and the result field takes the
            // summary's text.
            return {LoadText(stats_text::kNeverSelfTested), summary.text};
        case SelfTestSummary::Outcome::NotInUse:
            break;
    }
    // Self-tests not in use: the same text fills both fields.
    return {summary.text, summary.text};
}

bool PowerEventStats::IsProblemRunning() const {
    return EventLogStore(settings::kEventloggingKey).IsProblemOpen();
}

// Shows the largest unit that is not zero and the one below it, cutting off the rest: 93784
// seconds are 1 day, 2 hours, 3 minutes and 4 seconds, and only the day and hours appear. The
// lower unit is shown even when it is zero, with the plural word.
std::string PowerEventStats::FormatDuration(double days) const {
    using namespace stats_text;
    // Rounding comes before the split, so 59.6 seconds become 60 and show as 1 minute and 0
    // seconds, never as 60 seconds.
    const std::int64_t total = RoundedSeconds(days);
    const std::int64_t d = total / kSecondsPerDay;
    const std::int64_t h = total / 3600 % 24;
    const std::int64_t m = total / 60 % 60;
    const std::int64_t s = total % 60;
    const auto unit = [this](std::int64_t n, int singular, int plural) {
        return LoadText(n == 1 ? singular : plural);
    };
    const std::string separator = LoadText(kSeparator);
    if (d > 0) {
        return std::to_string(d) + " " + unit(d, kDay, kDays) + " " + separator + " " +
               std::to_string(h) + " " + unit(h, kHour, kHours);
    }
    if (h > 0) {
        return std::to_string(h) + " " + unit(h, kHour, kHours) + separator + " " +
               std::to_string(m) + " " + unit(m, kMinute, kMinutes);
    }
    if (m > 0) {
        return std::to_string(m) + " " + unit(m, kMinute, kMinutes) + separator + " " +
               std::to_string(s) + " " + unit(s, kSecond, kSeconds);
    }
    if (s > 0) return std::to_string(s) + "  " + unit(s, kSecond, kSeconds);
    return LoadText(kNoDuration);
}

std::int64_t PowerEventStats::RoundedSeconds(double days) {
    // Beyond any span two record times can have; keeps the conversion defined for any input.
    constexpr double kLongest = 1e15;
    const double seconds = days * kSecondsPerDay + 0.5;
    // Written as a negation so that NaN, which fails every comparison, also gives 0, as do
    // negative spans and anything below half a second.
    if (!(seconds >= 1.0)) return 0;
    // The limit is applied before the cast, since converting a double too large for the integer
    // type is undefined.
    return static_cast<std::int64_t>(std::floor(std::min(seconds, kLongest)));
}

std::string PowerEventStats::LoadText(int id) const { return m_texts.Load(id); }
