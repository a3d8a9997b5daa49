/*
 * Carries out registry operations as SQL on two tables, reg_keys and reg_values, whose rows are
 * found by the folded path of a key. Each operation parses the path first, then checks for write
 * access or an absent database, and then runs statements taken through the connection's cache.
 * SQLite errors go through Fail, which keeps the text and the busy verdict for the owner of the
 * transaction. Nothing here begins, commits or rolls back, so a change made of several statements
 * is whole only if the owner rolls back once Failed() is true.
 */
#include "platform/SqliteRegTransaction.h"

#include <sqlite3.h>

#include <optional>

#include "platform/RegKeyPath.h"

namespace platform {

namespace {

struct ParsedKey {
    std::vector<std::string> components;
    std::string fold;
    bool IsRoot() const { return components.empty(); }
};

// The root is a valid path without components; nullopt means that Split refused the key. The fold
// is made before the components are moved away.
std::optional<ParsedKey> Parse(const std::string& key) {
    auto components = RegKeyPath::Split(key);
    if (!components) return std::nullopt;
    std::string fold = RegKeyPath::Fold(RegKeyPath::Join(*components));
    return ParsedKey{std::move(*components), std::move(fold)};
}

// Every descendant's folded path lies in [fold + "\", fold + "]"), since ']' follows '\'.
std::string DescendantsFrom(const std::string& fold) { return fold + '\\'; }
std::string DescendantsTo(const std::string& fold) { return fold + ']'; }

}  // namespace

SqliteRegTransaction::SqliteRegTransaction(sqlite3* db, SqliteStatementCache* statements,
                                           bool writable, std::string schema)
    : m_db(db), m_statements(statements), m_writable(writable), m_schema(std::move(schema)) {}

SqliteStatement SqliteRegTransaction::Statement(const char* sql) {
    std::string text = sql;
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
        text.replace(at, 2, m_schema);
    }
    return SqliteStatement(*m_statements, m_db, text);
}

RegResult SqliteRegTransaction::Fail(const std::string& what) {
    m_failed = true;
    // Must run before anything else uses the connection, since SQLite keeps only its latest error.
    // The low byte is the primary code, so SQLITE_BUSY_SNAPSHOT (517) counts as 5, busy;
    // SQLITE_READONLY_ROLLBACK (776) would shrink to plain read-only (8) and is therefore compared
    // whole.
    const int rc = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_OK;
    // A change cut short that this reader may not roll back leaves the values in between, as
    // another program's lock would.
    m_busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ||
             rc == SQLITE_READONLY_ROLLBACK;
    m_error = what + ": " + (m_db ? sqlite3_errmsg(m_db) : "no database");
    return RegResult::StoreUnavailable;
}

// A refused write marks the transaction as failed too, so the owner has to roll back even if the
// caller ignores the result.
bool SqliteRegTransaction::CanWrite() {
    if (m_writable && m_db) return true;
    m_failed = true;
    m_error = "write in a read-only transaction";
    return false;
}

RegResult SqliteRegTransaction::FindKey(const std::string& fold) {
    SqliteStatement find = Statement("SELECT 1 FROM {}.reg_keys WHERE fold = ?1");
    switch (find.Bind(1, fold).Step()) {
        case SQLITE_ROW:
            return RegResult::Ok;
        case SQLITE_DONE:
            return RegResult::NotFound;
        default:
            return Fail("looking up a key");
    }
}

// False also covers a malformed key and a failed lookup; Failed() tells the latter apart. The root
// exists even without a database.
bool SqliteRegTransaction::KeyExists(const std::string& key) {
    const auto parsed = Parse(key);
    if (!parsed) return false;
    if (parsed->IsRoot()) return true;
    return m_db && FindKey(parsed->fold) == RegResult::Ok;
}

// Inserts a row for each level from the top down, leaving existing ones with the name they had.
// For A\B\C with A present, B and C are added; created then reports on C alone, the last level.
RegResult SqliteRegTransaction::CreateKey(const std::string& key, bool* created) {
    if (created) *created = false;
    const auto parsed = Parse(key);
    if (!parsed || parsed->IsRoot()) return RegResult::InvalidArgument;
    if (!CanWrite()) return RegResult::StoreUnavailable;
    std::string parent;
    bool inserted = false;
    for (const auto& component : parsed->components) {
        // Built level by level, this must equal the fold Parse makes of the whole path, or later
        // lookups would miss the row.
        std::string fold = parent.empty() ? RegKeyPath::Fold(component)
                                          : parent + '\\' + RegKeyPath::Fold(component);
        SqliteStatement insert = Statement(
            "INSERT INTO {}.reg_keys(fold, parent, name) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(fold) DO NOTHING");
        if (insert.Bind(1, fold).Bind(2, parent).Bind(3, component).Step() != SQLITE_DONE) {
            return Fail("creating a key");
        }
        inserted = sqlite3_changes(m_db) > 0;
        parent = std::move(fold);
    }
    if (created) *created = inserted;
    return RegResult::Ok;
}

RegResult SqliteRegTransaction::GetValue(const std::string& key, const std::string& name,
                                         RegValue* out) {
    const auto parsed = Parse(key);
    if (!parsed || !RegKeyPath::IsValidValueName(name) || !out) return RegResult::InvalidArgument;
    // The root holds no values, and a store without content has none to find; out is left
    // untouched unless a row is found.
    if (!m_db || parsed->IsRoot()) return RegResult::NotFound;
    SqliteStatement select =
        Statement("SELECT type, data FROM {}.reg_values WHERE key = ?1 AND fold = ?2");
    switch (select.Bind(1, parsed->fold).Bind(2, RegKeyPath::Fold(name)).Step()) {
        case SQLITE_ROW:
            out->type = static_cast<RegType>(select.Int(0));
            out->data = select.Bytes(1);
            return RegResult::Ok;
        case SQLITE_DONE:
            return RegResult::NotFound;
        default:
            return Fail("reading a value");
    }
}

