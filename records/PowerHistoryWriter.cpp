/*
 * Lays out or continues the ring file and adds minutes to it. Attach settles where the ring
 * stands, from the header when it fits or else from the records, along with the newest minute
 * kept. Append depends on both: it checks the new minute against the newest, writes the record
 * into the next slot, then writes the header from the position held in memory. Nothing reads the
 * header back after Attach, so a second writer on the same file would work from a stale position.
 */
#include "records/PowerHistoryWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

using namespace powerhistory;

// A short write counts as a failure and is not resumed.
bool WriteAt(int fd, const std::uint8_t* bytes, std::size_t size, std::uint64_t offset) {
    return pwrite(fd, bytes, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// Widened to 64 bits before multiplying, so a large slot number cannot overflow. Slot 2 starts at
// 64 + 2 * 64 = 192.
std::uint64_t SlotOffset(std::uint32_t slot) {
    return kHeaderSize + std::uint64_t{slot} * kRecordSize;
}

// The newest record and where the ring stands after it, found from the records alone: for a
// header a crash destroyed. Slots never written fail their checksum like torn ones.
struct Scan {
    Header header;
    std::optional<std::int64_t> newest;
};

// Reads the whole ring into memory at once, about 37 MB at the default capacity. The transfer
// points live in the header alone, so they stay absent here until the next Append.
std::optional<Scan> ScanRecords(int fd, std::uint32_t capacity) {
    std::vector<std::uint8_t> records(std::size_t{capacity} * kRecordSize);
    if (pread(fd, records.data(), records.size(), kHeaderSize) !=
        static_cast<ssize_t>(records.size())) {
        return std::nullopt;
    }
    Scan scan;
    scan.header.capacity = capacity;
    std::uint32_t newestSlot = 0;
    std::uint32_t valid = 0;
    for (std::uint32_t slot = 0; slot < capacity; ++slot) {
        const auto time = DecodeSampleTime(&records[std::size_t{slot} * kRecordSize]);
        if (!time) continue;
        ++valid;
        if (!scan.newest || *time > *scan.newest) {
            scan.newest = time;
            newestSlot = slot;
        }
    }
    // With no good record the position stays at slot 0 with count 0, as in a new file.
    if (!scan.newest) return scan;
    // With capacity 5 and the newest record in slot 1, the next slot is 2. Five good records are
    // more than the two up to the newest, so the ring has wrapped and count is 5; with two good
    // ones it is 2.
    scan.header.next = (newestSlot + 1) % capacity;
    // Records past the newest one are older ones of an earlier turn of the ring.
    scan.header.count = valid > newestSlot + 1 ? capacity : newestSlot + 1;
    return scan;
}

// The newest record's time, looking back over torn slots.
std::optional<std::int64_t> NewestTime(int fd, const Header& header) {
    std::uint8_t bytes[kRecordSize];
    for (std::uint32_t back = 1; back <= header.count; ++back) {
        // Capacity is added before subtracting so that the unsigned sum cannot drop below zero:
        // next 0, capacity 5 and back 1 give slot 4.
        const std::uint32_t slot = (header.next + header.capacity - back) % header.capacity;
        if (pread(fd, bytes, kRecordSize, static_cast<off_t>(SlotOffset(slot))) !=
            static_cast<ssize_t>(kRecordSize)) {
            return std::nullopt;
        }
        if (const auto time = DecodeSampleTime(bytes)) return time;
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<PowerHistoryWriter> PowerHistoryWriter::Attach(platform::UniqueFd file,
                                                               std::uint32_t capacity,
                                                               AttachError* error) {
    AttachError ignored;
    AttachError& result = error ? *error : ignored;
    // Preset, so that the early returns below report Io unless they name another cause.
    result = AttachError::Io;
    struct stat st {};
    if (!file || capacity == 0 || fstat(file.Get(), &st) != 0) return nullptr;
    const std::uint64_t size = FileSize(capacity);

    if (st.st_size == 0) {
        Header header;
        header.capacity = capacity;
        const auto bytes = EncodeHeader(header);
        // The file gets its full size here, and later appends stay within it.
        if (ftruncate(file.Get(), static_cast<off_t>(size)) != 0 ||
            !WriteAt(file.Get(), bytes.data(), bytes.size(), 0)) {
            return nullptr;
        }
        result = AttachError::None;
        return std::unique_ptr<PowerHistoryWriter>(
            new PowerHistoryWriter(std::move(file), header, std::nullopt));
    }

    std::uint8_t headerBytes[kHeaderSize];
    // Checked before any slot is read: a file of exactly this size holds every slot the code below
    // computes.
    if (static_cast<std::uint64_t>(st.st_size) != size) {
        result = AttachError::Foreign;
        return nullptr;
    }
    if (pread(file.Get(), headerBytes, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize)) {
        return nullptr;
    }
    if (!HasMagic(headerBytes)) {
        result = AttachError::Foreign;
        return nullptr;
    }
    std::optional<Header> header = DecodeHeader(headerBytes);
    std::optional<std::int64_t> newest;
    // A header naming another capacity cannot describe a file of this size, so it is treated like
    // a lost one.
    if (header && header->capacity == capacity) {
        newest = NewestTime(file.Get(), *header);
    } else {
        const std::optional<Scan> scan = ScanRecords(file.Get(), capacity);
        if (!scan) return nullptr;
        header = scan->header;
        newest = scan->newest;
    }
    result = AttachError::None;
    return std::unique_ptr<PowerHistoryWriter>(
        new PowerHistoryWriter(std::move(file), *header, newest));
}

bool PowerHistoryWriter::Append(const PowerSample& sample, std::optional<float> lowTransfer,
                                std::optional<float> highTransfer) {
    if (m_newest && sample.minuteStart <= *m_newest) return false;
    const auto record = EncodeSample(sample);
    // A failure here leaves the position and the newest minute as they were, so the same minute
    // can be tried again in the same slot.
    if (!WriteAt(m_file.Get(), record.data(), record.size(), SlotOffset(m_header.next))) {
        return false;
    }
    m_newest = sample.minuteStart;
    // Once the ring is full, this slot is also the oldest record, the one overwritten next.
    m_header.next = (m_header.next + 1) % m_header.capacity;
    if (m_header.count < m_header.capacity) ++m_header.count;
    m_header.lowTransfer = lowTransfer;
    m_header.highTransfer = highTransfer;
    const auto header = EncodeHeader(m_header);
    // The position in memory has already moved on, so if this write fails, the header of the next
    // successful Append covers this minute too.
    return WriteAt(m_file.Get(), header.data(), header.size(), 0);
}
