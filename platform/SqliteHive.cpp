#include "platform/SqliteHive.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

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
// A brief wait covers another program's ordinary commit, which holds the lock for milliseconds.
constexpr int kBriefWaitMs = 100;
// Connections a thread keeps open: the two hives, with room for a tool or test that uses more.
constexpr std::size_t kConnectionsPerThread = 4;

std::string SchemaSql(const std::string& schema) {
    return "CREATE TABLE " + schema +
           ".reg_keys("
           "  fold TEXT NOT NULL PRIMARY KEY,"  // the path with ASCII letters lower-cased
           "  parent TEXT NOT NULL,"            // fold of the parent key, "" below the root
           "  name TEXT NOT NULL"               // the last component, case kept
           ") WITHOUT ROWID;"
           "CREATE INDEX " +
           schema +
           ".reg_keys_by_parent ON reg_keys(parent, fold);"
           "CREATE TABLE " +
           schema +
           ".reg_values("
           "  key TEXT NOT NULL,"
           "  fold TEXT NOT NULL,"
           "  name TEXT NOT NULL,"
           "  type INTEGER NOT NULL,"
           "  data BLOB NOT NULL,"
           "  UNIQUE(key, fold));"
           "PRAGMA " +
           schema + ".application_id = " + std::to_string(kApplicationId) +
           ";"
           "PRAGMA " +
           schema + ".user_version = " + std::to_string(kSchemaVersion) + ";";
}

int LockWaitLimitMs() {
    static const int limit = static_cast<int>(RegistryStore::LockWaitLimit().count());
    return limit;
}

bool MakeFolders(const std::string& filePath, mode_t mode) {
    for (std::size_t slash = filePath.find('/', 1); slash != std::string::npos;
         slash = filePath.find('/', slash + 1)) {
        const std::string folder = filePath.substr(0, slash);
        if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool IsBusy(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }

// The name the other hive of a joint transaction is attached under (the ATTACH and DETACH
// statements spell it too).
constexpr const char* kAttached = "theirs";

constexpr const char* kRootDoesNotWrite =
    "root does not change this store in place, as others may write its folder";

// How SQLite opens every file of this process (databases, journals): without waiting on a FIFO
// and without taking a terminal. A FIFO planted as a store or as its journal would otherwise
// stop a reader in open() until somebody writes to it.
int OpenWithoutWaiting(const char* path, int flags, int mode) {
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}

void OpenFilesWithoutWaiting() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall) {
            vfs->xSetSystemCall(vfs, "open",
                                reinterpret_cast<sqlite3_syscall_ptr>(
                                    reinterpret_cast<void*>(&OpenWithoutWaiting)));
        }
    });
}

// The connections of this thread that hold a shared read transaction, while reads are shared,
// and the trust decided for each file read meanwhile.
struct SharedReads {
    int depth = 0;
    std::vector<std::shared_ptr<SqliteHive>> held;
    std::vector<std::pair<std::string, SqliteHive::Trust>> trust;
};

SharedReads& SharedReadsOfThisThread() {
    thread_local SharedReads reads;
    return reads;
}

}  // namespace

void SqliteHive::BeginSharedReads() { ++SharedReadsOfThisThread().depth; }

void SqliteHive::EndSharedReads() {
    SharedReads& reads = SharedReadsOfThisThread();
    if (reads.depth > 0 && --reads.depth == 0) {
        EndHeldReads();
        reads.trust.clear();
    }
}

int SqliteHive::PauseSharedReads() {
    EndHeldReads();
    SharedReads& reads = SharedReadsOfThisThread();
    const int depth = reads.depth;
    reads.depth = 0;
    reads.trust.clear();
    return depth;
}

void SqliteHive::ResumeSharedReads(int depth) {
    EndHeldReads();
    SharedReads& reads = SharedReadsOfThisThread();
    reads.depth = depth;
    reads.trust.clear();
}

SqliteHive::Trust SqliteHive::TrustForRead(const std::string& path,
                                           const std::function<Trust()>& decide) {
    SharedReads& reads = SharedReadsOfThisThread();
    if (reads.depth == 0) return decide();
    const auto known = std::find_if(reads.trust.begin(), reads.trust.end(),
                                    [&](const auto& entry) { return entry.first == path; });
    if (known != reads.trust.end()) return known->second;
    const Trust trust = decide();
    reads.trust.emplace_back(path, trust);
    return trust;
}

void SqliteHive::EndHeldReads() {
    std::vector<std::shared_ptr<SqliteHive>> held;
    held.swap(SharedReadsOfThisThread().held);
    for (const auto& hive : held) hive->EndShared();
}

