#pragma once
// Another program holding a settings store locked, as a second SQLite connection of the test's
// own process: SQLite locks connections of one process against each other as it does separate
// processes. Link SQLite::SQLite3 to use it.

#include <sqlite3.h>

#include <string>

namespace testenv {

class StoreLock {
public:
    // Exclusive keeps every reader and writer out; Read only keeps writers from committing.
    enum class Kind { Exclusive, Read };

    StoreLock(const std::string& path, Kind kind) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            return;
        }
        const char* sql = kind == Kind::Exclusive ? "BEGIN EXCLUSIVE"
                                                  : "BEGIN; SELECT count(*) FROM sqlite_master;";
        m_held = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() { sqlite3_close_v2(m_db); }  // closing rolls the transaction back
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

}  // namespace testenv
