#include "records/PowerHistoryReader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/UniqueFd.h"

using namespace powerhistory;

PowerHistoryReader::~PowerHistoryReader() { Unmap(); }

PowerHistoryReader::PowerHistoryReader(PowerHistoryReader&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

PowerHistoryReader& PowerHistoryReader::operator=(PowerHistoryReader&& other) noexcept {
    if (this != &other) {
        Unmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void PowerHistoryReader::Unmap() {
    if (m_data) munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

bool PowerHistoryReader::Open(const std::string& path) {
    Unmap();
    const platform::UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!file || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) < kHeaderSize) {
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, file.Get(), 0);
    if (data == MAP_FAILED) return false;
    m_data = static_cast<const std::uint8_t*>(data);
    m_size = size;
    const std::optional<Header> header = CurrentHeader();
    // A file of another size is no history of ours (and reading past its end would fault).
    if (!HasMagic(m_data) || (header && FileSize(header->capacity) != m_size)) {
        Unmap();
        return false;
    }
    return true;
}

std::optional<Header> PowerHistoryReader::CurrentHeader() const {
    if (!m_data) return std::nullopt;
    std::optional<Header> header = DecodeHeader(m_data);
    if (header && FileSize(header->capacity) != m_size) return std::nullopt;
    return header;
}

// The record at `index` in time order, counting from the oldest.
const std::uint8_t* PowerHistoryReader::Slot(const Header& header, std::uint32_t first,
                                             std::uint32_t index) const {
    const std::uint32_t slot = (first + index) % header.capacity;
    return m_data + kHeaderSize + std::size_t{slot} * kRecordSize;
}

void PowerHistoryReader::Visit(std::int64_t from, std::int64_t to,
                               const SampleVisitor& visit) const {
    const std::optional<Header> header = CurrentHeader();
    if (!header || header->count == 0 || from >= to) return;
    const std::uint32_t first = header->count == header->capacity ? header->next : 0;
    const std::uint32_t count = header->count;
    const auto timeAt = [&](std::uint32_t index) {
        return DecodeSampleTime(Slot(*header, first, index));
    };

    // A writer stopped between a record and the header leaves its newest minute in the slot
    // the header still calls the oldest: out of order, so left out.
    std::uint32_t lo = 0;
    if (count > 1) {
        const auto oldest = timeAt(0), newest = timeAt(count - 1);
        if (oldest && newest && *oldest >= *newest) lo = 1;
    }
    // The first record at or after `from`; torn records carry no time, so each probe moves on
    // to the next good one.
    std::uint32_t hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        std::uint32_t probe = mid;
        std::optional<std::int64_t> time;
        while (probe < hi && !(time = timeAt(probe))) ++probe;
        if (!time) {
            hi = mid;
        } else if (*time < from) {
            lo = probe + 1;
        } else {
            hi = mid;
        }
    }
    for (std::uint32_t index = lo; index < count; ++index) {
        const std::optional<PowerSample> sample = DecodeSample(Slot(*header, first, index));
        if (!sample) continue;
        if (sample->minuteStart >= to) break;
        if (sample->minuteStart >= from) visit(*sample);
    }
}

std::vector<PowerSample> PowerHistoryReader::Samples(std::int64_t from, std::int64_t to) const {
    std::vector<PowerSample> samples;
    Visit(from, to, [&](const PowerSample& sample) { samples.push_back(sample); });
    return samples;
}
