#pragma once
// The event log file, shared with the writer outside the program. Every operation finds the file
// through the registry (ImagePath, MaxSize, read before the mutex is taken), holds the log mutex
// for its own duration only, and answers with an ErrCode: RESULT_OK, RESULT_NO_FILE (no log
// file), RESULT_NO_ACCESS (mutex not obtained or ImagePath unreadable) or RESULT_UNSET (file
// present but not openable, or nothing to delete).
// The one exception is root's writer (see Writer), whose log and limit are fixed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devgate/Devgate.h"
#include "records/EventLogRecord.h"

class EventLogStore {
public:
    // Machine-wide: root's service appends the log from outside every logon session, and any
    // user may take it (platform/NamedMutex.h tells where it lives and who may use it).
    static constexpr const char* kMutexName = "Global\\QEL_MERO_EVENTLOG_MUTEX";
    static constexpr std::int64_t kMutexWaitMs = 1000;

    // Who appends and clears. The administrators' group may change the settings, so root never
    // lets them choose the file it writes or how much of it it drops: root appends only to
    // /var/lib/velunder/eventlog.dat (below the system root) with the built-in 16 KiB limit, in a
    // folder only root may change. ImagePath and MaxSize steer every other writer and all
    // readers.
    enum class Writer { User, Root };
    // Root when the process runs with root's effective user id.
    static Writer WriterOfThisProcess();

    // keyPath is the Eventlogging key under HKEY_LOCAL_MACHINE (at most 259 characters kept).
    explicit EventLogStore(const std::string& keyPath, Writer writer = WriterOfThisProcess());

    // Tells one state of the log file from another without reading it: every write changes the
    // size or the modification time, and a file put in the log's place has another inode.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // The stamp of the file ImagePath names now, taken without the mutex; nullopt when there is
    // no such file or ImagePath cannot be read.
    std::optional<FileStamp> CurrentStamp();

    // Appends one record, first making room when the file would outgrow MaxSize KiB: the older
    // half (rounded up to a whole record, plus one record when already whole) is dropped, or
    // the whole file when even the newer half is too large. A file of 4 GiB or more is emptied.
    ErrCode Append(const EventLogRecord& record);
    // RESULT_OK when the file existed and was deleted, else RESULT_UNSET. Only a regular file is
    // deleted, and only the one checked: never what a link at the name points to.
    ErrCode Clear();
    ErrCode GetSize(std::uint64_t* size);
    // Reads the file from its start, never more than capacity bytes.
    ErrCode Read(std::uint8_t* buffer, std::uint64_t capacity, std::uint64_t* bytesRead);

    // Hands the file's whole records, oldest first and in batches, to visit, all under one hold
    // of the mutex: one consistent reading, however many figures the visitor draws from it.
    // The bytes form gives them as stored (count records of EventLogRecord::kSize bytes).
    using RecordVisitor = std::function<void(const EventLogRecord* records, std::size_t count)>;
    using RecordBytesVisitor = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
    ErrCode VisitRecords(const RecordVisitor& visit);
    // With readStamp, also the stamp of the file as it was read.
    ErrCode VisitRecordBytes(const RecordBytesVisitor& visit, FileStamp* readStamp = nullptr);
    // A copy of every whole record.
    ErrCode ReadRecords(std::vector<EventLogRecord>* records);

    // Adds the records with this code (and, with a start, a time at or after it) to *count;
    // *count is left alone when the log cannot be read.
    ErrCode CountEvents(std::uint32_t code, const EventTime* start, int* count);
    // The newest record with this code, if its time is at or after start; nullopt otherwise.
    ErrCode FindLatest(std::uint32_t code, const EventTime& start,
                       std::optional<EventLogRecord>* found);
    // The newest record is the start of a problem.
    bool IsProblemOpen();

private:
    std::string m_keyPath;
    Writer m_writer;
};
