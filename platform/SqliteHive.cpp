#include "platform/SqliteHive.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/SqliteRegTransaction.h"
#include "platform/SqliteStatement.h"

namespace platform {

namespace {

// "VLNR": marks a database as this store, so that no other program's file is ever written.
constexpr std::int64_t kApplicationId = 0x564C4E52;
constexpr std::int64_t kSchemaVersion = 1;

// Each statement waits this long for a lock; BEGIN and COMMIT retry on top of it up to the
// overall limit, so that a burst of writers from several processes is waited out.
constexpr int kBusyTimeoutMs = 5000;
constexpr auto kLockWaitLimit = std::chrono::seconds(30);

constexpr const char* kSchema =
    "CREATE TABLE reg_keys("
    "  fold TEXT NOT NULL PRIMARY KEY,"  // the path with ASCII letters lower-cased
    "  parent TEXT NOT NULL,"            // fold of the parent key, "" below the root
    "  name TEXT NOT NULL"               // the last component, case kept
    ") WITHOUT ROWID;"
    "CREATE INDEX reg_keys_by_parent ON reg_keys(parent, fold);"
    "CREATE TABLE reg_values("
    "  key TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, fold));";

bool MakeFolders(const std::string& filePath, mode_t mode) {
    for (std::size_t slash = filePath.find('/', 1); slash != std::string::npos;
         slash = filePath.find('/', slash + 1)) {
        const std::string folder = filePath.substr(0, slash);
        if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool IsBusy(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }

}  // namespace

SqliteHive::SqliteHive(std::string path, mode_t folderMode)
    : m_path(std::move(path)), m_folderMode(folderMode) {}

SqliteHive::~SqliteHive() { sqlite3_close_v2(m_db); }

bool SqliteHive::FileMissing() const {
    struct stat st;
    return stat(m_path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

RegResult SqliteHive::Unavailable(const std::string& why) {
    m_error = m_path + ": " + why;
    return RegResult::StoreUnavailable;
}

RegResult SqliteHive::UnavailableFromDb(const std::string& doing) {
    const int rc = sqlite3_errcode(m_db);
    if (rc == SQLITE_NOTADB) return Unavailable("the file is not a settings store");
    if (IsBusy(rc)) return Unavailable("the store stays locked by another program");
    if (rc == SQLITE_READONLY) return Unavailable("no permission to change the store");
    return Unavailable(doing + ": " + sqlite3_errmsg(m_db));
}

RegResult SqliteHive::Open(Mode mode, bool* missing) {
    *missing = false;
    if (m_db)
        return mode == Mode::Write && sqlite3_db_readonly(m_db, "main") == 1
                   ? Unavailable("no permission to change the store")
                   : RegResult::Ok;
    int flags = SQLITE_OPEN_READWRITE;
    struct stat st;
    if (stat(m_path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return Unavailable(std::strerror(errno));
        if (mode == Mode::Read) {
            *missing = true;
            return RegResult::Ok;
        }
        if (!MakeFolders(m_path, m_folderMode)) {
            return Unavailable(std::string("cannot create its folder: ") + std::strerror(errno));
        }
        flags |= SQLITE_OPEN_CREATE;
    } else if (!S_ISREG(st.st_mode)) {
        return Unavailable("not a regular file");
    }
    // An existing file is opened without SQLITE_OPEN_CREATE, so a file that vanished in the
    // meantime is not silently replaced by an empty one. Without write permission SQLite falls
    // back to reading, which is what a user needs for a hive owned by root.
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return Unavailable("cannot open: " + why);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The journal mode stays DELETE (SQLite's default, never changed here): WAL would need
    // write access to the -shm file, and users must be able to read a hive that root owns.
    if (mode == Mode::Write && sqlite3_db_readonly(m_db, "main") == 1) {
        return Unavailable("no permission to change the store");
    }
    return RegResult::Ok;
}

int SqliteHive::ExecWithRetry(const char* sql) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
    for (;;) {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

RegResult SqliteHive::Begin(Mode mode) {
    const int rc = ExecWithRetry(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    return rc == SQLITE_OK ? RegResult::Ok : UnavailableFromDb("starting a transaction");
}

RegResult SqliteHive::CheckContent(Content* content) {
    auto pragma = [this](const char* sql, std::int64_t* value) {
        SqliteStatement query(m_db, sql);
        if (query.Step() != SQLITE_ROW) return false;
        *value = query.Int(0);
        return true;
    };
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!pragma("PRAGMA application_id", &applicationId) ||
        !pragma("PRAGMA user_version", &version) ||
        !pragma("SELECT count(*) FROM sqlite_master", &objects)) {
        return UnavailableFromDb("reading the schema");
    }
    if (applicationId == kApplicationId && version == kSchemaVersion) {
        *content = Content::Ours;
    } else if (applicationId == 0 && version == 0 && objects == 0) {
        *content = Content::Empty;
    } else {
        *content = Content::Foreign;
    }
    return RegResult::Ok;
}

RegResult SqliteHive::CreateSchema() {
    const std::string sql = std::string(kSchema) +
                            "PRAGMA application_id = " + std::to_string(kApplicationId) + ";" +
                            "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
               ? RegResult::Ok
               : UnavailableFromDb("creating the store");
}

RegResult SqliteHive::Commit() {
    if (ExecWithRetry("COMMIT") == SQLITE_OK) return RegResult::Ok;
    const RegResult result = UnavailableFromDb("committing");
    RollbackIfOpen();
    return result;
}

void SqliteHive::RollbackIfOpen() {
    if (m_db && sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

RegResult SqliteHive::Run(Mode mode, const std::function<bool(RegTransaction&)>& fn) {
    m_error.clear();
    bool missing = false;
    RegResult result = Open(mode, &missing);
    if (result != RegResult::Ok) return result;
    if (missing) {
        SqliteRegTransaction empty(nullptr, false);
        const bool keep = fn(empty);
        if (empty.Failed()) return Unavailable(empty.Error());
        return keep ? RegResult::Ok : RegResult::RolledBack;
    }

    // Whatever happens below (fn may even throw), no transaction is left open.
    struct Guard {
        SqliteHive* hive;
        ~Guard() { hive->RollbackIfOpen(); }
    } guard{this};

    result = Begin(mode);
    if (result != RegResult::Ok) return result;
    // Once this connection has seen the schema it stays this store's: the open file cannot turn
    // into another program's database underneath it.
    Content content = Content::Ours;
    if (!m_schemaSeen) {
        result = CheckContent(&content);
        if (result != RegResult::Ok) return result;
        // A schema made by this transaction counts only once it is committed and seen again.
        m_schemaSeen = content == Content::Ours;
    }
    if (content == Content::Foreign) {
        return Unavailable("the database holds something other than a settings store");
    }
    if (content == Content::Empty && mode == Mode::Write) {
        result = CreateSchema();
        if (result != RegResult::Ok) return result;
        content = Content::Ours;
    }

    SqliteRegTransaction transaction(content == Content::Ours ? m_db : nullptr,
                                     mode == Mode::Write);
    const bool keep = fn(transaction);
    if (transaction.Failed()) return Unavailable(transaction.Error());
    if (!keep) return RegResult::RolledBack;
    return Commit();
}

}  // namespace platform