RegResult SqliteRegTransaction::SetValue(const std::string& key, const std::string& name,
                                         const RegValue& value) {
    const auto parsed = Parse(key);
    if (!parsed || parsed->IsRoot() || !RegKeyPath::IsValidValueName(name)) {
        return RegResult::InvalidArgument;
    }
    // Makes the missing keys on the way, and is also where a read-only transaction is turned down,
    // so CanWrite is not asked again.
    const RegResult created = CreateKey(key, nullptr);
    if (created != RegResult::Ok) return created;
    // An existing value keeps the case of its name, as the registry does.
    SqliteStatement upsert = Statement(
        "INSERT INTO {}.reg_values(key, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.Bind(1, parsed->fold).Bind(2, RegKeyPath::Fold(name)).Bind(3, name);
    upsert.Bind(4, static_cast<std::int64_t>(value.type)).Bind(5, value.data);
    if (upsert.Step() != SQLITE_DONE) return Fail("writing a value");
    return RegResult::Ok;
}

RegResult SqliteRegTransaction::DeleteValue(const std::string& key, const std::string& name) {
    const auto parsed = Parse(key);
    if (!parsed || !RegKeyPath::IsValidValueName(name)) return RegResult::InvalidArgument;
    if (!CanWrite()) return RegResult::StoreUnavailable;
    if (parsed->IsRoot()) return RegResult::NotFound;
    SqliteStatement remove = Statement("DELETE FROM {}.reg_values WHERE key = ?1 AND fold = ?2");
    if (remove.Bind(1, parsed->fold).Bind(2, RegKeyPath::Fold(name)).Step() != SQLITE_DONE) {
        return Fail("deleting a value");
    }
    return sqlite3_changes(m_db) > 0 ? RegResult::Ok : RegResult::NotFound;
}

RegResult SqliteRegTransaction::DeleteKey(const std::string& key) {
    const auto parsed = Parse(key);
    if (!parsed || parsed->IsRoot()) return RegResult::InvalidArgument;
    if (!CanWrite()) return RegResult::StoreUnavailable;
    // Without this lookup, deleting a missing key would report Ok, as a DELETE that matches
    // nothing still succeeds.
    const RegResult found = FindKey(parsed->fold);
    if (found != RegResult::Ok) return found;
    const std::string from = DescendantsFrom(parsed->fold);
    const std::string to = DescendantsTo(parsed->fold);
    SqliteStatement keys =
        Statement("DELETE FROM {}.reg_keys WHERE fold = ?1 OR (fold >= ?2 AND fold < ?3)");
    if (keys.Bind(1, parsed->fold).Bind(2, from).Bind(3, to).Step() != SQLITE_DONE) {
        return Fail("deleting a key");
    }
    // Values go by their own key column over the same range; if this fails, the keys are already
    // gone and only a rollback brings them back.
    SqliteStatement values =
        Statement("DELETE FROM {}.reg_values WHERE key = ?1 OR (key >= ?2 AND key < ?3)");
    if (values.Bind(1, parsed->fold).Bind(2, from).Bind(3, to).Step() != SQLITE_DONE) {
        return Fail("deleting the values of a key");
    }
    return RegResult::Ok;
}

RegResult SqliteRegTransaction::ListValues(const std::string& key,
                                           std::vector<RegNamedValue>* out) {
    const auto parsed = Parse(key);
    if (!parsed || !out) return RegResult::InvalidArgument;
    out->clear();
    if (parsed->IsRoot()) return RegResult::Ok;
    if (!m_db) return RegResult::NotFound;
    // Tells a missing key from one that has no values; both would give no rows below.
    const RegResult found = FindKey(parsed->fold);
    if (found != RegResult::Ok) return found;
    // Values come back in the order they were first written, as the registry lists them.
    SqliteStatement select =
        Statement("SELECT name, type, data FROM {}.reg_values WHERE key = ?1 ORDER BY rowid");
    select.Bind(1, parsed->fold);
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        out->push_back({select.Text(0), {static_cast<RegType>(select.Int(1)), select.Bytes(2)}});
    }
    return rc == SQLITE_DONE ? RegResult::Ok : Fail("listing values");
}

RegResult SqliteRegTransaction::ListSubkeys(const std::string& key, std::vector<std::string>* out) {
    const auto parsed = Parse(key);
    if (!parsed || !out) return RegResult::InvalidArgument;
    out->clear();
    if (!m_db) return parsed->IsRoot() ? RegResult::Ok : RegResult::NotFound;
    if (!parsed->IsRoot()) {
        const RegResult found = FindKey(parsed->fold);
        if (found != RegResult::Ok) return found;
    }
    SqliteStatement select =
        Statement("SELECT name FROM {}.reg_keys WHERE parent = ?1 ORDER BY fold");
    // CreateKey stores an empty parent for top-level keys, so the root's fold has to be empty to
    // match them.
    select.Bind(1, parsed->fold);
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) out->push_back(select.Text(0));
    return rc == SQLITE_DONE ? RegResult::Ok : Fail("listing subkeys");
}

}  // namespace platform
