#pragma once
// The settings store: a registry-like tree of keys and typed values, one SQLite file per hive.
// Key paths ("SOFTWARE\\QEL\\...") and value names compare case-insensitively and keep their case.
// Several processes may use one hive at once; every call is one transaction, except that the
// reads of a thread share one while a RegistryReadSnapshot lives. Each thread keeps one
// connection per hive file and reuses it with its compiled statements, so store objects are
// cheap; values are still read from the file at every call (or snapshot). One object serves one
// thread at a time.
// The installed machine store's folder is writable by the administrators' group, so a process
// running as root only reads it there: never through a link, never waiting on a FIFO, and a
// change another program left unfinished reads as Busy instead of being rolled back by root.
// Every write of root to it gives StoreUnavailable, except in a folder that only root may change
// (where a new store is seeded).
// Reads of the machine hive see the UPS service's own hive first: the values the service learns
// from the UPS live in a file only root may change, and a value found there wins.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class RegHive { LocalMachine, CurrentUser };

// Numbered as the Windows registry numbers its types, so exported files keep their meaning.
enum class RegType : std::uint32_t { None = 0, Sz = 1, Binary = 3, Dword = 4 };

struct RegValue {
    RegType type = RegType::None;
    std::vector<std::uint8_t> data;

    static RegValue Dword(std::uint32_t v);       // 4 bytes, little-endian
    static RegValue Sz(const std::string& text);  // the text and its terminating NUL
    static RegValue Binary(std::vector<std::uint8_t> bytes);

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

struct RegNamedValue {
    std::string name;  // "" is the key's default value
    RegValue value;
};

enum class RegResult {
    Ok,
    NotFound,          // the key or value does not exist (a missing store file reads this way)
    StoreUnavailable,  // the file is not a database or cannot be opened
    Busy,              // another program kept the store locked for longer than the call waits:
                       // nothing was read or changed, which says nothing about the values
    InvalidArgument,   // empty or malformed key path
    RolledBack,        // the callback of Transact or Read returned false; nothing was changed
};

// One transaction on a hive. Handed to the callback of RegistryStore::Transact; every change made
// through it commits together or not at all.
class RegTransaction {
public:
    virtual ~RegTransaction() = default;
    virtual bool KeyExists(const std::string& key) = 0;
    // Creates the key and its missing parents; *created says whether the key itself was new.
    virtual RegResult CreateKey(const std::string& key, bool* created) = 0;
    virtual RegResult GetValue(const std::string& key, const std::string& name, RegValue* out) = 0;
    // Creates the key when it is missing.
    virtual RegResult SetValue(const std::string& key, const std::string& name,
                               const RegValue& value) = 0;
    virtual RegResult DeleteValue(const std::string& key, const std::string& name) = 0;
    // Deletes the key with all its subkeys and values.
    virtual RegResult DeleteKey(const std::string& key) = 0;
    virtual RegResult ListValues(const std::string& key, std::vector<RegNamedValue>* out) = 0;
    // Names (case kept) of the direct subkeys.
    virtual RegResult ListSubkeys(const std::string& key, std::vector<std::string>* out) = 0;
};

// How long a call waits while another program holds the store locked.
enum class RegWait {
    Full,   // until the lock wait limit: tools, and every change a user asked for
    Brief,  // a moment, for reads a window waits on; after a Busy answer the next calls of
            // this thread on the same store try once without waiting, until one gets through
    None,   // one try
};

class RegistryStore {
public:
    // The hive's file: VELUNDER_MACHINE_STORE / VELUNDER_USER_STORE when set, else
    // /var/lib/velunder/settings/machine.db and $XDG_CONFIG_HOME/velunder/user.db (~/.config
    // fallback).
    static std::string PathOf(RegHive hive);
    // The UPS service's own hive, read before the machine hive: VELUNDER_SERVICE_STORE when set,
    // else /var/lib/velunder/service.db. Only the service writes it (as root; see
    // RegistryStore(hive, filePath)).
    static std::string ServiceStorePath();
    // How long a change waits for a store another program holds before it counts as not made:
    // 30 s, or VELUNDER_STORE_LOCK_WAIT_MS when shorter (tests that wait out a lock on purpose).
    static std::chrono::milliseconds LockWaitLimit();