std::shared_ptr<SqliteHive> SqliteHive::ForThisThread(const std::string& path, mode_t folderMode,
                                                      Trust trust) {
    // Most recently used first. A connection somebody still holds is in use further up the
    // stack (a call made from inside another call's callback) and cannot begin a second
    // transaction; such a caller gets a connection of its own. The list of shared reads holding
    // a connection does not count as using it.
    thread_local std::vector<std::shared_ptr<SqliteHive>> connections;
    const auto found = std::find_if(connections.begin(), connections.end(), [&](const auto& hive) {
        return hive->m_path == path && hive->m_trust == trust &&
               hive.use_count() == (hive->m_shared ? 2 : 1);
    });
    std::shared_ptr<SqliteHive> hive =
        found != connections.end() ? *found : std::make_shared<SqliteHive>(path, folderMode, trust);
    if (found != connections.end()) connections.erase(found);
    connections.insert(connections.begin(), hive);
    if (connections.size() > kConnectionsPerThread) connections.pop_back();
    return hive;
}

SqliteHive::SqliteHive(std::string path, mode_t folderMode, Trust trust)
    : m_path(std::move(path)), m_folderMode(folderMode), m_trust(trust) {}

SqliteHive::~SqliteHive() { Close(); }

void SqliteHive::Close() {
    m_statements.Clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_busyTimeoutMs = -1;
    m_schemaSeen = false;
}

RegResult SqliteHive::Unavailable(const std::string& why, const std::string& filePath) {
    m_error = (filePath.empty() ? m_path : filePath) + ": " + why;
    return RegResult::StoreUnavailable;
}

RegResult SqliteHive::UnavailableFromDb(const std::string& doing, const std::string& filePath) {
    if (sqlite3_extended_errcode(m_db) == SQLITE_READONLY_ROLLBACK) {
        // A change cut short, which only a program that may write the store can roll back: the
        // values are in between, so nothing can be said about them yet.
        Unavailable("another program's change was cut short and waits to be rolled back", filePath);
        return RegResult::Busy;
    }
    const int rc = sqlite3_errcode(m_db);
    if (rc == SQLITE_NOTADB) return Unavailable("the file is not a settings store", filePath);
    if (IsBusy(rc)) {
        Unavailable("the store stays locked by another program", filePath);
        return RegResult::Busy;
    }
    if (rc == SQLITE_READONLY) return Unavailable("no permission to change the store", filePath);
    return Unavailable(doing + ": " + sqlite3_errmsg(m_db), filePath);
}

RegResult SqliteHive::FromTransactionError(bool busy, const std::string& error) {
    if (!busy) return Unavailable(error);
    Unavailable("the store stays locked by another program");
    return RegResult::Busy;
}

void SqliteHive::CloseIfReplaced() {
    // Whoever replaces the file (a restore, a new install) renames a new one into its place;
    // the open connection would go on reading the old one.
    if (!m_db) return;
    struct stat st;
    if (stat(m_path.c_str(), &st) != 0 || st.st_dev != m_device || st.st_ino != m_inode) Close();
}

RegResult SqliteHive::CheckFile(const std::string& filePath, mode_t folderMode, Mode mode,
                                bool* missing) {
    *missing = false;
    struct stat st;
    // Root never follows a link planted where others may write.
    const int rc = m_trust == Trust::RootReadsUntrusted ? lstat(filePath.c_str(), &st)
                                                        : stat(filePath.c_str(), &st);
    if (rc != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            return Unavailable(std::strerror(errno), filePath);
        }
        *missing = true;
        if (mode == Mode::Write && !MakeFolders(filePath, folderMode)) {
            return Unavailable(std::string("cannot create its folder: ") + std::strerror(errno),
                               filePath);
        }
        return RegResult::Ok;
    }
    if (S_ISLNK(st.st_mode)) return Unavailable("a link, which is not followed", filePath);
    if (!S_ISREG(st.st_mode)) return Unavailable("not a regular file", filePath);
    return RegResult::Ok;
}

bool SqliteHive::HardenUntrusted() {
    // Whatever the file's schema holds cannot write the file, nor run functions with side
    // effects from its views and triggers.
    int on = 0;
    int trusted = 1;
    return sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) == SQLITE_OK && on == 1 &&
           sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK &&
           trusted == 0;
}

