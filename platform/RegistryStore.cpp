/*
 * Keeps settings hives in SQLite files and runs each store call as a callback on a SqliteHive
 * connection. Transact and ReadFile choose the folder mode and trust, run the callback and copy
 * the connection's error text into m_error. The single-operation shortcuts wrap one RegTransaction
 * call, carry its result out in a captured variable and let Outcome choose between it and the
 * run's own result. A machine store built without an explicit path also reads a service file,
 * layered over the machine's values, while Transact goes to m_path alone.
 */
#include "platform/RegistryStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/LittleEndian.h"
#include "platform/RegistryStoreTrust.h"
#include "platform/ServiceFirstTransaction.h"
#include "platform/SqliteHive.h"
#include "platform/UserFolders.h"

namespace platform {

namespace {

// A variable set to an empty string counts as unset, so it can't produce an empty path.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// Only a path that does not exist counts as missing. Other stat failures, such as a denied folder,
// return false, so the caller goes on to the transaction and gets its error.
bool FileMissing(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The machine store is group-writable: root reads it as untrusted input and never changes it in
// place, unless it lies in a folder only root controls (a new store being seeded there).
SqliteHive::Trust TrustIn(RegHive hive, const std::string& path) {
    // The folder check comes last, so it runs only for root on the machine hive; every other case
    // is Owned.
    const bool untrusted =
        hive == RegHive::LocalMachine && geteuid() == 0 && !RootMayChangeStoreAt(path);
    return untrusted ? SqliteHive::Trust::RootReadsUntrusted : SqliteHive::Trust::Owned;
}

// Root reads the service's hive with the same care as the machine hive: only ever reading it, never
// through a link, never anything but a regular file.
SqliteHive::Trust TrustInServiceStore() {
    // Unlike TrustIn, this makes no exception for a folder only root controls.
    return geteuid() == 0 ? SqliteHive::Trust::RootReadsUntrusted : SqliteHive::Trust::Owned;
}

// A run's outcome for a shortcut: the operation's own result once the run itself went through.
RegResult Outcome(RegResult run, RegResult operation) {
    // RolledBack counts as a completed run because the write shortcuts cause it themselves by
    // returning false when the operation fails. A DeleteValue that finds nothing thus ends as
    // NotFound, while Busy or StoreUnavailable from the run is passed on.
    return run == RegResult::Ok || run == RegResult::RolledBack ? operation : run;
}

}  // namespace

RegValue RegValue::Dword(std::uint32_t v) {
    RegValue value{RegType::Dword, std::vector<std::uint8_t>(4)};
    // For example, 0x01020304 is stored as the bytes 04 03 02 01.
    little_endian::PutU32(value.data.data(), v);
    return value;
}

RegValue RegValue::Sz(const std::string& text) {
    RegValue value{RegType::Sz, {text.begin(), text.end()}};
    // The terminator is part of the stored data, so "AB" takes three bytes and an empty text takes
    // one.
    value.data.push_back(0);
    return value;
}

RegValue RegValue::Binary(std::vector<std::uint8_t> bytes) {
    return {RegType::Binary, std::move(bytes)};
}

std::string RegistryStore::PathOf(RegHive hive) {
    if (hive == RegHive::LocalMachine) {
        return EnvOr("VELUNDER_MACHINE_STORE", "/var/lib/velunder/settings/machine.db");
    }
    return EnvOr("VELUNDER_USER_STORE", UserConfigFolder() + "/user.db");
}

std::string RegistryStore::ServiceStorePath() {
    return EnvOr("VELUNDER_SERVICE_STORE", "/var/lib/velunder/service.db");
}

std::chrono::milliseconds RegistryStore::LockWaitLimit() {
    constexpr std::chrono::milliseconds kLimit{30000};
    const long ms = std::strtol(EnvOr("VELUNDER_STORE_LOCK_WAIT_MS", "0").c_str(), nullptr, 10);
    // The variable can only shorten the wait: "500" gives 500 ms, while "0", a negative number,
    // text without leading digits or "45000" gives the full 30 s.
    return ms > 0 && ms < kLimit.count() ? std::chrono::milliseconds(ms) : kLimit;
}

RegistryStore::RegistryStore(RegHive hive) : RegistryStore(hive, PathOf(hive)) {
    // Only this constructor sets the service path. A store opened by file path leaves it empty,
    // and Read then uses that one file.
    if (hive == RegHive::LocalMachine) m_servicePath = ServiceStorePath();
}

RegistryStore::RegistryStore(RegHive hive, std::string filePath)
    : m_hive(hive), m_path(std::move(filePath)) {}

RegistryStore::~RegistryStore() = default;

mode_t RegistryStore::FolderMode() const {
    // The user's own settings folder is private; the machine's is readable by every user.
    return m_hive == RegHive::CurrentUser ? 0700 : 0755;
}

RegResult RegistryStore::Transact(const std::function<bool(RegTransaction&)>& fn, RegWait wait) {
    const auto hive = SqliteHive::ForThisThread(m_path, FolderMode(), TrustIn(m_hive, m_path));
    const RegResult result = hive->Run(SqliteHive::Mode::Write, wait, fn);
    // Copied at once, because the connection is shared by this thread's stores on the same file
    // and a later call may replace its text.
    m_error = hive->LastError();
    return result;
}

RegResult RegistryStore::ReadFile(const std::string& path,
                                  const std::function<bool(RegTransaction&)>& fn, RegWait wait) {
    const SqliteHive::Trust trust =
        SqliteHive::TrustForRead(path, [&] { return TrustIn(m_hive, path); });
    const auto hive = SqliteHive::ForThisThread(path, FolderMode(), trust);
    const RegResult result = hive->Run(SqliteHive::Mode::Read, wait, fn);
    m_error = hive->LastError();
    return result;
}

RegResult RegistryStore::Read(const std::function<bool(RegTransaction&)>& fn, RegWait wait) {
    if (m_servicePath.empty()) return ReadFile(m_path, fn, wait);
    // A missing service hive reads as an empty one, at the cost of one failed stat.
    const auto service = SqliteHive::ForThisThread(
        m_servicePath, 0755, SqliteHive::TrustForRead(m_servicePath, TrustInServiceStore));
    bool machineRead = false;
    RegResult machine = RegResult::Ok;
    const RegResult first =
        service->Run(SqliteHive::Mode::Read, wait, [&](RegTransaction& serviceValues) {
            // Set before the machine file is opened, since from here on fn may have run and must
            // not be run a second time by the fallback below.
            machineRead = true;
            // The machine read is nested in the service read, so both transactions are open while
            // fn looks at the two hives.
            machine = ReadFile(
                m_path,
                [&](RegTransaction& machineValues) {
                    ServiceFirstTransaction both(serviceValues, machineValues);
                    return fn(both);
                },
                wait);
            // The result of fn travels in machine, so a false from fn shows up there as RolledBack
            // and not as a failure of the service read.
            return true;
        });
    if (first == RegResult::Ok) return machine;
    // A busy service file must not fall back to the machine file: a value the service overrides
    // would then be read as the machine's older one.
    if (machineRead || first == RegResult::Busy) {
        m_error = service->LastError();
        return first;
    }
    // The service file failed without being locked and fn has not run, so the machine file answers
    // alone.
    return ReadFile(m_path, fn, wait);
}

RegResult RegistryStore::TransactTogether(
    RegistryStore& other,
    const std::function<bool(RegTransaction& mine, RegTransaction& theirs)>& fn) {
    // A connection of its own: attaching belongs to one call, and the connection must be one
    // opened for writing so that the attached file may be created.
    SqliteHive hive(m_path, FolderMode(), TrustIn(m_hive, m_path));
    // The second hive is a temporary that lives until RunTogether returns. Each side takes its
    // folder mode and trust from its own store.
    const RegResult result = hive.RunTogether(
        SqliteHive(other.m_path, other.FolderMode(), TrustIn(other.m_hive, other.m_path)), fn);
    m_error = hive.LastError();
    return result;
}

const std::string& RegistryStore::LastError() const { return m_error; }

RegistryReadSnapshot::RegistryReadSnapshot() { SqliteHive::BeginSharedReads(); }

RegistryReadSnapshot::~RegistryReadSnapshot() { SqliteHive::EndSharedReads(); }

// Remembers how many nested snapshots were suspended, so that the destructor can restore the same
// depth.
RegistryReadPause::RegistryReadPause() : m_pausedDepth(SqliteHive::PauseSharedReads()) {}

RegistryReadPause::~RegistryReadPause() { SqliteHive::ResumeSharedReads(m_pausedDepth); }

bool RegistryStore::KeyExists(const std::string& key) {
    bool exists = false;
    const RegResult run = Read([&](RegTransaction& t) {
        exists = t.KeyExists(key);
        return true;
    });
    // Any failed read also gives false, so a busy store can't be told from a missing key here;
    // LastError holds the reason.
    return run == RegResult::Ok && exists;
}

RegResult RegistryStore::CreateKey(const std::string& key, bool* created) {
    RegResult result = RegResult::InvalidArgument;
    const RegResult run = Transact([&](RegTransaction& t) {
        result = t.CreateKey(key, created);
        // Returning false on failure rolls back whatever the operation had already changed.
        return result == RegResult::Ok;
    });
    return Outcome(run, result);
}

RegResult RegistryStore::GetValue(const std::string& key, const std::string& name, RegValue* out) {
    RegResult result = RegResult::NotFound;
    const RegResult run = Read([&](RegTransaction& t) {
        result = t.GetValue(key, name, out);
        // Returns true even for NotFound, as a read has nothing to undo; the answer is in result.
        return true;
    });
    return Outcome(run, result);
}

RegResult RegistryStore::SetValue(const std::string& key, const std::string& name,
                                  const RegValue& value) {
    RegResult result = RegResult::InvalidArgument;
    const RegResult run = Transact([&](RegTransaction& t) {
        result = t.SetValue(key, name, value);
        return result == RegResult::Ok;
    });
    return Outcome(run, result);
}

RegResult RegistryStore::DeleteValue(const std::string& key, const std::string& name) {
    // Checked first because a write transaction would create the missing file just to find nothing
    // in it.
    if (FileMissing(m_path)) return RegResult::NotFound;
    RegResult result = RegResult::NotFound;
    const RegResult run = Transact([&](RegTransaction& t) {
        result = t.DeleteValue(key, name);
        return result == RegResult::Ok;
    });
    return Outcome(run, result);
}

RegResult RegistryStore::DeleteKey(const std::string& key) {
    // As in DeleteValue, keeps a delete from creating the store.
    if (FileMissing(m_path)) return RegResult::NotFound;
    RegResult result = RegResult::NotFound;
    const RegResult run = Transact([&](RegTransaction& t) {
        result = t.DeleteKey(key);
        return result == RegResult::Ok;
    });
    return Outcome(run, result);
}

RegResult RegistryStore::ListValues(const std::string& key, std::vector<RegNamedValue>* out) {
    RegResult result = RegResult::NotFound;
    const RegResult run = Read([&](RegTransaction& t) {
        result = t.ListValues(key, out);
        return true;
    });
    return Outcome(run, result);
}

RegResult RegistryStore::ListSubkeys(const std::string& key, std::vector<std::string>* out) {
    RegResult result = RegResult::NotFound;
    const RegResult run = Read([&](RegTransaction& t) {
        result = t.ListSubkeys(key, out);
        return true;
    });
    return Outcome(run, result);
}

}  // namespace platform
