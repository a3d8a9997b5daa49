#pragma once
// Private to RegistryStore: the statements one connection has compiled, kept for the
// connection's life. A poll reads a handful of values through the same few statements, and
// compiling them again for every value costs more than the read.

#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStatementCache {
public:
    SqliteStatementCache() = default;
    ~SqliteStatementCache();
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    // The statement for sql on db, compiled at the first request; nullptr when it does not
    // compile or when the one kept is still being stepped by another user (who resets it when
    // done).
    sqlite3_stmt* Find(sqlite3* db, const std::string& sql);
    // Finalises every statement: the connection cannot close while one is left.
    void Clear();

private:
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

}  // namespace platform
