/*
 * Maps SQL text to compiled statements for one connection; Find compiles on a miss, and Clear,
 * also run by the destructor, finalises them all.
 */
#include "platform/SqliteStatementCache.h"

#include <sqlite3.h>

namespace platform {

SqliteStatementCache::~SqliteStatementCache() { Clear(); }

sqlite3_stmt* SqliteStatementCache::Find(sqlite3* db, const std::string& sql) {
    // The connection is not part of the lookup, so Clear must come before the cache serves another
    // one.
    const auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        return sqlite3_stmt_busy(found->second) ? nullptr : found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.emplace(sql, statement);
    return statement;
}

void SqliteStatementCache::Clear() {
    for (const auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    m_statements.clear();
}

}  // namespace platform
