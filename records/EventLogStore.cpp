#include "records/EventLogStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/NamedMutex.h"
#include "platform/UniqueFd.h"
#include "records/EventLogSettings.h"
#include "records/EventLogStoreFile.h"

namespace {

constexpr std::uint64_t kRecordSize = EventLogRecord::kSize;
constexpr std::uint64_t kSizeCeiling = std::uint64_t{1} << 32;
constexpr std::uint64_t kReadChunk = 4096;
// Visits read this much at a time: whole records, few calls, and small enough to stay in the
// cache.
constexpr std::uint64_t kVisitChunk = 25 * kReadChunk;

// Holds the log mutex for one operation. A mutex whose holder died counts as abandoned only
// while some other process has it open; then the operation fails like a timeout (the next one
// succeeds). When nobody else has it open, this operation is the mutex's new creator and owns it.
class LogMutexHold {
public:
    LogMutexHold() : m_mutex(EventLogStore::kMutexName) {
        if (!m_mutex.IsValid()) return;
        switch (m_mutex.Wait(EventLogStore::kMutexWaitMs)) {
            case platform::WaitResult::Acquired:
                m_held = true;
                break;
            case platform::WaitResult::Abandoned:
                if (m_mutex.AlreadyExisted()) {
                    m_mutex.Release();
                } else {
                    m_held = true;
                }
                break;
            case platform::WaitResult::TimedOut:
            case platform::WaitResult::Failed:
                break;
        }
    }
    ~LogMutexHold() {
        if (m_held) m_mutex.Release();
    }
    LogMutexHold(const LogMutexHold&) = delete;
    LogMutexHold& operator=(const LogMutexHold&) = delete;
    bool Held() const { return m_held; }

private:
    platform::NamedMutex m_mutex;
    bool m_held = false;
};

EventLogStore::FileStamp StampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Anything else in the log's place (a folder, a pipe, a device) is not a log; refusing it keeps a
// misconfigured ImagePath from hanging the caller or acting on a device.
bool IsRegularFile(int fd, std::uint64_t* size = nullptr,
                   EventLogStore::FileStamp* stamp = nullptr) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    if (stamp) *stamp = StampOf(st);
    return true;
}

// The frame of every operation: the settings read, then the mutex held. The settings come first
// so that a settings store another program keeps locked never holds up the other users of the
// log while this one waits with the mutex in hand. Root's writer reads no settings: its log and
// limit are fixed.
class LogAccess {
public:
    // Where the log is: readers and a user's writer follow the settings (ImagePath, MaxSize).
    enum class Place { FromSettings, RootsOwn };
    static Place PlaceOfWriter(EventLogStore::Writer writer) {
        return writer == EventLogStore::Writer::Root ? Place::RootsOwn : Place::FromSettings;
    }

    LogAccess(const std::string& keyPath, Place place) {
        if (place == Place::RootsOwn) {
            m_path = eventlogfile::RootLogPath();
        } else {
            ReadSettings(keyPath);
        }
        if (m_path) m_hold.emplace();
    }
    // RESULT_OK, or RESULT_NO_ACCESS when ImagePath or the mutex was not obtained.
    ErrCode Result() const {
        return m_path && m_hold && m_hold->Held() ? RESULT_OK : RESULT_NO_ACCESS;
    }
    const std::string& Path() const { return *m_path; }
    // The largest size of the log, in bytes.
    std::uint64_t Limit() const { return std::uint64_t{m_maxSizeKiB} * 1024; }