    // The hive as every program sees it (the machine hive behind the service's hive).
    explicit RegistryStore(RegHive hive);
    // The one file at filePath alone.
    RegistryStore(RegHive hive, std::string filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    RegHive Hive() const { return m_hive; }
    const std::string& FilePath() const { return m_path; }

    // Runs fn inside one write transaction (BEGIN IMMEDIATE, retried while another process holds
    // the file). fn returning false rolls everything back. A store that cannot be opened gives
    // StoreUnavailable without calling fn. Read-modify-write sequences belong in here.
    // A missing file is created (with its folder) as for any write. An SQLite error inside fn
    // rolls back and gives StoreUnavailable even when fn returns true.
    RegResult Transact(const std::function<bool(RegTransaction&)>& fn,
                       RegWait wait = RegWait::Full);

    // Runs fn on one consistent snapshot without taking the write lock: never creates the file,
    // works on a hive the user may only read; write calls inside fail with StoreUnavailable.
    // For the machine hive fn sees the service's hive first; a service hive that cannot be read
    // (not a store, or as root a link) is left out rather than hiding the machine's settings.
    RegResult Read(const std::function<bool(RegTransaction&)>& fn, RegWait wait = RegWait::Full);

    // One write transaction over this store and other: both commit together or neither does
    // (other is attached to this store's connection for the length of the call). Failures are
    // told by this object's LastError.
    RegResult TransactTogether(
        RegistryStore& other,
        const std::function<bool(RegTransaction& mine, RegTransaction& theirs)>& fn);

    // Why the last call gave StoreUnavailable or Busy, for messages to operators ("" after
    // success).
    const std::string& LastError() const;

    // Single-operation shortcuts, each its own transaction. Reads and deletes never create the
    // file. The key path "" is the hive's root: it exists, lists the top-level keys and holds
    // no values; it cannot be created, deleted or written to (InvalidArgument).
    bool KeyExists(const std::string& key);
    RegResult CreateKey(const std::string& key, bool* created = nullptr);
    RegResult GetValue(const std::string& key, const std::string& name, RegValue* out);
    RegResult SetValue(const std::string& key, const std::string& name, const RegValue& value);
    RegResult DeleteValue(const std::string& key, const std::string& name);
    RegResult DeleteKey(const std::string& key);
    RegResult ListValues(const std::string& key, std::vector<RegNamedValue>* out);
    RegResult ListSubkeys(const std::string& key, std::vector<std::string>* out);

private:
    mode_t FolderMode() const;
    RegResult ReadFile(const std::string& path, const std::function<bool(RegTransaction&)>& fn,
                       RegWait wait);

    RegHive m_hive;
    std::string m_path;
    std::string m_servicePath;  // "" when no service hive is read first
    std::string m_error;
};

// While one lives, this thread's reads of each store file share one read transaction: one lock
// round and one look at the file's identity for all of them, and values that agree with each
// other. Values are still read afresh by the next snapshot. The read lock it holds keeps every
// other program's change from committing, so a snapshot is short: it ends with the object, or
// at the first write of this thread (which would otherwise wait on its own read; later reads
// begin a new one), and never lasts across a wait, an event loop or a dialog, each of which
// runs inside a RegistryReadPause. Snapshots nest.
class RegistryReadSnapshot {
public:
    RegistryReadSnapshot();
    ~RegistryReadSnapshot();
    RegistryReadSnapshot(const RegistryReadSnapshot&) = delete;
    RegistryReadSnapshot& operator=(const RegistryReadSnapshot&) = delete;
};

// While one lives, this thread holds no read lock of a snapshot further up its stack: for a
// dialog, an event loop (whose timers may read and write the stores meanwhile) or a wait on
// another thread's write. Reads meanwhile behave as outside any snapshot (a snapshot made
// meanwhile has its own); once it ends, the snapshots further up read afresh.
class RegistryReadPause {
public:
    RegistryReadPause();
    ~RegistryReadPause();
    RegistryReadPause(const RegistryReadPause&) = delete;
    RegistryReadPause& operator=(const RegistryReadPause&) = delete;

private:
    int m_pausedDepth;
};

}  // namespace platform
