/*
 * Converts power samples and the file header to and from fixed-size blocks of bytes, each closed
 * by a CRC over everything before it. The encoders start from zeroed bytes, write the fields and
 * add the CRC last; the decoders check the CRC before they use any field and return nothing on a
 * mismatch. Numbers are stored low byte first and floats by their bit pattern, so the layout does
 * not depend on the machine's byte order. The offsets below are shared by both directions, and
 * changing one makes existing files unreadable or misread.
 */
#include "records/PowerHistoryFormat.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/LittleEndian.h"
#include "records/Crc32.h"

namespace powerhistory {
namespace {

namespace le = little_endian;

constexpr std::uint8_t kMagic[8] = {'V', 'L', 'N', 'H', 'I', 'S', 'T', 0};

// Record offsets.
constexpr std::size_t kTimeAt = 0;
constexpr std::size_t kPollsAt = 8;
constexpr std::size_t kPresentAt = 10;
// Four ranges of 12 bytes fill 12..59, so they end exactly where the CRC begins. The third range,
// for example, starts at 12 + 2 * 12 = 36.
constexpr std::size_t kValuesAt = 12;  // four ranges of three floats: min, max, mean
constexpr std::size_t kRangeSize = 12;
constexpr std::size_t kRecordCrcAt = 60;

// Header offsets.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kHeaderSizeAt = 12;
constexpr std::size_t kRecordSizeAt = 16;
constexpr std::size_t kCapacityAt = 20;
constexpr std::size_t kNextAt = 24;
constexpr std::size_t kCountAt = 28;
constexpr std::size_t kLowTransferAt = 32;
constexpr std::size_t kHighTransferAt = 36;
constexpr std::size_t kHeaderCrcAt = 60;

void PutFloat(std::uint8_t* p, float v) { le::PutU32(p, std::bit_cast<std::uint32_t>(v)); }
float GetFloat(const std::uint8_t* p) { return std::bit_cast<float>(le::U32(p)); }

// The low half goes first: 2^32 + 5 is stored as the words 5 and 1. Negative values survive the
// trip through the unsigned type.
void PutI64(std::uint8_t* p, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    le::PutU32(p, static_cast<std::uint32_t>(u));
    le::PutU32(p + 4, static_cast<std::uint32_t>(u >> 32));
}
std::int64_t GetI64(const std::uint8_t* p) {
    // The high word is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<std::int64_t>(std::uint64_t{le::U32(p)} | std::uint64_t{le::U32(p + 4)}
                                                                     << 32);
}

// An unknown transfer point is stored as NaN, which no real voltage is.
void PutOptionalFloat(std::uint8_t* p, const std::optional<float>& v) {
    PutFloat(p, v ? *v : std::nanf(""));
}
std::optional<float> GetOptionalFloat(const std::uint8_t* p) {
    const float v = GetFloat(p);
    // A NaN that was stored as a real value also comes back as absent.
    return std::isnan(v) ? std::nullopt : std::optional<float>(v);
}

using RangeMember = std::optional<ValueRange> PowerSample::*;
// The position here is both the bit in the presence mask and the slot of the range in the record.
// Reordering the entries would swap the values of records already written.
constexpr RangeMember kRanges[] = {&PowerSample::inputVoltage, &PowerSample::load,
                                   &PowerSample::charge, &PowerSample::runtime};

// crcAt is both the number of bytes covered and the place of the stored CRC, so the block must
// have at least crcAt + 4 readable bytes.
bool ChecksumMatches(const std::uint8_t* bytes, std::size_t crcAt) {
    return Crc32(bytes, crcAt) == le::U32(bytes + crcAt);
}

}  // namespace

