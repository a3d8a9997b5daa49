#pragma once
// Reads the power history while the service goes on writing it. The file is mapped, not read:
// a window over a year touches only the minutes it shows, found by a binary search over the
// ring (kept in time order by the writer). Records that fail their checksum are skipped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/PowerHistoryFormat.h"

class PowerHistoryReader {
public:
    PowerHistoryReader() = default;
    ~PowerHistoryReader();
    PowerHistoryReader(PowerHistoryReader&& other) noexcept;
    PowerHistoryReader& operator=(PowerHistoryReader&& other) noexcept;
    PowerHistoryReader(const PowerHistoryReader&) = delete;
    PowerHistoryReader& operator=(const PowerHistoryReader&) = delete;

    // False when the file is missing, unreadable or not a power history; the reader is then
    // empty. The writer never changes the file's size, so the mapping stays good while the
    // service writes on; a file replaced meanwhile needs a new Open.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_data != nullptr; }

    // The header as it stands now; nullopt when it cannot be read (a write cut short).
    std::optional<powerhistory::Header> CurrentHeader() const;

    // Every good record with from <= minuteStart < to, oldest first.
    using SampleVisitor = std::function<void(const powerhistory::PowerSample&)>;
    void Visit(std::int64_t from, std::int64_t to, const SampleVisitor& visit) const;
    std::vector<powerhistory::PowerSample> Samples(std::int64_t from, std::int64_t to) const;

private:
    void Unmap();
    const std::uint8_t* Slot(const powerhistory::Header& header, std::uint32_t first,
                             std::uint32_t index) const;

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};
