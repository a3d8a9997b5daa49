/*
 * Carries out the vlnlog commands on the event log: append a record, list the records, print
 * statistics or empty the log. Append, Dump and Clear each make a store from the same settings
 * key, while Stats reads a digest through PowerEventStats. Failures of the log end in Fail, which
 * writes to standard error, so standard output carries only answers.
 */
#include "tools/vlnlog/LogCommands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "records/EventLogDigest.h"
#include "records/EventLogStore.h"
#include "records/PowerEventStats.h"
#include "ui/base/LibraryTextSource.h"
#include "ui/base/ResourceLibrary.h"

namespace vlnlog {
namespace {

// Gives the common failures a readable reason and adds the numeric result, which is the only
// detail for codes the switch does not name. Returns the exit code so that callers can return it
// directly.
int Fail(ErrCode result) {
    const char* why = "the log operation failed";
    switch (result) {
        case RESULT_NO_ACCESS:
            why =
                "the log is locked by another process, or its location "
                "(Eventlogging\\ImagePath) cannot be read";
            break;
        case RESULT_NO_FILE:
            why = "the log file does not exist";
            break;
        case RESULT_UNSET:
            why = "the log file cannot be opened or written";
            break;
        default:
            break;
    }
    std::fprintf(stderr, "vlnlog: %s (result %d)\n", why, static_cast<int>(result));
    return kExitFailed;
}

EventLogStore Store() { return EventLogStore(settings::kEventloggingKey); }

// A missing file is an empty log; anything else that stops the read is an error.
bool Readable(ErrCode result) { return result == RESULT_OK || result == RESULT_NO_FILE; }

// One "name: value" line per figure, so a script can pick a figure by its name.
void PrintLine(const std::string& name, const std::string& value) {
    std::printf("%s: %s\n", name.c_str(), value.c_str());
}

}  // namespace

int Append(const EventLogRecord& record) {
    const ErrCode result = Store().Append(record);
    return result == RESULT_OK ? kExitOk : Fail(result);
}

// A missing file passes Readable and leaves nothing to print, so the exit code is still 0.
int Dump() {
    std::vector<EventLogRecord> records;
    const ErrCode result = Store().ReadRecords(&records);
    if (!Readable(result)) return Fail(result);
    for (const EventLogRecord& r : records) {
        const EventTime& t = r.time;
        std::printf("%04u-%02u-%02u %02u:%02u:%02u %u", t.year, t.month, t.day, t.hour, t.minute,
                    t.second, r.code);
        const std::string_view name = EventCodeName(r.code);
        // The name is a string_view without a promised terminator, hence the explicit length. A
        // code without a name shows its number alone.
        if (!name.empty()) std::printf(" %.*s", static_cast<int>(name.size()), name.data());
        std::printf("\n");
    }
    return kExitOk;
}

int Stats(int periodIndex) {
    // The log is read before the resource library is loaded, so an unreadable log ends the command
    // first.
    const EventLogDigest log = PowerEventStats::ReadLog(PowerEventStats::PeriodStart(periodIndex));
    if (!Readable(log.Result())) return Fail(log.Result());
    // Without the bundle the figures still print, with their words left empty, as in the program.
    SetResourceErrorReporter(
        [](const QString& message) { std::fprintf(stderr, "vlnlog: %s\n", qPrintable(message)); });
    LoadResourceLibrary();
    PowerEventStats stats(LibraryTextSource::Instance());

    const ProblemCounts counts = stats.CountProblems(log.Period());
    // KindTotalDays and TotalDays below are given no log, so they are asked only after this call
    // has passed the period to stats.
    const ProblemDurations durations = stats.SumProblemDurations(log.Period());
    const auto seconds = [](double days) {
        return std::to_string(PowerEventStats::RoundedSeconds(days));
    };
    // Kinds count from 1 but the text arrays from 0: count.4 comes from kindText[3].
    for (int kind = 1; kind <= 4; ++kind) {
        PrintLine("count." + std::to_string(kind), counts.kindText[kind - 1]);
    }
    PrintLine("count.total", counts.totalText);
    for (int kind = 1; kind <= 4; ++kind) {
        PrintLine("seconds." + std::to_string(kind), seconds(stats.KindTotalDays(kind)));
    }
    PrintLine("seconds.total", seconds(stats.TotalDays()));
    for (int kind = 1; kind <= 4; ++kind) {
        PrintLine("duration." + std::to_string(kind), durations.kindText[kind - 1]);
    }
    PrintLine("duration.total", durations.totalText);

    const LastProblem last = stats.FindLastProblem(log.Period());
    PrintLine("last.kind", std::to_string(last.kind));
    PrintLine("last.date", last.dateText);
    PrintLine("last.time", last.timeText);
    // Notices are counted over the whole log, so the chosen period does not limit them, unlike the
    // other figures.
    PrintLine("notices", stats.CountNotices(log.WholeLog()));
    const SelfTestSummary selfTest = stats.GetSelfTestSummary(log.Period());
    PrintLine("selftest.flag", std::to_string(selfTest.flag));
    PrintLine("selftest.date", selfTest.text);
    return kExitOk;
}

int Clear() {
    EventLogStore store = Store();
    std::uint64_t size = 0;
    // Asked only to learn whether a file exists: without one the log is already empty, which
    // counts as success. Other errors are left to Clear, whose result decides the exit code.
    const ErrCode present = store.GetSize(&size);
    if (present == RESULT_NO_FILE) return kExitOk;
    const ErrCode result = store.Clear();
    return result == RESULT_OK ? kExitOk : Fail(result);
}

}  // namespace vlnlog
