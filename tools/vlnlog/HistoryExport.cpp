/*
 * Turns the stored power history into CSV rows on standard output and converts between UTC text
 * and seconds since 1970. The two time functions use the same text form, so a time copied from the
 * output works as an argument.
 */
#include "tools/vlnlog/HistoryExport.h"

#include <chrono>
#include <cstdio>

#include "records/PowerHistoryReader.h"
#include "tools/vlnlog/LogCommands.h"

namespace vlnlog {
namespace {

using namespace std::chrono;

// An absent value leaves its three fields empty.
void PrintRange(const std::optional<powerhistory::ValueRange>& range) {
    // Both branches print three commas, so a row keeps the header's 14 columns whichever values
    // are absent.
    if (range) {
        std::printf(",%g,%g,%g", range->min, range->max, range->mean);
    } else {
        std::fputs(",,,", stdout);
    }
}

}  // namespace

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0;
    int consumed = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    // The %n is not counted among the 7 results; with the length of 20 it refuses trailing text
    // and unpadded fields such as "2026-3-1".
    if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c%n", &year, &month, &day, &hour,
                    &minute, &second, &zone, &consumed) != 7 ||
        consumed != static_cast<int>(copy.size()) || copy.size() != 20 || zone != 'Z') {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    // sscanf checks digits only, so 30 February or a second of 60 is refused here.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // For example, 2026-03-01T14:05:00Z is day 20513 plus 50700 seconds, which gives 1772373900.
    const sys_seconds at = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    return at.time_since_epoch().count();
}

std::string UtcTimeText(std::int64_t secondsSince1970) {
    const sys_seconds at{seconds(secondsSince1970)};
    // floor goes to the earlier day also before 1970: -1 becomes 1969-12-31T23:59:59Z, where
    // truncation would give a negative time of day.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(at - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                  long(time.minutes().count()), long(time.seconds().count()));
    return text;
}

int ExportHistoryCsv(const std::string& path, std::int64_t from, std::int64_t to) {
    PowerHistoryReader reader;
    // Opened before the header is printed, so a failure leaves standard output empty.
    if (!reader.Open(path)) {
        std::fprintf(stderr, "vlnlog: cannot read the power history %s\n", path.c_str());
        return kExitFailed;
    }
    std::puts(
        "time_utc,polls,voltage_min,voltage_max,voltage_mean,load_min,load_max,load_mean,"
        "charge_min,charge_max,charge_mean,runtime_min,runtime_max,runtime_mean");
    reader.Visit(from, to, [](const powerhistory::PowerSample& sample) {
        std::printf("%s,%u", UtcTimeText(sample.minuteStart).c_str(), unsigned{sample.polls});
        PrintRange(sample.inputVoltage);
        PrintRange(sample.load);
        PrintRange(sample.charge);
        PrintRange(sample.runtime);
        std::putchar('\n');
    });
    return kExitOk;
}

}  // namespace vlnlog
