#pragma once
// Another program holding a settings store locked: as a second SQLite connection of the test's
// own process (SQLite locks connections of one process against each other as it does separate
// processes; link SQLite::SQLite3), or as the sqlite3 shell, a process of its own.

#include <sqlite3.h>

#include <string>

#include "tests/support/Process.h"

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

// The sqlite3 shell holding the store in an exclusive transaction until Release or the end of
// the object, whatever this process does with its own connections meanwhile.
class StoreLockProcess {
public:
    explicit StoreLockProcess(const std::string& path) : m_shell({"sqlite3", "-bail", path}) {
        // The shell answers only once the transaction began; -bail ends it when it could not.
        m_shell.WriteLine("BEGIN EXCLUSIVE;");
        m_shell.WriteLine(".shell echo held");
        m_held = m_shell.ReadLine() == "held";
    }
    ~StoreLockProcess() { Release(); }
    StoreLockProcess(const StoreLockProcess&) = delete;
    StoreLockProcess& operator=(const StoreLockProcess&) = delete;

    bool Held() const { return m_held; }
    // The shell reads the end of its input and ends, which rolls the transaction back.
    void Release() {
        if (!m_shell.Started() || m_shell.HasEnded()) return;
        m_shell.CloseInput();
        m_shell.Wait();
        m_held = false;
    }

private:
    ChildProcess m_shell;
    bool m_held = false;
};

}  // namespace testenv
