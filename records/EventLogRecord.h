#pragma once
// One entry of the event log file: a local wall-clock time in the SYSTEMTIME layout and a 32-bit
// event code, stored as 20 little-endian bytes whatever the host's byte order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The first 16 bytes of a record. Also the form of a period's start: all fields 0 means "from the
// beginning of the log".
struct EventTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;  // 0 = Sunday; written, never read
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;  // written, never read
};

struct EventLogRecord {
    static constexpr std::size_t kSize = 20;

    EventTime time;
    std::uint32_t code = 0;

    std::array<std::uint8_t, kSize> Encode() const;
    // bytes must hold at least kSize bytes.
    static EventLogRecord Decode(const std::uint8_t* bytes);
    // count records from count * kSize bytes.
    static void DecodeAll(const std::uint8_t* bytes, std::size_t count, EventLogRecord* out);
};

// Keys that order times to the second: first the date, then the time of day. Each field keeps
// its full 16 bits, so the keys order as the fields compared one by one.
inline std::uint64_t DateKey(const EventTime& t) {
    return std::uint64_t{t.year} << 32 | std::uint64_t{t.month} << 16 | t.day;
}
inline std::uint64_t ClockKey(const EventTime& t) {
    return std::uint64_t{t.hour} << 32 | std::uint64_t{t.minute} << 16 | t.second;
}

// Year, month, day, hour, minute and second compared in turn as unsigned numbers; equal times
// count as at or after. Day of week and milliseconds take no part.
inline bool IsAtOrAfter(const EventTime& time, const EventTime& reference) {
    const std::uint64_t date = DateKey(time), referenceDate = DateKey(reference);
    return date != referenceDate ? date > referenceDate : ClockKey(time) >= ClockKey(reference);
}

// The codes the program gives a meaning to; every other code is stored and skipped.
constexpr std::uint32_t EVT_PROBLEM_1 = 174;
constexpr std::uint32_t EVT_PROBLEM_2 = 172;
constexpr std::uint32_t EVT_PROBLEM_3 = 173;
constexpr std::uint32_t EVT_PROBLEM_4 = 61453;
constexpr std::uint32_t EVT_NOTICE_1 = 175;
constexpr std::uint32_t EVT_NOTICE_2 = 176;
constexpr std::uint32_t EVT_NOTICE_3 = 177;
constexpr std::uint32_t EVT_END_1 = 61455;
constexpr std::uint32_t EVT_END_2 = 61456;
constexpr std::uint32_t EVT_END_3 = 61483;
constexpr std::uint32_t EVT_SELFTEST_0 = 61451;
constexpr std::uint32_t EVT_SELFTEST_1 = 61452;

bool IsProblemStart(std::uint32_t code);
// "EVT_PROBLEM_1" for 174 and so on; empty for a code without a meaning.
std::string_view EventCodeName(std::uint32_t code);
// The code of a name EventCodeName gives.
std::optional<std::uint32_t> EventCodeFromName(std::string_view name);
