#pragma once
// Private to RegistryStore: the registry operations on one open SQLite transaction of a hive file.

#include <string>

#include "platform/RegistryStore.h"
#include "platform/SqliteStatement.h"

struct sqlite3;

namespace platform {

class SqliteStatementCache;

class SqliteRegTransaction : public RegTransaction {
public:
    // db null stands for a store without content (no file yet, or a fresh database): it reads
    // as empty. Write calls on a transaction that is not writable fail with StoreUnavailable.
    // schema names the database of the connection that holds the hive ("main" or an attached
    // one). statements holds what the connection has compiled; it may be null with db.
    SqliteRegTransaction(sqlite3* db, SqliteStatementCache* statements, bool writable,
                         std::string schema = "main");

    // An SQLite error happened: the transaction must be rolled back, whatever the caller says.
    bool Failed() const { return m_failed; }
    // The error was another program's lock, or its unfinished change.
    bool Busy() const { return m_busy; }
    const std::string& Error() const { return m_error; }

    bool KeyExists(const std::string& key) override;
    RegResult CreateKey(const std::string& key, bool* created) override;
    RegResult GetValue(const std::string& key, const std::string& name, RegValue* out) override;
    RegResult SetValue(const std::string& key, const std::string& name,
                       const RegValue& value) override;
    RegResult DeleteValue(const std::string& key, const std::string& name) override;
    RegResult DeleteKey(const std::string& key) override;
    RegResult ListValues(const std::string& key, std::vector<RegNamedValue>* out) override;
    RegResult ListSubkeys(const std::string& key, std::vector<std::string>* out) override;

private:
    // Ok when the key (by its folded path) exists, NotFound when not.
    RegResult FindKey(const std::string& fold);
    RegResult Fail(const std::string& what);
    bool CanWrite();
    // The connection's statement for sql with every "{}" replaced by this transaction's schema
    // name.
    SqliteStatement Statement(const char* sql);

    sqlite3* m_db;
    SqliteStatementCache* m_statements;
    bool m_writable;
    std::string m_schema;
    bool m_failed = false;
    bool m_busy = false;
    std::string m_error;
};

}  // namespace platform
