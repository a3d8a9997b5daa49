#pragma once
// The registry operations on one open SQLite transaction of a hive file.

#include <string>

#include "platform/RegistryStore.h"

struct sqlite3;

namespace platform {

class SqliteRegTransaction : public RegTransaction {
public:
    // db null stands for a store without content (no file yet, or a fresh database): it reads
    // as empty. Write calls on a transaction that is not writable fail with StoreUnavailable.
    SqliteRegTransaction(sqlite3* db, bool writable);

    // An SQLite error happened: the transaction must be rolled back, whatever the caller says.
    bool Failed() const { return m_failed; }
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

    sqlite3* m_db;
    bool m_writable;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace platform