RegResult SqliteHive::Open(Mode mode, bool* missing) {
    *missing = false;
    const bool untrusted = m_trust == Trust::RootReadsUntrusted;
    if (mode == Mode::Write && untrusted) return Unavailable(kRootDoesNotWrite);
    if (m_db)
        return mode == Mode::Write && sqlite3_db_readonly(m_db, "main") == 1
                   ? Unavailable("no permission to change the store")
                   : RegResult::Ok;
    const RegResult file = CheckFile(m_path, m_folderMode, mode, missing);
    if (file != RegResult::Ok) return file;
    // A read never creates the file, so the file it would open must be there.
    if (*missing && mode == Mode::Read) return RegResult::Ok;
    *missing = false;
    OpenFilesWithoutWaiting();
    // A write may create the file. Without write permission SQLite falls back to reading, which
    // is what a user needs for a hive owned by root.
    int flags = untrusted ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW : SQLITE_OPEN_READWRITE;
    if (mode == Mode::Write) flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        Close();
        return Unavailable("cannot open: " + why);
    }
    if (untrusted && !HardenUntrusted()) {
        Close();
        return Unavailable("SQLite cannot open it in defensive mode");
    }
    struct stat st;
    if (stat(m_path.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    // The journal mode stays DELETE (SQLite's default, never changed here): WAL would need
    // write access to the -shm file, and users must be able to read a hive that root owns.
    if (mode == Mode::Write && sqlite3_db_readonly(m_db, "main") == 1) {
        return Unavailable("no permission to change the store");
    }
    return RegResult::Ok;
}

void SqliteHive::ApplyWait(RegWait wait) {
    m_wait = wait;
    int ms = 0;
    if (wait == RegWait::Full) ms = std::min(kBusyTimeoutMs, LockWaitLimitMs());
    if (wait == RegWait::Brief && !m_lastBusy) ms = kBriefWaitMs;
    if (ms == m_busyTimeoutMs) return;
    sqlite3_busy_timeout(m_db, ms);
    m_busyTimeoutMs = ms;
}

int SqliteHive::ExecWithRetry(const char* sql) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitLimitMs());
    for (;;) {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (!IsBusy(rc) || m_wait != RegWait::Full ||
            std::chrono::steady_clock::now() >= deadline) {
            return rc;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

RegResult SqliteHive::Begin(Mode mode) {
    const int rc = ExecWithRetry(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    return rc == SQLITE_OK ? RegResult::Ok : UnavailableFromDb("starting a transaction");
}

RegResult SqliteHive::CheckContent(const std::string& schema, Content* content) {
    auto pragma = [this](const std::string& sql, std::int64_t* value) {
        SqliteStatement query(m_db, sql.c_str());
        if (query.Step() != SQLITE_ROW) return false;
        *value = query.Int(0);
        return true;
    };
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!pragma("PRAGMA " + schema + ".application_id", &applicationId) ||
        !pragma("PRAGMA " + schema + ".user_version", &version) ||
        !pragma("SELECT count(*) FROM " + schema + ".sqlite_master", &objects)) {
        return RegResult::StoreUnavailable;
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

RegResult SqliteHive::CreateSchema(const std::string& schema) {
    return sqlite3_exec(m_db, SchemaSql(schema).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
               ? RegResult::Ok
               : RegResult::StoreUnavailable;
}

RegResult SqliteHive::Prepare(const std::string& schema, const std::string& filePath, Mode mode,
                              bool* empty) {
    *empty = false;
    // Once this connection has seen the schema it stays this store's: the open file cannot turn
    // into another program's database underneath it.
    const bool main = schema == "main";
    if (main && m_schemaSeen) return RegResult::Ok;
    Content content = Content::Ours;
    if (CheckContent(schema, &content) != RegResult::Ok) {
        return UnavailableFromDb("reading the schema", filePath);
    }
    // A schema made by this transaction counts only once it is committed and seen again.
    if (main) m_schemaSeen = content == Content::Ours;
    if (content == Content::Foreign) {
        return Unavailable("the database holds something other than a settings store", filePath);
    }
    if (content == Content::Empty && mode == Mode::Write && CreateSchema(schema) != RegResult::Ok) {
        return UnavailableFromDb("creating the store", filePath);
    }
    *empty = content == Content::Empty && mode == Mode::Read;
    return RegResult::Ok;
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

RegResult SqliteHive::Run(Mode mode, RegWait wait, const std::function<bool(RegTransaction&)>& fn) {
    if (mode == Mode::Read && SharedReadsOfThisThread().depth > 0) return RunShared(wait, fn);
    if (mode == Mode::Write) EndHeldReads();
    m_error.clear();
    CloseIfReplaced();
    bool missing = false;
    RegResult result = Open(mode, &missing);
    if (result != RegResult::Ok) return result;
    if (missing) {
        SqliteRegTransaction empty(nullptr, nullptr, false);
        const bool keep = fn(empty);
        if (empty.Failed()) return Unavailable(empty.Error());
        return keep ? RegResult::Ok : RegResult::RolledBack;
    }

    ApplyWait(wait);
    // Whatever happens below (fn may even throw), no transaction is left open and the next
    // call knows whether this one met a busy store.
    struct Guard {
        SqliteHive* hive;
        RegResult* result;
        ~Guard() {
            hive->RollbackIfOpen();
            hive->m_lastBusy = *result == RegResult::Busy;
        }
    } guard{this, &result};

    result = Begin(mode);
    if (result != RegResult::Ok) return result;
    bool empty = false;
    result = Prepare("main", m_path, mode, &empty);
    if (result != RegResult::Ok) return result;

    SqliteRegTransaction transaction(empty ? nullptr : m_db, &m_statements, mode == Mode::Write);
    const bool keep = fn(transaction);
    if (transaction.Failed()) {
        return result = FromTransactionError(transaction.Busy(), transaction.Error());
    }
    if (!keep) return result = RegResult::RolledBack;
    return result = Commit();
}

RegResult SqliteHive::RunShared(RegWait wait, const std::function<bool(RegTransaction&)>& fn) {
    m_error.clear();
    if (!m_shared) {
        const RegResult begun = BeginShared(wait);
        if (begun != RegResult::Ok) return begun;
    }
    SqliteRegTransaction transaction(m_sharedEmpty ? nullptr : m_db, &m_statements, false);
    const bool keep = fn(transaction);
    if (transaction.Failed()) {
        EndShared();
        const RegResult result = FromTransactionError(transaction.Busy(), transaction.Error());
        m_lastBusy = result == RegResult::Busy;
        return result;
    }
    return keep ? RegResult::Ok : RegResult::RolledBack;
}

RegResult SqliteHive::BeginShared(RegWait wait) {
    // The file's identity is looked at once, as the transaction begins: a file replaced while it
    // lasts is seen by the next one.
    CloseIfReplaced();
    bool missing = false;
    RegResult result = Open(Mode::Read, &missing);
    if (result != RegResult::Ok) return result;
    if (!missing) {
        ApplyWait(wait);
        result = Begin(Mode::Read);
        bool empty = false;
        if (result == RegResult::Ok) result = Prepare("main", m_path, Mode::Read, &empty);
        m_lastBusy = result == RegResult::Busy;
        if (result != RegResult::Ok) {
            RollbackIfOpen();
            return result;
        }
        missing = empty;
    }
    m_shared = true;
    m_sharedEmpty = missing;
    SharedReadsOfThisThread().held.push_back(shared_from_this());
    return RegResult::Ok;
}

void SqliteHive::EndShared() {
    // A read transaction changes nothing: ending it either way releases the lock.
    RollbackIfOpen();
    m_shared = false;
    m_sharedEmpty = false;
}

RegResult SqliteHive::RunTogether(
    const SqliteHive& other,
    const std::function<bool(RegTransaction& mine, RegTransaction& theirs)>& fn) {
    EndHeldReads();
    m_error.clear();
    bool missing = false;
    RegResult result = Open(Mode::Write, &missing);
    if (result != RegResult::Ok) return result;
    ApplyWait(RegWait::Full);

    if (other.m_trust == Trust::RootReadsUntrusted) {
        return Unavailable(kRootDoesNotWrite, other.m_path);
    }
    result = CheckFile(other.m_path, other.m_folderMode, Mode::Write, &missing);
    if (result != RegResult::Ok) return result;
    // The connection was opened for writing, so attaching creates a missing file as a write to
    // it would.
    SqliteStatement attach(m_db, "ATTACH DATABASE ?1 AS theirs");
    if (attach.Bind(1, other.m_path).Step() != SQLITE_DONE) {
        return UnavailableFromDb("attaching", other.m_path);
    }
    struct Guard {
        SqliteHive* hive;
        ~Guard() {
            hive->RollbackIfOpen();
            sqlite3_exec(hive->m_db, "DETACH DATABASE theirs", nullptr, nullptr, nullptr);
        }
    } guard{this};
    if (sqlite3_db_readonly(m_db, kAttached) == 1) {
        return Unavailable("no permission to change the store", other.m_path);
    }

    result = Begin(Mode::Write);
    if (result != RegResult::Ok) return result;
    bool empty = false;
    result = Prepare("main", m_path, Mode::Write, &empty);
    if (result == RegResult::Ok) result = Prepare(kAttached, other.m_path, Mode::Write, &empty);
    if (result != RegResult::Ok) return result;

    SqliteRegTransaction mine(m_db, &m_statements, true);
    SqliteRegTransaction theirs(m_db, &m_statements, true, kAttached);
    const bool keep = fn(mine, theirs);
    for (const SqliteRegTransaction* t : {&mine, &theirs}) {
        if (t->Failed()) return FromTransactionError(t->Busy(), t->Error());
    }
    return keep ? Commit() : RegResult::RolledBack;
}

}  // namespace platform
