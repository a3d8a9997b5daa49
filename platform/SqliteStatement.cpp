/*
 * Takes one SQLite statement through its life: compile or borrow, bind, step, read columns, then
 * finalise or reset. A failed compile or bind is not reported where it happens; it is remembered
 * and makes Step return SQLITE_ERROR, so binds can be chained and Step's result is the one to
 * check. The column readers are for use after a step that gave SQLITE_ROW.
 */
#include "platform/SqliteStatement.h"

#include <sqlite3.h>

#include "platform/SqliteStatementCache.h"

namespace platform {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) { PrepareOwn(db, sql); }

// m_stmt must stay declared before m_borrowed, which is initialised from it.
SqliteStatement::SqliteStatement(SqliteStatementCache& cache, sqlite3* db, const std::string& sql)
    : m_stmt(cache.Find(db, sql)), m_borrowed(m_stmt != nullptr) {
    if (!m_borrowed) PrepareOwn(db, sql.c_str());
}

void SqliteStatement::PrepareOwn(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    if (!m_borrowed) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // Reset ends the statement's read of the file; the bindings go so that no caller's text is
    // kept.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be passed.
SqliteStatement& SqliteStatement::Bind(int index, const std::string& text) {
    if (m_stmt && sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT) != SQLITE_OK) {
        m_bindFailed = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::vector<std::uint8_t>& bytes) {
    if (!m_stmt) return *this;
    // A null pointer would bind SQL NULL; an empty value must stay an empty blob.
    const int rc = bytes.empty()
                       ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                       : sqlite3_bind_blob(m_stmt, index, bytes.data(),
                                           static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) m_bindFailed = true;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t number) {
    if (m_stmt && sqlite3_bind_int64(m_stmt, index, number) != SQLITE_OK) m_bindFailed = true;
    return *this;
}

int SqliteStatement::Step() {
    if (!m_stmt || m_bindFailed) return SQLITE_ERROR;
    return sqlite3_step(m_stmt);
}

std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(m_stmt, column);
    // The size is asked for after the text, since fetching the text may convert the value and
    // change its length.
    const int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

std::vector<std::uint8_t> SqliteStatement::Bytes(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    // SQLite gives a null pointer for an empty blob, so it reads back as the empty vector that was
    // bound.
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

}  // namespace platform
