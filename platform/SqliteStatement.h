#pragma once
// Private to RegistryStore: one prepared SQLite statement, finalised with the object, or one
// borrowed from a connection's cache and reset for its next user instead. Binds and columns are
// 1- and 0-based as in SQLite.

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStatementCache;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    // The cache's statement for sql; one of its own when the cache's is in use.
    SqliteStatement(SqliteStatementCache& cache, sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Prepared() const { return m_stmt != nullptr; }

    SqliteStatement& Bind(int index, const std::string& text);
    SqliteStatement& Bind(int index, const std::vector<std::uint8_t>& bytes);
    SqliteStatement& Bind(int index, std::int64_t number);

    // The SQLite result code of one step: SQLITE_ROW, SQLITE_DONE or an error.
    int Step();

    std::string Text(int column) const;
    std::vector<std::uint8_t> Bytes(int column) const;
    std::int64_t Int(int column) const;

private:
    void PrepareOwn(sqlite3* db, const char* sql);

    sqlite3_stmt* m_stmt = nullptr;
    bool m_borrowed = false;  // the cache's: reset, not finalised
    bool m_bindFailed = false;
};

}  // namespace platform
