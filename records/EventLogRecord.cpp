#include "records/EventLogRecord.h"

#include <tuple>

namespace {

struct NamedCode {
    std::uint32_t code;
    std::string_view name;
};

constexpr NamedCode kNamedCodes[] = {
    {EVT_PROBLEM_1, "EVT_PROBLEM_1"},   {EVT_PROBLEM_2, "EVT_PROBLEM_2"},
    {EVT_PROBLEM_3, "EVT_PROBLEM_3"},   {EVT_PROBLEM_4, "EVT_PROBLEM_4"},
    {EVT_NOTICE_1, "EVT_NOTICE_1"},     {EVT_NOTICE_2, "EVT_NOTICE_2"},
    {EVT_NOTICE_3, "EVT_NOTICE_3"},     {EVT_END_1, "EVT_END_1"},
    {EVT_END_2, "EVT_END_2"},           {EVT_END_3, "EVT_END_3"},
    {EVT_SELFTEST_0, "EVT_SELFTEST_0"}, {EVT_SELFTEST_1, "EVT_SELFTEST_1"},
};

void PutU16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t GetU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

auto SecondsKey(const EventTime& t) {
    return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

std::array<std::uint8_t, EventLogRecord::kSize> EventLogRecord::Encode() const {
    std::array<std::uint8_t, kSize> out{};
    PutU16(&out[0], time.year);
    PutU16(&out[2], time.month);
    PutU16(&out[4], time.dayOfWeek);
    PutU16(&out[6], time.day);
    PutU16(&out[8], time.hour);
    PutU16(&out[10], time.minute);
    PutU16(&out[12], time.second);
    PutU16(&out[14], time.milliseconds);
    for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<std::uint8_t>(code >> (8 * i));
    return out;
}

EventLogRecord EventLogRecord::Decode(const std::uint8_t* bytes) {
    EventLogRecord r;
    r.time.year = GetU16(bytes);
    r.time.month = GetU16(bytes + 2);
    r.time.dayOfWeek = GetU16(bytes + 4);
    r.time.day = GetU16(bytes + 6);
    r.time.hour = GetU16(bytes + 8);
    r.time.minute = GetU16(bytes + 10);
    r.time.second = GetU16(bytes + 12);
    r.time.milliseconds = GetU16(bytes + 14);
    r.code = static_cast<std::uint32_t>(bytes[16]) | static_cast<std::uint32_t>(bytes[17]) << 8 |
             static_cast<std::uint32_t>(bytes[18]) << 16 |
             static_cast<std::uint32_t>(bytes[19]) << 24;
    return r;
}

bool IsAtOrAfter(const EventTime& time, const EventTime& reference) {
    return SecondsKey(time) >= SecondsKey(reference);
}

bool IsProblemStart(std::uint32_t code) {
    return code == EVT_PROBLEM_1 || code == EVT_PROBLEM_2 || code == EVT_PROBLEM_3 ||
           code == EVT_PROBLEM_4;
}

std::string_view EventCodeName(std::uint32_t code) {
    for (const NamedCode& c : kNamedCodes) {
        if (c.code == code) return c.name;
    }
    return {};
}

std::optional<std::uint32_t> EventCodeFromName(std::string_view name) {
    for (const NamedCode& c : kNamedCodes) {
        if (c.name == name) return c.code;
    }
    return std::nullopt;
}
