// vlnlog: the event log from the shell. Appends follow the writer's rule of the log, so the tool
// also stands in for the outside writer.

#include <QCoreApplication>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "records/EventTimeArithmetic.h"
#include "records/PowerHistoryFile.h"
#include "tools/vlnlog/HistoryExport.h"
#include "tools/vlnlog/LogCommands.h"

namespace {

// Goes to standard output for --help and to standard error after a usage error. The period range
// named here is checked in RunStats, so change both together.
constexpr char kUsage[] =
    "usage: vlnlog append CODE [--at \"YYYY-MM-DD HH:MM:SS\"]\n"
    "       vlnlog dump\n"
    "       vlnlog stats [--period 0..3]\n"
    "       vlnlog clear\n"
    "       vlnlog history --csv FROM TO\n"
    "CODE is a number (decimal, or hexadecimal after 0x) or a name such as EVT_PROBLEM_1.\n"
    "The log is the file named by Eventlogging\\ImagePath in the machine settings, and MaxSize\n"
    "its limit in KiB. Run as root, append and clear keep to /var/lib/velunder/eventlog.dat\n"
    "with the built-in limit of 16 KiB instead: the settings never choose what root writes.\n"
    "history prints the power history's minutes from FROM up to (not including) TO as CSV;\n"
    "times are UTC, written YYYY-MM-DDTHH:MM:SSZ, in the arguments as in the output. Values\n"
    "the UPS does not report are empty fields.\n";

// Returns the usage exit code, so a caller can report and leave in one statement.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "vlnlog: %s\n%s", message.c_str(), kUsage);
    return vlnlog::kExitUsage;
}

// Accepts the text only if all of it is one number that fits T. from_chars skips no spaces and
// takes neither a plus sign nor a 0x prefix; it stops at the first foreign character, so "12a"
// fails the test against end, and an overflow fails through ec.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseCode(std::string_view text) {
    // Names are tried first, then numbers: "0x10" gives 16 and "10" gives 10. A bare "0x" leaves
    // an empty text, which ParseNumber refuses, as it does a value beyond 32 bits.
    if (const std::optional<std::uint32_t> named = EventCodeFromName(text)) return named;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return ParseNumber<std::uint32_t>(text.substr(2), 16);
    }
    return ParseNumber<std::uint32_t>(text);
}

// "YYYY-MM-DD HH:MM:SS", a real date and time of day.
std::optional<EventTime> ParseTime(std::string_view text) {
    // The length is tested first, which keeps the indexes after it and the fixed field positions
    // below within the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto field = [&](std::size_t at, std::size_t width) {
        return ParseNumber<int>(text.substr(at, width));
    };
    const auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    // Every field must have parsed before the range checks below dereference it.
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*year < 1 || !IsValidDate(*year, *month, *day) || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    EventTime t;
    t.year = static_cast<std::uint16_t>(*year);
    t.month = static_cast<std::uint16_t>(*month);
    t.day = static_cast<std::uint16_t>(*day);
    // The weekday is worked out from the date, since the record's time carries one but the
    // argument does not.
    t.dayOfWeek = static_cast<std::uint16_t>(DayOfWeek(*year, *month, *day));
    t.hour = static_cast<std::uint16_t>(*hour);
    t.minute = static_cast<std::uint16_t>(*minute);
    t.second = static_cast<std::uint16_t>(*second);
    return t;
}

// The code and --at may come in either order, but each only once. Nothing is written until all
// arguments have been accepted.
int RunAppend(const std::vector<std::string_view>& args) {
    std::optional<std::uint32_t> code;
    std::optional<EventTime> at;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--at") {
            if (at || i + 1 == args.size()) return UsageError("--at needs one time");
            // The increment consumes the time, so the loop does not take it for an event code.
            at = ParseTime(args[++i]);
            if (!at) {
                return UsageError("bad time \"" + std::string(args[i]) +
                                  "\" (want YYYY-MM-DD HH:MM:SS)");
            }
        } else if (!code) {
            code = ParseCode(args[i]);
            if (!code) return UsageError("bad event code \"" + std::string(args[i]) + "\"");
        } else {
            return UsageError("unexpected argument \"" + std::string(args[i]) + "\"");
        }
    }
    if (!code) return UsageError("append needs an event code");
    EventLogRecord record;
    record.code = *code;
    // The default is the local clock, and a time from --at is stored as typed without conversion,
    // so it should be given as local time too.
    record.time = at ? *at : ToEventTime(platform::Clock::LocalNow());
    return vlnlog::Append(record);
}

int RunStats(const std::vector<std::string_view>& args) {
    // Period 1 applies when no option is given.
    int period = 1;
    if (!args.empty()) {
        // The size is tested before args[0] and args[1] are used. A wrong count or option gives no
        // value and so ends in the same usage error as a period outside 0 to 3.
        const std::optional<int> parsed =
            args.size() == 2 && args[0] == "--period" ? ParseNumber<int>(args[1]) : std::nullopt;
        if (!parsed || *parsed < 0 || *parsed > 3) {
            return UsageError("stats takes only --period with 0, 1, 2 or 3");
        }
        period = *parsed;
    }
    return vlnlog::Stats(period);
}

int RunHistory(const std::vector<std::string_view>& args) {
    // The count is checked first because the arguments are then read by position.
    if (args.size() != 3 || args[0] != "--csv") return UsageError("history takes --csv FROM TO");
    const std::optional<std::int64_t> from = vlnlog::ParseUtcTime(args[1]);
    const std::optional<std::int64_t> to = vlnlog::ParseUtcTime(args[2]);
    // Both times are checked before the export starts, so a bad one produces no partial CSV.
    if (!from || !to) return UsageError("bad time (want YYYY-MM-DDTHH:MM:SSZ, UTC)");
    return vlnlog::ExportHistoryCsv(powerhistory::RootHistoryPath(), *from, *to);
}

}  // namespace

int main(int argc, char** argv) {
    // The application object lets the resource bundle be found beside the executable.
    QCoreApplication application(argc, argv);
    // Checked after the application object is made, because that takes argc by reference and may
    // remove options of its own. It also guards the use of argv[1] and argv + 2 below.
    if (argc < 2) return UsageError("no command");
    const std::string_view command = argv[1];
    // The views point into argv, which lasts as long as main, so no text is copied. With a command
    // alone the range is empty.
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return vlnlog::kExitOk;
    }
    if (command == "append") return RunAppend(args);
    if (command == "stats") return RunStats(args);
    if (command == "history") return RunHistory(args);
    if (command == "dump" || command == "clear") {
        // A stray argument stops the command before it runs, so a mistyped clear does not empty
        // the log.
        if (!args.empty()) return UsageError(std::string(command) + " takes no arguments");
        return command == "dump" ? vlnlog::Dump() : vlnlog::Clear();
    }
    return UsageError("unknown command \"" + std::string(command) + "\"");
}
