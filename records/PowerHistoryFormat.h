#pragma once
// The power history file: a header, then a ring of fixed-size records, one per minute in which
// the service saw the UPS, oldest overwritten first. All fields little-endian whatever the host.
// Each record and the header carry a CRC-32 of their other bytes, so that a reader skips a
// record a writer left half written. The README draws the layout with every offset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace powerhistory {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kRecordSize = 64;
constexpr std::uint32_t kVersion = 1;
// 400 days of minutes.
constexpr std::uint32_t kDefaultCapacity = 400 * 24 * 60;

constexpr std::uint64_t FileSize(std::uint32_t capacity) {
    return kHeaderSize + std::uint64_t{capacity} * kRecordSize;
}

// Minimum, maximum and mean of one value over a minute's polls; absent when no poll of the
// minute had the value (the UPS does not report it).
struct ValueRange {
    float min = 0;
    float max = 0;
    float mean = 0;

    bool operator==(const ValueRange&) const = default;
};

struct PowerSample {
    std::int64_t minuteStart = 0;            // UTC, seconds since 1970-01-01, a whole minute
    std::uint16_t polls = 0;                 // readings of the UPS in that minute
    std::optional<ValueRange> inputVoltage;  // volts
    std::optional<ValueRange> load;          // percent of the UPS's capacity
    std::optional<ValueRange> charge;        // percent
    std::optional<ValueRange> runtime;       // seconds of battery left

    bool operator==(const PowerSample&) const = default;
};

// Where the ring stands, and the UPS's transfer points as last seen (they change seldom, so
// the header keeps the newest rather than every record repeating them).
struct Header {
    std::uint32_t capacity = kDefaultCapacity;
    std::uint32_t next = 0;             // the slot the next record goes to
    std::uint32_t count = 0;            // records in the ring; capacity once it has wrapped
    std::optional<float> lowTransfer;   // volts: below this the UPS goes to battery
    std::optional<float> highTransfer;  // volts: above this the UPS goes to battery
};

std::array<std::uint8_t, kRecordSize> EncodeSample(const PowerSample& sample);
// nullopt when the checksum does not match (a torn or never written slot).
std::optional<PowerSample> DecodeSample(const std::uint8_t* bytes);
// The time alone, for searching: nullopt as for DecodeSample.
std::optional<std::int64_t> DecodeSampleTime(const std::uint8_t* bytes);

std::array<std::uint8_t, kHeaderSize> EncodeHeader(const Header& header);
// nullopt unless magic, version, sizes and checksum match and the position lies in the ring.
std::optional<Header> DecodeHeader(const std::uint8_t* bytes);
// Whether the bytes begin with the file's magic, whatever else they hold.
bool HasMagic(const std::uint8_t* bytes);

}  // namespace powerhistory
