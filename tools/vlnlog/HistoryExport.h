#pragma once
// vlnlog history: the power history's minutes as CSV, for spreadsheets and scripts. Times are
// UTC in ISO 8601 with a Z (2026-03-01T14:05:00Z), on the command line as in the output, so that
// a summer-time change never makes an hour appear twice or not at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlnlog {

// "YYYY-MM-DDTHH:MM:SSZ" to seconds since 1970 (UTC); nullopt for anything else.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
std::string UtcTimeText(std::int64_t seconds);

// Prints every minute with from <= time < to, oldest first, from the history at `path`.
int ExportHistoryCsv(const std::string& path, std::int64_t from, std::int64_t to);

}  // namespace vlnlog
