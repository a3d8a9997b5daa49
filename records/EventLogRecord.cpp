/*
 * Converts log entries to and from their stored bytes, and event codes to and from their names.
 * Encode and DecodeAt share one layout, eight 16-bit time fields and then the code at byte 16, so
 * a change to one needs the same change in the other. Field values pass through unchecked.
 */
#include "records/EventLogRecord.h"

#include "platform/LittleEndian.h"

namespace {

struct NamedCode {
    std::uint32_t code;
    std::string_view name;
};

// Both name lookups scan this table and return the first match, so each code and each name must
// appear once.
constexpr NamedCode kNamedCodes[] = {
    {EVT_PROBLEM_1, "EVT_PROBLEM_1"},   {EVT_PROBLEM_2, "EVT_PROBLEM_2"},
    {EVT_PROBLEM_3, "EVT_PROBLEM_3"},   {EVT_PROBLEM_4, "EVT_PROBLEM_4"},
    {EVT_NOTICE_1, "EVT_NOTICE_1"},     {EVT_NOTICE_2, "EVT_NOTICE_2"},
    {EVT_NOTICE_3, "EVT_NOTICE_3"},     {EVT_END_1, "EVT_END_1"},
    {EVT_END_2, "EVT_END_2"},           {EVT_END_3, "EVT_END_3"},
    {EVT_SELFTEST_0, "EVT_SELFTEST_0"}, {EVT_SELFTEST_1, "EVT_SELFTEST_1"},
};

// Inlined into both decoders: the whole log passes through here.
inline EventLogRecord DecodeAt(const std::uint8_t* bytes) {
    using namespace little_endian;
    EventLogRecord r;
    r.time = {U16(bytes),     U16(bytes + 2),  U16(bytes + 4),  U16(bytes + 6),
              U16(bytes + 8), U16(bytes + 10), U16(bytes + 12), U16(bytes + 14)};
    r.code = U32(bytes + 16);
    return r;
}

}  // namespace

std::array<std::uint8_t, EventLogRecord::kSize> EventLogRecord::Encode() const {
    using namespace little_endian;
    std::array<std::uint8_t, kSize> out{};
    // The order is the stored one, with dayOfWeek before day: field i goes to byte 2 * i, so the
    // day (i = 3) fills bytes 6 and 7.
    const std::uint16_t fields[8] = {time.year, time.month,  time.dayOfWeek, time.day,
                                     time.hour, time.minute, time.second,    time.milliseconds};
    for (int i = 0; i < 8; ++i) PutU16(&out[2 * i], fields[i]);
    PutU32(&out[16], code);
    return out;
}

EventLogRecord EventLogRecord::Decode(const std::uint8_t* bytes) { return DecodeAt(bytes); }

// out must have room for count records. Record 3 is read from byte 60.
void EventLogRecord::DecodeAll(const std::uint8_t* bytes, std::size_t count, EventLogRecord* out) {
    for (std::size_t i = 0; i < count; ++i) out[i] = DecodeAt(bytes + i * kSize);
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
