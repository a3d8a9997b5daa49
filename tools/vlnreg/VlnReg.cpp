/*
 * Runs one registry command: Run sorts the arguments into positionals and switches, checks them
 * against the command's table entry and calls its handler. Handlers parse their input first, then
 * work on a store inside transaction callbacks. A callback returns just a bool, so the reason for
 * a failure is kept in a local variable beside it and turned into a message once the transaction
 * has ended. Changes to the machine store must pass ReadyToChangeMachineStore before the store is
 * opened. Each handler returns the exit code, 0 for success and 1 for a failure.
 */
#include "tools/vlnreg/VlnReg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/RegKeyPath.h"
#include "platform/UniqueFd.h"
#include "tools/vlnreg/MachineStoreWriter.h"
#include "tools/vlnreg/RegData.h"
#include "tools/vlnreg/RegFileWriter.h"

using platform::RegHive;
using platform::RegistryStore;
using platform::RegNamedValue;
using platform::RegResult;
using platform::RegTransaction;
using platform::RegType;
using platform::RegValue;

namespace {

constexpr const char* kNotFound =
    "The system was unable to find the specified registry key or value.";

// Far beyond any settings file; a bigger input is a mistake (or /dev/zero) and would only fill
// the memory.
constexpr std::size_t kMaxImportBytes = 64u << 20;

constexpr const char* kUsage =
    "Usage:\n"
    "  vlnreg query KEY [/v NAME | /ve] [/s]\n"
    "  vlnreg add KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD|REG_BINARY|REG_NONE] [/d DATA] [/f]\n"
    "  vlnreg delete KEY [/v NAME | /ve | /va] /f\n"
    "  vlnreg import FILE.reg\n"
    "  vlnreg export KEY FILE.reg [/y]\n"
    "KEY starts with HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.\n"
    "DWORD data is decimal or 0x hex; REG_BINARY data is two hex digits per byte.\n";

struct CommandSpec {
    const char* switches;  // the switches the command accepts, each followed by a blank
    // The exact number of arguments that are not switches; Run refuses more as well as fewer.
    std::size_t positionals;
};

// The blank after the last switch matters too: Run looks for the name with a blank on both sides,
// so that "v" is not found inside "ve" or "va".
const std::map<std::string, CommandSpec> kCommands = {
    {"query", {"v ve s ", 1}}, {"add", {"v ve t d f ", 1}}, {"delete", {"v ve va f ", 1}},
    {"import", {"", 1}},       {"export", {"y ", 2}},
};

// Switches that take the next argument as their value.
bool TakesValue(const std::string& name) { return name == "v" || name == "t" || name == "d"; }

// True for a switch of any command; whether the command at hand accepts it is decided in Run.
bool IsSwitchName(const std::string& name) {
    static const std::string kAll = " v ve va t d f s y ";
    return !name.empty() && kAll.find(" " + name + " ") != std::string::npos;
}

std::string ValueLine(const std::string& name, const RegValue& value) {
    return "    " + (name.empty() ? std::string("(Default)") : name) + "    " +
           RegData::TypeName(value.type) + "    " + RegData::QueryText(value) + "\n";
}

}  // namespace

struct VlnReg::Options {
    std::string command;
    std::vector<std::string> positionals;
    std::map<std::string, std::string> switches;  // name -> value ("" for flags)

