#pragma once
// Private to RegistryStore: the connection to one hive file. It opens the file lazily, never
// creates it for a read, and never writes to a file that does not already hold this store's
// schema (or nothing at all). The connection stays open across calls and is opened afresh when
// the file at the path has been replaced or removed.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/RegistryStore.h"
#include "platform/SqliteStatementCache.h"

struct sqlite3;

namespace platform {

class SqliteHive : public std::enable_shared_from_this<SqliteHive> {
public:
    enum class Mode { Read, Write };

    // Whether the file may be changed by others than the caller allows for.
    enum class Trust {
        Owned,
        // Root reading a store that others may change (the machine store in its
        // group-writable folder): the file is only read, opened without following a link and
        // only when it is a regular file, with SQLite's defensive mode on and the schema's
        // functions untrusted; an unfinished change (a hot journal) is not rolled back but
        // reads as Busy; every write fails.
        RootReadsUntrusted,
    };

    // This thread's connection to the file at path, opened for the first call on it. A
    // connection that is in use further up this thread's stack is not handed out again.
    // folderMode is used for folders made when the first write creates the file.
    static std::shared_ptr<SqliteHive> ForThisThread(const std::string& path, mode_t folderMode,
                                                     Trust trust);

    SqliteHive(std::string path, mode_t folderMode, Trust trust);
    ~SqliteHive();
    SqliteHive(const SqliteHive&) = delete;
    SqliteHive& operator=(const SqliteHive&) = delete;

    const std::string& Path() const { return m_path; }

    // One transaction: a snapshot for Read, BEGIN IMMEDIATE for Write (retried while another
    // process holds the file, as wait allows). fn returning false rolls back and gives
    // RolledBack.
    RegResult Run(Mode mode, RegWait wait, const std::function<bool(RegTransaction&)>& fn);

    // One write transaction over this hive and the one at other's path, attached to this
    // connection only for the call: both commit together or neither does.
    RegResult RunTogether(
        const SqliteHive& other,
        const std::function<bool(RegTransaction& mine, RegTransaction& theirs)>& fn);

    const std::string& LastError() const { return m_error; }

    // Between these, the reads of this thread share one read transaction per connection, begun
    // at the first read of each and ended by EndSharedReads or by a write of this thread (which
    // would otherwise wait on its own read). Pairs nest.
    static void BeginSharedReads();
    static void EndSharedReads();
    // Ends this thread's shared reads and lets none begin until ResumeSharedReads, which is given
    // what this returned; reads in between run as they would outside any shared reads.
    static int PauseSharedReads();
    static void ResumeSharedReads(int depth);
    // The trust of the file at path for a read: decided by decide outside shared reads, and once
    // per file for all the reads of this thread while they are shared (who owns the folders on
    // the way changes rarely, and a change shows with the next shared reads).
    static Trust TrustForRead(const std::string& path, const std::function<Trust()>& decide);

private:
    enum class Content { Ours, Empty, Foreign };

    // A read inside the thread's shared read transaction of this connection.
    RegResult RunShared(RegWait wait, const std::function<bool(RegTransaction&)>& fn);
    RegResult BeginShared(RegWait wait);
    void EndShared();
    // Ends the shared read transaction of every connection of this thread.
    static void EndHeldReads();
    RegResult Open(Mode mode, bool* missing);
    // Whether the file may be opened: a regular file, or missing (*missing; a write then makes
    // its folders).
    RegResult CheckFile(const std::string& filePath, mode_t folderMode, Mode mode, bool* missing);
    bool HardenUntrusted();
    void CloseIfReplaced();
    void Close();
    void ApplyWait(RegWait wait);
    RegResult Begin(Mode mode);
    // Checks what the database schema ("main" or an attached one) holds and, for a write,
    // creates the store in an empty one. filePath names it in messages.
    RegResult Prepare(const std::string& schema, const std::string& filePath, Mode mode,
                      bool* empty);
    RegResult CheckContent(const std::string& schema, Content* content);
    RegResult CreateSchema(const std::string& schema);
    RegResult Commit();
    void RollbackIfOpen();
    RegResult Unavailable(const std::string& why, const std::string& filePath = {});
    RegResult UnavailableFromDb(const std::string& doing, const std::string& filePath = {});
    RegResult FromTransactionError(bool busy, const std::string& error);
    // Runs sql, retrying while the database is busy, up to the wait's limit.
    int ExecWithRetry(const char* sql);

    std::string m_path;
    mode_t m_folderMode;
    Trust m_trust;
    sqlite3* m_db = nullptr;
    SqliteStatementCache m_statements;  // compiled on m_db, finalised before it closes
    dev_t m_device = 0;                 // the file the connection has open
    ino_t m_inode = 0;
    bool m_schemaSeen = false;
    bool m_lastBusy = false;     // the last call met a busy store
    bool m_shared = false;       // a shared read transaction is open (or the file was missing)
    bool m_sharedEmpty = false;  // what it reads holds no store
    RegWait m_wait = RegWait::Full;
    int m_busyTimeoutMs = -1;  // as last given to SQLite
    std::string m_error;
};

}  // namespace platform
