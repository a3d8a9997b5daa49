#pragma once
// Appends minutes to the power history's ring. The file keeps its size from the moment it is
// laid out; each append overwrites the oldest slot once the ring is full, writing the record
// first and the header after it, so that a reader never finds the header pointing past a record
// not yet written (a record cut short by a crash fails its checksum and is skipped).

#include <cstdint>
#include <memory>

#include "platform/UniqueFd.h"
#include "records/PowerHistoryFormat.h"

class PowerHistoryWriter {
public:
    enum class AttachError { None, Io, Foreign };

    // Takes a file open for reading and writing. An empty file is laid out for `capacity`
    // records; a history of that capacity is continued, its position rebuilt from the records
    // when the header was lost. Anything else (another size or layout) is Foreign and left
    // untouched.
    static std::unique_ptr<PowerHistoryWriter> Attach(
        platform::UniqueFd file, std::uint32_t capacity = powerhistory::kDefaultCapacity,
        AttachError* error = nullptr);

    // False when the write failed, or when the minute is not after the newest one kept (the
    // clock went back): readers rely on the ring being in time order.
    bool Append(const powerhistory::PowerSample& sample, std::optional<float> lowTransfer,
                std::optional<float> highTransfer);

    const powerhistory::Header& Position() const { return m_header; }

private:
    PowerHistoryWriter(platform::UniqueFd file, const powerhistory::Header& header,
                       std::optional<std::int64_t> newest)
        : m_file(std::move(file)), m_header(header), m_newest(newest) {}

    platform::UniqueFd m_file;
    powerhistory::Header m_header;
    std::optional<std::int64_t> m_newest;
};