    bool Has(const std::string& name) const { return switches.count(name) != 0; }
    // nullopt means the switch is absent, which callers need to tell from a switch given with an
    // empty value, such as /d "".
    std::optional<std::string> Get(const std::string& name) const {
        const auto it = switches.find(name);
        return it == switches.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

VlnReg::VlnReg(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

// Returns the exit code, so that a caller can print the message and leave in one statement.
int VlnReg::Fail(const std::string& message) {
    m_err << "ERROR: " << message << "\n";
    return 1;
}

int VlnReg::Done() {
    m_out << "The operation completed successfully.\n";
    return 0;
}

// Add and Delete replace RolledBack by the fault noted inside the transaction before they call
// this; RolledBack itself would fall to the default and tell no cause.
int VlnReg::StoreFailure(const RegistryStore& store, RegResult result) {
    switch (result) {
        case RegResult::NotFound:
            return Fail(kNotFound);
        case RegResult::StoreUnavailable:
        case RegResult::Busy:
            return Fail(store.LastError());
        case RegResult::InvalidArgument:
            return Fail("Invalid key path or value name.");
        default:
            return Fail("Nothing was changed.");
    }
}

int VlnReg::Run(const std::vector<std::string>& args) {
    // Help needs to be the sole argument. In "query /?" the "/?" is no known switch and is taken
    // as the key, which then fails to parse.
    if (args.size() == 1 && (args[0] == "/?" || args[0] == "-?" || args[0] == "--help")) {
        m_out << kUsage;
        return 0;
    }
    if (args.empty()) return Fail("Invalid syntax. Type \"vlnreg /?\" for usage.");
    Options options;
    options.command = platform::RegKeyPath::Fold(args[0]);
    const auto def = kCommands.find(options.command);
    if (def == kCommands.end()) {
        return Fail("Unknown command \"" + args[0] + "\". Type \"vlnreg /?\" for usage.");
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A switch may start with '/' or '-' and is matched in folded form. A lone '/' or '-'
        // leaves the name empty and so counts as a positional.
        const std::string name = arg.size() > 1 && (arg[0] == '/' || arg[0] == '-')
                                     ? platform::RegKeyPath::Fold(arg.substr(1))
                                     : std::string();
        // An absolute path also starts with '/': "/tmp/a.reg" gives the name "tmp/a.reg", which is
        // no switch, so the argument is kept as a file name. A switch of another command is known
        // here and gets its own message below.
        if (!IsSwitchName(name)) {
            options.positionals.push_back(arg);
            continue;
        }
        const std::string accepted = std::string(" ") + def->second.switches;
        if (accepted.find(" " + name + " ") == std::string::npos) {
            return Fail("Invalid option " + arg + " for " + options.command + ".");
        }
        // Without this test the later value would silently replace the earlier one in the map.
        if (options.Has(name)) return Fail("The option " + arg + " is given twice.");
        if (TakesValue(name)) {
            if (i + 1 >= args.size()) return Fail("The option " + arg + " needs a value.");
            // The next argument is taken whatever it looks like, so "/d -5" stores "-5" and "/v
            // /s" names a value "/s".
            options.switches[name] = args[++i];
        } else {
            options.switches[name] = "";
        }
    }
    if (options.positionals.size() != def->second.positionals) {
        return Fail("Invalid syntax. Type \"vlnreg /?\" for usage.");
    }
    // Each bool counts as 0 or 1, so the sum is the number of these switches given.
    const int exclusive = options.Has("v") + options.Has("ve") + options.Has("va");
    if (exclusive > 1) return Fail("Give only one of /v, /ve and /va.");

    if (options.command == "query") return Query(options);
    if (options.command == "add") return Add(options);
    if (options.command == "delete") return Delete(options);
    if (options.command == "import") return Import(options);
    // The command was found in kCommands, so only export is left. A command added to that table
    // needs its own line above this one.
    return Export(options);
}

namespace {

// Sets *error only when it returns nullopt.
std::optional<RegKeyName> KeyArgument(const std::string& text, std::string* error) {
    auto key = RegKeyName::Parse(text);
    if (!key) {
        *error = "Invalid key name \"" + text +
                 "\": it must start with HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER "
                 "and have no key name longer than 255 characters.";
    }
    return key;
}

// One key's block of a query: the key, its values, then its subkeys (or, recursively, their
// blocks).
RegResult QueryKey(RegTransaction& t, const RegKeyName& key, bool recursive, std::string* text) {
    // t must be a transaction on the hive of key, since only key.path is passed to it. Both lists
    // are fetched before anything is appended, so a key that fails adds no text; blocks of keys
    // already finished stay in *text, and Query drops them.
    std::vector<RegNamedValue> values;
    std::vector<std::string> subkeys;
    RegResult result = t.ListValues(key.path, &values);
    if (result == RegResult::Ok) result = t.ListSubkeys(key.path, &subkeys);
    if (result != RegResult::Ok) return result;
    *text += "\n" + key.Display() + "\n";
    for (const auto& value : values) *text += ValueLine(value.name, value.value);
    if (recursive) {
        for (const auto& subkey : subkeys) {
            // Goes depth first: everything below one subkey is shown before the next subkey.
            result = QueryKey(t, key.Child(subkey), true, text);
            if (result != RegResult::Ok) return result;
        }
        return RegResult::Ok;
    }
    *text += "\n";
    for (const auto& subkey : subkeys) *text += key.Child(subkey).Display() + "\n";
    return RegResult::Ok;
}

RegResult ExportKey(RegTransaction& t, const RegKeyName& key, RegFileWriter* writer) {
    std::vector<RegNamedValue> values;
    std::vector<std::string> subkeys;
    RegResult result = t.ListValues(key.path, &values);
    if (result == RegResult::Ok) result = t.ListSubkeys(key.path, &subkeys);
    if (result != RegResult::Ok) return result;
    // A root gets no key line, because RegFileReader refuses a root there.
    if (!key.IsRoot()) writer->Key(key);
    // Values must come before the subkeys: in a .reg file a value belongs to the nearest key line
    // above it, so after a subkey's line it would land in that subkey.
    for (const auto& value : values) writer->Value(value);
    for (const auto& subkey : subkeys) {
        result = ExportKey(t, key.Child(subkey), writer);
        if (result != RegResult::Ok) return result;
    }
    return RegResult::Ok;
}

std::optional<RegValue> ValueFromArguments(const std::string& typeName, const std::string& data,
                                           std::string* error) {
    const auto type = RegData::ParseTypeName(typeName);
    if (!type) {
        *error =
            "Unsupported type \"" + typeName + "\": use REG_SZ, REG_DWORD, REG_BINARY or REG_NONE.";
        return std::nullopt;
    }
    // Text needs no parsing, so a missing /d, passed as "", makes an empty string.
    if (*type == RegType::Sz) return RegValue::Sz(data);
    if (*type == RegType::Dword) {
        const auto number = RegData::ParseDword(data);
        if (!number) {
            *error = "\"" + data +
                     "\" is not a DWORD: give a decimal number or 0x and hex digits, at most "
                     "4294967295.";
            return std::nullopt;
        }
        return RegValue::Dword(*number);
    }
    // The remaining types share the hex form and differ only in the type stored with the bytes.
    const auto bytes = RegData::ParseHexBytes(data);
    if (!bytes) {
        *error = "\"" + data + "\" is not binary data: give two hex digits per byte.";
        return std::nullopt;
    }
    return RegValue{*type, *bytes};
}

// The caller picks the transaction that fits the change's hive; only the path is used here.
RegResult ApplyChange(RegTransaction& t, const RegFileChange& change) {
    using Kind = RegFileChange::Kind;
    RegResult result = RegResult::Ok;
    switch (change.kind) {
        case Kind::CreateKey:
            result = t.CreateKey(change.key.path, nullptr);
            break;
        case Kind::SetValue:
            result = t.SetValue(change.key.path, change.name, change.value);
            break;
        case Kind::DeleteKey:
            result = t.DeleteKey(change.key.path);
            break;
        case Kind::DeleteValue:
            result = t.DeleteValue(change.key.path, change.name);
            break;
    }
    // Deleting what is not there is no fault in a .reg file.
    const bool deletes = change.kind == Kind::DeleteKey || change.kind == Kind::DeleteValue;
    // NotFound is forgiven for the two deletions alone. For a change that creates or sets
    // something it stays a fault, as do the other failures of a deletion.
    return deletes && result == RegResult::NotFound ? RegResult::Ok : result;
}

// Whether any of the changes goes to the hive.
bool Names(const std::vector<RegFileChange>& changes, RegHive hive) {
    return std::any_of(changes.begin(), changes.end(),
                       [hive](const RegFileChange& change) { return change.key.hive == hive; });
}

// Called before the first change to the machine store (see MachineStoreWriter.h). userHiveToo:
// the same run changes the current user's store, which the identity given up to cannot reach.
bool ReadyToChangeMachineStore(bool userHiveToo, std::string* error) {
    const std::string path = RegistryStore::PathOf(RegHive::LocalMachine);
    // If no change of identity is needed, both hives can be written in one run and userHiveToo
    // does not matter.
    if (!RootMustDropToChange(path)) return true;
    // Refused before the drop, so that the process still has its identity when the error is
    // returned.
    if (userHiveToo) {
        *error =
            "As root, vlnreg changes the machine settings as user nobody of their folder's group, "
            "who cannot change root's own settings: import the HKEY_CURRENT_USER keys from a "
            "file of their own.";
        return false;
    }
    return DropToStoreGroup(path, error);
}

// A .reg file whole: a regular file only (a FIFO or a device would never end or never start) of
// at most kMaxImportBytes.
bool ReadRegFile(const std::string& path, std::string* bytes, std::string* error) {
    // O_NONBLOCK keeps open from waiting for the writer of a FIFO, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. The type is then checked with fstat on the open
    // descriptor, so the file that was checked is the one that is read.
    const platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd || fstat(fd.Get(), &st) != 0) {
        *error = "Cannot read " + path + ": " + std::strerror(errno) + ".";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = "Cannot import " + path + ": it is not a regular file.";
        return false;
    }
    const std::string tooBig = "Cannot import " + path + ": it is larger than " +
                               std::to_string(kMaxImportBytes >> 20) + " MiB.";
    // Turns a big file away before the buffer for the whole limit is allocated.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxImportBytes) {
        *error = tooBig;
        return false;
    }
    // The size may change while the file is read; the limit holds for what is read.
    bytes->resize(kMaxImportBytes + 1);
    std::size_t filled = 0;
    for (;;) {
        // The buffer is one byte longer than the limit. A file of exactly 64 MiB leaves that byte
        // free, and the next read returns 0 for the end; a longer file fills it and is refused
        // below. The length asked for is therefore not 0 while the loop runs.
        const ssize_t n = read(fd.Get(), bytes->data() + filled, bytes->size() - filled);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = "Cannot read " + path + ": " + std::strerror(errno) + ".";
            return false;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
        if (filled > kMaxImportBytes) {
            *error = tooBig;
            return false;
        }
    }
    // Cuts off the part of the buffer that was not filled.
    bytes->resize(filled);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error) {
    // Written beside the target and renamed over it, so an existing file is never left half
    // overwritten.
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces the X characters in place, so temporary holds the real name afterwards. The
    // file lies in the target's directory, so that the rename need not cross file systems.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    // write may take fewer bytes than asked, so each round goes on where the last one ended. An
    // error leaves the loop early, which the comparison of lengths below notices.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; an exported file gets the permissions of any new file.
    const mode_t mask = umask(0);
    // The mask can be read only by setting one, so the old mask is put back at once. With a mask
    // of 022 the file gets 0666 & ~022 = 0644.
    umask(mask);
    bool ok = written == text.size() && fchmod(fd, 0666 & ~mask) == 0;
    // close stands on the left of && so that it runs after a failed step too. Its own failure
    // counts, because a write error may show up only there.
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        *error = std::strerror(errno);
        // Comes after errno was turned into text, since unlink may change errno.
        unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace

int VlnReg::Query(const Options& options) {
    std::string error;
    const auto key = KeyArgument(options.positionals[0], &error);
    if (!key) return Fail(error);
    // An empty name asks for the default value, while nullopt asks for the whole key.
    const auto name = options.Has("ve") ? std::optional<std::string>("") : options.Get("v");
    RegistryStore store(key->hive);
    std::string text;
    // Two results are kept: run tells whether the store could be read, found what the lookup gave.
    // Both are checked after the read, the store's own fault first.
    RegResult found = RegResult::Ok;
    const RegResult run = store.Read([&](RegTransaction& t) {
        if (!t.KeyExists(key->path)) {
            found = RegResult::NotFound;
        } else if (name) {
            RegValue value;
            found = t.GetValue(key->path, *name, &value);
            if (found == RegResult::Ok)
                text = "\n" + key->Display() + "\n" + ValueLine(*name, value);
        } else {
            found = QueryKey(t, *key, options.Has("s"), &text);
        }
        // A lookup that failed is told through found, so the read itself ends normally.
        return true;
    });
    if (run != RegResult::Ok) return StoreFailure(store, run);
    if (found != RegResult::Ok) return StoreFailure(store, found);
    // Printed only after both checks, so a failed query shows no partial listing.
    m_out << text << "\n";
    return 0;
}

int VlnReg::Add(const Options& options) {
    std::string error;
    const auto key = KeyArgument(options.positionals[0], &error);
    if (!key) return Fail(error);
    if (key->IsRoot()) return Fail("Nothing can be added to a root key itself.");
    // Comes before the store is opened, so that opening and writing happen under the same
    // identity.
    if (key->hive == RegHive::LocalMachine && !ReadyToChangeMachineStore(false, &error)) {
        return Fail(error);
    }
    RegistryStore store(key->hive);
    // Without /v and /ve just the key is created, and a type or data would have no value to go to.
    if (!options.Has("v") && !options.Has("ve")) {
        if (options.Has("t") || options.Has("d")) return Fail("/t and /d need /v or /ve.");
        const RegResult result = store.CreateKey(key->path);
        return result == RegResult::Ok ? Done() : StoreFailure(store, result);
    }
    // /v is absent here only if /ve was given, so the empty name stands for the default value.
    const std::string name = options.Get("v").value_or("");
    const auto value = ValueFromArguments(options.Get("t").value_or("REG_SZ"),
                                          options.Get("d").value_or(""), &error);
    if (!value) return Fail(error);
    if (!platform::RegKeyPath::IsValidValueName(name)) return Fail("Invalid value name.");

    bool exists = false;
    RegResult result = RegResult::Ok;
    // The look for an existing value and the write share one transaction, so that the answer still
    // holds when the value is set.
    const RegResult run = store.Transact([&](RegTransaction& t) {
        RegValue existing;
        // With /f the old value is not looked up at all. A result other than Ok goes on to
        // SetValue, whose own result then decides.
        if (!options.Has("f") && t.GetValue(key->path, name, &existing) == RegResult::Ok) {
            exists = true;
            return false;
        }
        result = t.SetValue(key->path, name, *value);
        return result == RegResult::Ok;
    });
    // Tested before run, because this case also ends with the callback returning false and must
    // not be reported as a store fault.
    if (exists) {
        return Fail("The value " + (name.empty() ? "(Default)" : "\"" + name + "\"") +
                    " exists; add /f to overwrite it.");
    }
    // RolledBack says only that the callback returned false; the reason is in result.
    if (run != RegResult::Ok)
        return StoreFailure(store, run == RegResult::RolledBack ? result : run);
    return Done();
}

int VlnReg::Delete(const Options& options) {
    std::string error;
    const auto key = KeyArgument(options.positionals[0], &error);
    if (!key) return Fail(error);
    if (!options.Has("f")) return Fail("Deleting asks no questions here: add /f to confirm.");
    if (key->IsRoot()) return Fail("A root key cannot be deleted.");
    if (key->hive == RegHive::LocalMachine && !ReadyToChangeMachineStore(false, &error)) {
        return Fail(error);
    }
    RegistryStore store(key->hive);
    // Looked at first without writing, so that deleting from a store that does not exist yet
    // does not create it.
    bool exists = false;
    RegResult run = store.Read([&](RegTransaction& t) {
        exists = t.KeyExists(key->path);
        return true;
    });
    if (run != RegResult::Ok) return StoreFailure(store, run);
    if (!exists) return Fail(kNotFound);

    RegResult result = RegResult::Ok;
    run = store.Transact([&](RegTransaction& t) {
        if (options.Has("va")) {
            std::vector<RegNamedValue> values;
            result = t.ListValues(key->path, &values);
            // The list is complete before the first deletion. After a failure the remaining values
            // are skipped and the callback returns false, which undoes the deletions already made.
            // The key itself stays.
            for (const auto& value : values) {
                if (result == RegResult::Ok) result = t.DeleteValue(key->path, value.name);
            }
        } else if (options.Has("v") || options.Has("ve")) {
            // A value that is missing is a fault here, unlike in an import, where ApplyChange
            // forgives it.
            result = t.DeleteValue(key->path, options.Get("v").value_or(""));
        } else {
            result = t.DeleteKey(key->path);
        }
        return result == RegResult::Ok;
    });
    if (run != RegResult::Ok)
        return StoreFailure(store, run == RegResult::RolledBack ? result : run);
    return Done();
}

RegResult VlnReg::ApplyAll(const std::vector<RegFileChange>& changes, std::string* failure) {
    RegResult inner = RegResult::Ok;
    // Each change goes to the transaction of its hive; a hive the file does not name is left
    // alone (not even created).
    auto apply = [&](RegTransaction* machineHive, RegTransaction* userHive) {
        // The order of the file is kept, so [-KEY] followed by [KEY] deletes first and creates
        // afterwards.
        for (const auto& change : changes) {
            // The pointer of a hive without a transaction is null. It is not reached, because the
            // branches below pass null only for a hive that no change names.
            RegTransaction& t = change.key.hive == RegHive::LocalMachine ? *machineHive : *userHive;
            const RegResult result = ApplyChange(t, change);
            if (result == RegResult::Ok) continue;
            // A store fault is told by the store itself once the transaction has ended.
            if (result != RegResult::StoreUnavailable) {
                *failure = "line " + std::to_string(change.line) + ": the change cannot be made";
            }
            // Kept outside the callback, whose false would otherwise show up only as RolledBack.
            inner = result;
            return false;
        }
        return true;
    };
    auto names = [&](RegHive hive) { return Names(changes, hive); };
    RegistryStore machine(RegHive::LocalMachine);
    RegistryStore user(RegHive::CurrentUser);
    // The store asked for its error text. The joint transaction is started on machine, so machine
    // answers for that one too.
    RegistryStore* told = &machine;
    // Stays Ok if the file holds a header and no changes; such an import succeeds without starting
    // a transaction.
    RegResult run = RegResult::Ok;
    if (names(RegHive::LocalMachine) && names(RegHive::CurrentUser)) {
        // One transaction over both, so that the import lands in both hives or in neither.
        run = machine.TransactTogether(user, [&](RegTransaction& mine, RegTransaction& theirs) {
            return apply(&mine, &theirs);
        });
    } else if (names(RegHive::LocalMachine)) {
        run = machine.Transact([&](RegTransaction& t) { return apply(&t, nullptr); });
    } else if (names(RegHive::CurrentUser)) {
        told = &user;
        run = user.Transact([&](RegTransaction& t) { return apply(nullptr, &t); });
    }
    // A message with a line number from apply is more exact, so the store's text is used only if
    // there is none.
    if (run != RegResult::Ok && run != RegResult::RolledBack && failure->empty()) {
        *failure = told->LastError();
    }
    return run == RegResult::RolledBack ? inner : run;
}

int VlnReg::Import(const Options& options) {
    const std::string& path = options.positionals[0];
    std::string bytes;
    std::string error;
    // Read before any change of identity, since the user dropped to may have no right to read the
    // file.
    if (!ReadRegFile(path, &bytes, &error)) return Fail(error);

    std::vector<RegFileChange> changes;
    // The whole file is parsed before a store is opened, so a fault in its last line also leaves
    // the stores untouched.
    if (!RegFileReader::Parse(bytes, &changes, &error)) return Fail(path + ": " + error);
    // The machine hive is asked about first: a file with only HKEY_CURRENT_USER keys keeps the
    // identity of the caller.
    if (Names(changes, RegHive::LocalMachine) &&
        !ReadyToChangeMachineStore(Names(changes, RegHive::CurrentUser), &error)) {
        return Fail(error);
    }
    std::string failure;
    const RegResult result = ApplyAll(changes, &failure);
    if (result != RegResult::Ok) {
        return Fail(path + ": " + (failure.empty() ? "the import failed" : failure) +
                    "; nothing was imported.");
    }
    return Done();
}

int VlnReg::Export(const Options& options) {
    std::string error;
    const auto key = KeyArgument(options.positionals[0], &error);
    if (!key) return Fail(error);
    const std::string& path = options.positionals[1];
    // Checked before the store is read. With /y the finished file takes the place of the old one
    // in WriteWholeFile.
    if (!options.Has("y") && access(path.c_str(), F_OK) == 0) {
        return Fail(path + " exists; add /y to overwrite it.");
    }
    RegistryStore store(key->hive);
    RegFileWriter writer;
    RegResult found = RegResult::Ok;
    // The export is collected in memory, and the file is written after the read has ended, so a
    // missing key or a failed read leaves an existing file as it was.
    const RegResult run = store.Read([&](RegTransaction& t) {
        found = t.KeyExists(key->path) ? ExportKey(t, *key, &writer) : RegResult::NotFound;
        return true;
    });
    if (run != RegResult::Ok) return StoreFailure(store, run);
    if (found != RegResult::Ok) return StoreFailure(store, found);
    if (!WriteWholeFile(path, writer.Text(), &error)) {
        return Fail("Cannot write " + path + ": " + error + ".");
    }
    return Done();
}