std::array<std::uint8_t, kRecordSize> EncodeSample(const PowerSample& sample) {
    std::array<std::uint8_t, kRecordSize> bytes{};
    PutI64(&bytes[kTimeAt], sample.minuteStart);
    le::PutU16(&bytes[kPollsAt], sample.polls);
    std::uint16_t present = 0;
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        const std::optional<ValueRange>& range = sample.*kRanges[i];
        if (!range) continue;  // an absent value keeps its bit clear and its bytes zero
        // With only input voltage and charge present, bits 0 and 2 are set and the mask is 5.
        present |= static_cast<std::uint16_t>(1u << i);
        std::uint8_t* at = &bytes[kValuesAt + i * kRangeSize];
        PutFloat(at, range->min);
        PutFloat(at + 4, range->max);
        PutFloat(at + 8, range->mean);
    }
    le::PutU16(&bytes[kPresentAt], present);
    le::PutU32(&bytes[kRecordCrcAt], Crc32(bytes.data(), kRecordCrcAt));
    return bytes;
}

// Checks the whole record though it returns only the time, so a time is never taken from a record
// that DecodeSample would refuse.
std::optional<std::int64_t> DecodeSampleTime(const std::uint8_t* bytes) {
    if (!ChecksumMatches(bytes, kRecordCrcAt)) return std::nullopt;
    return GetI64(bytes + kTimeAt);
}

std::optional<PowerSample> DecodeSample(const std::uint8_t* bytes) {
    if (!ChecksumMatches(bytes, kRecordCrcAt)) return std::nullopt;
    PowerSample sample;
    sample.minuteStart = GetI64(bytes + kTimeAt);
    sample.polls = le::U16(bytes + kPollsAt);
    const std::uint16_t present = le::U16(bytes + kPresentAt);
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        // An absent range stays empty, so it cannot be mistaken for a measured zero. Mask bits
        // above the fourth are ignored.
        if (!(present & (1u << i))) continue;
        const std::uint8_t* at = bytes + kValuesAt + i * kRangeSize;
        sample.*kRanges[i] = ValueRange{GetFloat(at), GetFloat(at + 4), GetFloat(at + 8)};
    }
    return sample;
}

std::array<std::uint8_t, kHeaderSize> EncodeHeader(const Header& header) {
    std::array<std::uint8_t, kHeaderSize> bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    le::PutU32(&bytes[kVersionAt], kVersion);
    le::PutU32(&bytes[kHeaderSizeAt], kHeaderSize);
    le::PutU32(&bytes[kRecordSizeAt], kRecordSize);
    le::PutU32(&bytes[kCapacityAt], header.capacity);
    le::PutU32(&bytes[kNextAt], header.next);
    le::PutU32(&bytes[kCountAt], header.count);
    PutOptionalFloat(&bytes[kLowTransferAt], header.lowTransfer);
    PutOptionalFloat(&bytes[kHighTransferAt], header.highTransfer);
    // Bytes 40..59 hold no field; they stay zero but are covered by the CRC.
    le::PutU32(&bytes[kHeaderCrcAt], Crc32(bytes.data(), kHeaderCrcAt));
    return bytes;
}

bool HasMagic(const std::uint8_t* bytes) { return std::memcmp(bytes, kMagic, sizeof kMagic) == 0; }

std::optional<Header> DecodeHeader(const std::uint8_t* bytes) {
    if (!HasMagic(bytes) || !ChecksumMatches(bytes, kHeaderCrcAt)) return std::nullopt;
    // An intact header with another version or other sizes is refused in the same way as a damaged
    // one; HasMagic alone can still recognise it.
    if (le::U32(bytes + kVersionAt) != kVersion || le::U32(bytes + kHeaderSizeAt) != kHeaderSize ||
        le::U32(bytes + kRecordSizeAt) != kRecordSize) {
        return std::nullopt;
    }
    Header header;
    header.capacity = le::U32(bytes + kCapacityAt);
    header.next = le::U32(bytes + kNextAt);
    header.count = le::U32(bytes + kCountAt);
    // A capacity of 10 allows next from 0 to 9 but count from 0 to 10, since a full file is valid.
    if (header.capacity == 0 || header.next >= header.capacity || header.count > header.capacity) {
        return std::nullopt;
    }
    header.lowTransfer = GetOptionalFloat(bytes + kLowTransferAt);
    header.highTransfer = GetOptionalFloat(bytes + kHighTransferAt);
    return header;
}

}  // namespace powerhistory
