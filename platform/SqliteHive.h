#pragma once
// The connection to one hive file. It opens the file lazily, never creates it for a read, and
// never writes to a file that does not already hold this store's schema (or nothing at all).

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/RegistryStore.h"

struct sqlite3;

namespace platform {

class SqliteHive {
public:
    enum class Mode { Read, Write };

    // folderMode is used for folders made when the first write creates the file.
    SqliteHive(std::string path, mode_t folderMode);
    ~SqliteHive();
    SqliteHive(const SqliteHive&) = delete;
    SqliteHive& operator=(const SqliteHive&) = delete;

    // One transaction: a snapshot for Read, BEGIN IMMEDIATE for Write (retried while another
    // process holds the file). fn returning false rolls back and gives RolledBack.
    RegResult Run(Mode mode, const std::function<bool(RegTransaction&)>& fn);

    bool FileMissing() const;
    const std::string& LastError() const { return m_error; }

private:
    enum class Content { Ours, Empty, Foreign };

    RegResult Open(Mode mode, bool* missing);
    RegResult Begin(Mode mode);
    RegResult CheckContent(Content* content);
    RegResult CreateSchema();
    RegResult Commit();
    void RollbackIfOpen();
    RegResult Unavailable(const std::string& why);
    RegResult UnavailableFromDb(const std::string& doing);
    // Runs sql, retrying while the database is busy, up to the lock wait limit.
    int ExecWithRetry(const char* sql);

    std::string m_path;
    mode_t m_folderMode;
    sqlite3* m_db = nullptr;
    bool m_schemaSeen = false;
    std::string m_error;
};

}  // namespace platform