    // Opens the existing log for reading: RESULT_NO_FILE when there is none, RESULT_UNSET when
    // it exists but cannot be opened, or Result() when the frame itself failed.
    ErrCode OpenForReading(platform::UniqueFd* file, std::uint64_t* size,
                           EventLogStore::FileStamp* stamp = nullptr) const {
        if (Result() != RESULT_OK) return Result();
        // ImagePath may name anything, and opening a device can act on it (a watchdog starts
        // counting, a tape rewinds): what is there is looked at through a descriptor that opens
        // nothing, and only a regular file is then opened, that very file.
        const platform::UniqueFd place(::open(m_path->c_str(), O_PATH | O_CLOEXEC));
        if (!place.IsOpen()) return errno == ENOENT ? RESULT_NO_FILE : RESULT_UNSET;
        if (!IsRegularFile(place.Get())) return RESULT_UNSET;
        const std::string reopen = "/proc/self/fd/" + std::to_string(place.Get());
        file->Reset(::open(reopen.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!file->IsOpen() || !IsRegularFile(file->Get(), size, stamp)) return RESULT_UNSET;
        ::posix_fadvise(file->Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        return RESULT_OK;
    }

private:
    void ReadSettings(const std::string& keyPath) {
        EventLogSettings read = EventLogSettings::Read(keyPath);
        m_path = std::move(read.path);
        m_maxSizeKiB = read.maxSizeKiB;
    }

    std::optional<std::string> m_path;
    std::uint32_t m_maxSizeKiB = EventLogSettings::kDefaultMaxSizeKiB;
    std::optional<LogMutexHold> m_hold;
};

// Reads from offset on in chunks of chunkSize until one comes back short, never past capacity.
// False only when the very first chunk fails.
bool ReadBounded(int fd, std::uint64_t offset, std::uint64_t chunkSize, std::uint8_t* buffer,
                 std::uint64_t capacity, std::uint64_t* bytesRead) {
    std::uint64_t done = 0;
    bool anyChunk = false;
    while (done < capacity) {
        const std::uint64_t want = std::min(chunkSize, capacity - done);
        const ssize_t got = ::pread(fd, buffer + done, want, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        anyChunk = true;
        done += static_cast<std::uint64_t>(got);
        if (static_cast<std::uint64_t>(got) < want) break;
    }
    *bytesRead = done;
    return anyChunk || capacity == 0;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}

// Writes one record at the end; a write that fails is undone so that no partial record stays.
ErrCode WriteRecordAt(int fd, const std::uint8_t* bytes, std::uint64_t end) {
    if (WriteAll(fd, bytes, kRecordSize, end)) return RESULT_OK;
    [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(end));
    return RESULT_UNSET;
}

void CutToZero(int fd) {
    ::fdatasync(fd);
    if (::ftruncate(fd, 0) == 0) ::fdatasync(fd);
}

// Drops the older half of the log so that the next record fits, keeping whole records. Returns
// the size after it; when the file cannot be mapped it stays as it is and the record goes on top.
std::uint64_t MakeRoom(int fd, std::uint64_t size, std::uint64_t limit) {
    const std::uint64_t half = size / 2;
    const std::uint64_t kept = size - half;
    if (kept + kRecordSize > limit) {
        CutToZero(fd);
        return 0;
    }
    const std::uint64_t drop = (half / kRecordSize + 1) * kRecordSize;
    void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return size;
    auto* bytes = static_cast<std::uint8_t*>(map);
    std::memmove(bytes, bytes + drop, size - drop);
    // The moved records must be on disk before the cut, or a crash could keep the oldest half.
    ::msync(map, size, MS_SYNC);
    ::munmap(map, size);
    if (::ftruncate(fd, static_cast<off_t>(size - drop)) != 0) return size;
    return size - drop;
}

}  // namespace

EventLogStore::Writer EventLogStore::WriterOfThisProcess() {
    return ::geteuid() == 0 ? Writer::Root : Writer::User;
}

EventLogStore::EventLogStore(const std::string& keyPath, Writer writer)
    : m_keyPath(keyPath.substr(0, 259)), m_writer(writer) {}

ErrCode EventLogStore::Append(const EventLogRecord& record) {
    LogAccess log(m_keyPath, LogAccess::PlaceOfWriter(m_writer));
    if (log.Result() != RESULT_OK) return log.Result();
    const std::uint64_t limit = log.Limit();
    const auto bytes = record.Encode();
    const platform::UniqueFd file = m_writer == Writer::Root
                                        ? eventlogfile::OpenRootLog()
                                        : eventlogfile::OpenUserLog(log.Path());
    std::uint64_t size = 0;
    if (!file.IsOpen() || !IsRegularFile(file.Get(), &size)) return RESULT_UNSET;
    while (size >= kSizeCeiling) {
        CutToZero(file.Get());
        if (!IsRegularFile(file.Get(), &size)) return RESULT_UNSET;
    }
    // A record torn by a crashed writer would shift every later record; it is dropped first.
    if (size % kRecordSize != 0) {
        size -= size % kRecordSize;
        if (::ftruncate(file.Get(), static_cast<off_t>(size)) != 0) return RESULT_UNSET;
    }
    if (size > limit || limit - size < kRecordSize) size = MakeRoom(file.Get(), size, limit);
    return WriteRecordAt(file.Get(), bytes.data(), size);
}

ErrCode EventLogStore::Clear() {
    LogAccess log(m_keyPath, LogAccess::PlaceOfWriter(m_writer));
    if (log.Result() != RESULT_OK) return log.Result();
    const bool removed = m_writer == Writer::Root ? eventlogfile::RemoveRootLog()
                                                  : eventlogfile::RemoveUserLog(log.Path());
    return removed ? RESULT_OK : RESULT_UNSET;
}

ErrCode EventLogStore::GetSize(std::uint64_t* size) {
    platform::UniqueFd file;
    return LogAccess(m_keyPath, LogAccess::Place::FromSettings).OpenForReading(&file, size);
}

ErrCode EventLogStore::Read(std::uint8_t* buffer, std::uint64_t capacity,
                            std::uint64_t* bytesRead) {
    *bytesRead = 0;
    LogAccess log(m_keyPath, LogAccess::Place::FromSettings);
    platform::UniqueFd file;
    std::uint64_t size = 0;
    if (const ErrCode opened = log.OpenForReading(&file, &size); opened != RESULT_OK) {
        return opened;
    }
    return ReadBounded(file.Get(), 0, kReadChunk, buffer, capacity, bytesRead) ? RESULT_OK
                                                                               : RESULT_UNSET;
}

std::optional<EventLogStore::FileStamp> EventLogStore::CurrentStamp() {
    const std::optional<std::string> path = EventLogSettings::ReadPath(m_keyPath);
    struct stat st {};
    if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return StampOf(st);
}

ErrCode EventLogStore::VisitRecordBytes(const RecordBytesVisitor& visit, FileStamp* readStamp) {
    LogAccess log(m_keyPath, LogAccess::Place::FromSettings);
    platform::UniqueFd file;
    std::uint64_t size = 0;
    if (const ErrCode opened = log.OpenForReading(&file, &size, readStamp); opened != RESULT_OK) {
        return opened;
    }
    // Whole records only, and no more than the file held when the reading began.
    const std::uint64_t capacity = size / kRecordSize * kRecordSize;
    std::vector<std::uint8_t> chunk(std::min(kVisitChunk, capacity));
    std::uint64_t offset = 0;
    while (offset < capacity) {
        std::uint64_t got = 0;
        const std::uint64_t want = std::min<std::uint64_t>(kVisitChunk, capacity - offset);
        if (!ReadBounded(file.Get(), offset, want, chunk.data(), want, &got)) {
            if (offset == 0) return RESULT_UNSET;
            break;
        }
        const std::uint64_t count = got / kRecordSize;
        visit(chunk.data(), static_cast<std::size_t>(count));
        offset += count * kRecordSize;
        if (got < want) break;
    }
    return RESULT_OK;
}

ErrCode EventLogStore::VisitRecords(const RecordVisitor& visit) {
    std::vector<EventLogRecord> batch;
    return VisitRecordBytes([&](const std::uint8_t* bytes, std::size_t count) {
        if (batch.size() < count) batch.resize(count);
        EventLogRecord::DecodeAll(bytes, count, batch.data());
        visit(batch.data(), count);
    });
}

ErrCode EventLogStore::ReadRecords(std::vector<EventLogRecord>* records) {
    records->clear();
    return VisitRecords([records](const EventLogRecord* batch, std::size_t count) {
        records->insert(records->end(), batch, batch + count);
    });
}

ErrCode EventLogStore::CountEvents(std::uint32_t code, const EventTime* start, int* count) {
    int found = 0;
    const ErrCode result = VisitRecords([&](const EventLogRecord* records, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (records[i].code == code && (!start || IsAtOrAfter(records[i].time, *start))) {
                ++found;
            }
        }
    });
    if (result == RESULT_OK) *count += found;
    return result;
}

ErrCode EventLogStore::FindLatest(std::uint32_t code, const EventTime& start,
                                  std::optional<EventLogRecord>* found) {
    std::optional<EventLogRecord> newest;
    const ErrCode result = VisitRecords([&](const EventLogRecord* records, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (records[i].code == code) newest = records[i];
        }
    });
    *found = newest && IsAtOrAfter(newest->time, start) ? newest : std::nullopt;
    return result;
}

bool EventLogStore::IsProblemOpen() {
    bool open = false;
    VisitRecords([&open](const EventLogRecord* records, std::size_t n) {
        if (n > 0) open = IsProblemStart(records[n - 1].code);
    });
    return open;
}
