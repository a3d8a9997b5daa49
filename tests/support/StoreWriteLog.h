#pragma once
// Notes, in order, the names of the values written into a settings store file from the moment
// it is made on: triggers inside the file itself, so that writes of every connection and process
// are seen. The store must exist already (a value written once makes it). Link SQLite::SQLite3.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace testenv {

class StoreWriteLog {
public:
    explicit StoreWriteLog(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            return;
        }
        m_ready = sqlite3_exec(m_db,
                               "CREATE TABLE IF NOT EXISTS test_write_log("
                               "  seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
                               "DELETE FROM test_write_log;"
                               "CREATE TRIGGER IF NOT EXISTS test_log_insert AFTER INSERT ON "
                               "  reg_values BEGIN INSERT INTO test_write_log(name) "
                               "  VALUES(new.name); END;"
                               "CREATE TRIGGER IF NOT EXISTS test_log_update AFTER UPDATE ON "
                               "  reg_values BEGIN INSERT INTO test_write_log(name) "
                               "  VALUES(new.name); END;",
                               nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreWriteLog() { sqlite3_close_v2(m_db); }
    StoreWriteLog(const StoreWriteLog&) = delete;
    StoreWriteLog& operator=(const StoreWriteLog&) = delete;

    bool Ready() const { return m_ready; }

    // The names written since the log was made or last taken, oldest first; the log starts anew.
    std::vector<std::string> Take() {
        std::vector<std::string> names;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM test_write_log ORDER BY seq", -1, &statement,
                               nullptr) != SQLITE_OK) {
            return names;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        sqlite3_exec(m_db, "DELETE FROM test_write_log", nullptr, nullptr, nullptr);
        return names;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_ready = false;
};

}  // namespace testenv
