/*
 * Runs the store's calls against real files in a temporary folder and checks the results as well
 * as what is left on disk. One fixture supplies the folder, and a second one built on it first
 * fills the store's path with content that is not a store. Values written through one store object
 * are often read back through another on the same path, since the file is what they share. The
 * later tests cover locking: they take an exclusive lock from outside to learn whether a read, a
 * snapshot or a pause still holds the file. A last test works on environment variables alone and
 * opens no store.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/RegistryStore.h"
#include "tests/support/Files.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::RegHive;
using platform::RegistryStore;
using platform::RegNamedValue;
using platform::RegResult;
using platform::RegTransaction;
using platform::RegType;
using platform::RegValue;

// GoogleTest builds a new fixture object for each test, so the folder is new each time and no
// store file carries over from one test to the next. The path is only a name until a test writes
// to it, which lets tests begin with a missing store.
class RegistryStoreTest : public ::testing::Test {
protected:
    std::string StorePath() const { return m_dir / "hive.db"; }

    // Uses EXPECT rather than ASSERT because the ASSERT macros return without a value and so
    // cannot stand in a function that returns one. A failed read is therefore reported and the
    // test goes on with whatever the bytes decode to.
    std::uint32_t DwordAt(RegistryStore& store, const std::string& key, const std::string& name) {
        RegValue value;
        EXPECT_EQ(store.GetValue(key, name, &value), RegResult::Ok);
        EXPECT_EQ(value.data.size(), 4u);
        return Decode(value);
    }

    // Reads the bytes as little-endian, the last one first, so each step moves the earlier ones up
    // by eight bits. The bytes EF BE AD DE give 0xDE, then 0xDEAD, 0xDEADBE and at last
    // 0xDEADBEEF.
    static std::uint32_t Decode(const RegValue& value) {
        std::uint32_t v = 0;
        // The index is compared before it is lowered, so the unsigned counter stops at 0 without
        // wrapping, and an empty value runs no step and gives 0.
        for (std::size_t i = value.data.size(); i-- > 0;) v = (v << 8) | value.data[i];
        return v;
    }

    testenv::TempDir m_dir;
};

TEST_F(RegistryStoreTest, MissingStoreReadsEmptyAndReadsDoNotCreateIt) {
    // Two folder levels are missing as well as the file, so the test can tell whether a read makes
    // folders on its way.
    const std::string path = m_dir / "not/yet/hive.db";
    RegistryStore store(RegHive::CurrentUser, path);
    RegValue value;
    std::vector<RegNamedValue> values;
    std::vector<std::string> keys;

    EXPECT_EQ(store.GetValue("SOFTWARE\\QEL", "Version", &value), RegResult::NotFound);
    EXPECT_FALSE(store.KeyExists("SOFTWARE"));
    // The root key counts as present even with no file behind it, which is why listing its subkeys
    // below gives Ok and an empty list, while listing the values of a missing key gives NotFound.
    EXPECT_TRUE(store.KeyExists(""));
    EXPECT_EQ(store.ListValues("SOFTWARE", &values), RegResult::NotFound);
    EXPECT_EQ(store.ListSubkeys("", &keys), RegResult::Ok);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(store.DeleteValue("SOFTWARE", "Version"), RegResult::NotFound);
    EXPECT_EQ(store.DeleteKey("SOFTWARE"), RegResult::NotFound);
    // Shows that the callback really ran: Ok alone could also come from a Read that returned early
    // on finding no file.
    bool called = false;
    EXPECT_EQ(store.Read([&](RegTransaction& t) {
        called = true;
        return !t.KeyExists("SOFTWARE");
    }),
              RegResult::Ok);
    EXPECT_TRUE(called);

    // Checks the topmost missing folder, so a folder made without the database in it would be
    // noticed too.
    EXPECT_FALSE(testenv::FileExists(m_dir / "not"));

    // The first write is what makes the file, together with the parent folders that were missing.
    ASSERT_EQ(store.SetValue("SOFTWARE\\QEL", "Version", RegValue::Sz("2.01")), RegResult::Ok);
    EXPECT_TRUE(testenv::FileExists(path));
    EXPECT_EQ(store.GetValue("SOFTWARE\\QEL", "Version", &value), RegResult::Ok);
    EXPECT_EQ(value, RegValue::Sz("2.01"));
}

TEST_F(RegistryStoreTest, KeysAndNamesCompareWithoutCaseAndKeepTheirCase) {
    RegistryStore store(RegHive::LocalMachine, StorePath());
    ASSERT_EQ(store.SetValue("SOFTWARE\\QEL\\Settings", "EnableUI", RegValue::Dword(1)),
              RegResult::Ok);
    // The second spelling must land on the same key and value: the number becomes 7, but the names
    // listed below keep the spelling of the first write.
    ASSERT_EQ(store.SetValue("software\\qel\\SETTINGS", "ENABLEUI", RegValue::Dword(7)),
              RegResult::Ok);

    EXPECT_EQ(DwordAt(store, "Software\\Qel\\settings", "enableui"), 7u);
    std::vector<std::string> keys;
    ASSERT_EQ(store.ListSubkeys("software", &keys), RegResult::Ok);
    EXPECT_EQ(keys, std::vector<std::string>{"QEL"});
    std::vector<RegNamedValue> values;
    ASSERT_EQ(store.ListValues("SOFTWARE\\QEL\\SETTINGS", &values), RegResult::Ok);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "EnableUI");

    // Only ASCII letters fold: "Ä" and "ä" are different keys, as are differently accented names.
    ASSERT_EQ(store.CreateKey("SOFTWARE\\\xC3\x84"), RegResult::Ok);
    // In UTF-8 the two letters are C3 84 and C3 A4. They differ in a byte outside the ASCII range,
    // so case folding must leave them apart.
    EXPECT_FALSE(store.KeyExists("SOFTWARE\\\xC3\xA4"));
}

TEST_F(RegistryStoreTest, RepeatedLeadingAndTrailingBackslashesNameTheSameKey) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("A\\B", "v", RegValue::Dword(5)), RegResult::Ok);
    // Empty components between, before and after the separators are dropped. With the C++ escapes
    // undone, the third spelling is A, two backslashes, B, one backslash, and it still comes down
    // to the components A and B.
    for (const char* spelling : {"A\\B", "\\A\\B", "A\\\\B\\", "a\\b\\\\\\", "\\\\a\\\\\\b"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(DwordAt(store, spelling, "V"), 5u);
    }
    std::vector<std::string> keys;
    ASSERT_EQ(store.ListSubkeys("a", &keys), RegResult::Ok);
    EXPECT_EQ(keys, std::vector<std::string>{"B"});
}

TEST_F(RegistryStoreTest, MalformedPathsAndNamesAreRefused) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    // One character over the limit: 255 is accepted at the end of this test.
    const std::string longComponent(256, 'k');
    // The explicit length keeps the NUL and the b after it; built from the pointer alone, the
    // string would end at the NUL and be the valid name "a".
    const std::string withNul("a\0b", 3);
    struct Case {
        const char* what;
        RegResult result;
    };
    RegValue out;
    // The calls run while the array is being filled, in the order written, and the loop afterwards
    // only compares their results. A path made of backslashes alone has no components left, so it
    // is refused as the root just like the empty path.
    const Case cases[] = {
        {"set at the root", store.SetValue("", "v", RegValue::Dword(1))},
        {"set at the root in slashes", store.SetValue("\\\\", "v", RegValue::Dword(1))},
        {"create the root", store.CreateKey("")},
        {"delete the root", store.DeleteKey("\\")},
        {"component too long", store.CreateKey("A\\" + longComponent)},
        {"NUL in a key", store.SetValue(withNul, "v", RegValue::Dword(1))},
        {"NUL in a name", store.SetValue("A", withNul, RegValue::Dword(1))},
        {"read with NUL in a name", store.GetValue("A", withNul, &out)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, RegResult::InvalidArgument) << c.what;
    // The longest allowed component is fine.
    EXPECT_EQ(store.CreateKey("A\\" + std::string(255, 'k')), RegResult::Ok);
}

TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAndExactBytes) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    // The order matters, because the listing at the end is compared with it by position. The empty
    // name comes last here, where sorting by name would put it first. The two-byte Dword shows
    // that the store does not check the data's size against the type, and the empty text and empty
    // binary must come back with their own types.
    const std::vector<std::pair<std::string, RegValue>> cases = {
        {"dword", RegValue::Dword(0xDEADBEEF)},
        {"text", RegValue::Sz("C:\\Program Files\\QEL")},
        {"empty text", RegValue::Sz("")},
        {"three bytes", RegValue::Binary({1, 2, 3})},
        {"eight bytes", RegValue::Binary({0, 1, 2, 3, 4, 5, 6, 7})},
        {"empty binary", RegValue::Binary({})},
        {"none", RegValue{RegType::None, {0xFF, 0x00}}},
        {"dword of the wrong size", RegValue{RegType::Dword, {9, 9}}},
        {"", RegValue::Sz("default value")},
    };
    for (const auto& [name, value] : cases) {
        ASSERT_EQ(store.SetValue("Types", name, value), RegResult::Ok) << name;
    }
    // Reading through a second object rules out an answer from anything the writing object might
    // keep in itself.
    RegistryStore other(RegHive::CurrentUser, StorePath());
    for (const auto& [name, value] : cases) {
        RegValue read;
        ASSERT_EQ(other.GetValue("Types", name, &read), RegResult::Ok) << name;
        EXPECT_EQ(read, value) << name;
    }
    std::vector<RegNamedValue> listed;
    ASSERT_EQ(other.ListValues("types", &listed), RegResult::Ok);
    ASSERT_EQ(listed.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(listed[i].name, cases[i].first) << "values list in the order of creation";
    }
}

TEST_F(RegistryStoreTest, CreateKeyMakesParentsAndTellsWhetherTheKeyWasNew) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    // Starts as false, so the first check proves that the call set it; it is then true when the
    // second call must turn it to false.
    bool created = false;
    ASSERT_EQ(store.CreateKey("A\\B\\C", &created), RegResult::Ok);
    EXPECT_TRUE(created);
    EXPECT_TRUE(store.KeyExists("A"));
    EXPECT_TRUE(store.KeyExists("A\\B"));
    ASSERT_EQ(store.CreateKey("a\\b\\c", &created), RegResult::Ok);
    EXPECT_FALSE(created);
    // This key was never asked for by itself, only made as a parent of the first one, and still
    // counts as already there.
    ASSERT_EQ(store.CreateKey("A\\B", &created), RegResult::Ok);
    EXPECT_FALSE(created);
}

TEST_F(RegistryStoreTest, DeleteKeyTakesItsSubtreeAndLeavesLookalikeSiblings) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    // The siblings sit close to the deleted subtree in byte order: '[' is 0x5B, the backslash 0x5C
    // and ']' 0x5D. A deletion by plain prefix would take all four of them, and one by a range
    // with a wrong bound could take those next to the backslash.
    for (const char* key : {"A\\B", "A\\B\\C", "A\\B\\C\\D", "A\\BC", "A\\B[", "A\\B]", "A\\B]x"}) {
        ASSERT_EQ(store.SetValue(key, "v", RegValue::Dword(1)), RegResult::Ok) << key;
    }
    ASSERT_EQ(store.DeleteKey("a\\b"), RegResult::Ok);
    for (const char* gone : {"A\\B", "A\\B\\C", "A\\B\\C\\D"}) {
        EXPECT_FALSE(store.KeyExists(gone)) << gone;
        RegValue value;
        EXPECT_EQ(store.GetValue(gone, "v", &value), RegResult::NotFound) << gone;
    }
    for (const char* kept : {"A", "A\\BC", "A\\B[", "A\\B]", "A\\B]x"}) {
        EXPECT_TRUE(store.KeyExists(kept)) << kept;
    }
    // A second deletion finds nothing, so NotFound also confirms that the first removed the key
    // itself and not just what was under it.
    EXPECT_EQ(store.DeleteKey("A\\B"), RegResult::NotFound);
}

TEST_F(RegistryStoreTest, DeleteValueRemovesOneValue) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K", "One", RegValue::Dword(1)), RegResult::Ok);
    ASSERT_EQ(store.SetValue("K", "Two", RegValue::Dword(2)), RegResult::Ok);
    EXPECT_EQ(store.DeleteValue("k", "ONE"), RegResult::Ok);
    // Deleting the same name again tells a missing value apart from one just removed, though the
    // key is still there.
    EXPECT_EQ(store.DeleteValue("k", "ONE"), RegResult::NotFound);
    EXPECT_EQ(DwordAt(store, "K", "Two"), 2u);
    EXPECT_TRUE(store.KeyExists("K"));
}

TEST_F(RegistryStoreTest, TransactCommitsAllOrNothing) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K", "Kept", RegValue::Dword(1)), RegResult::Ok);

    // Returning false is what undoes the work, so the results of the two writes inside can be
    // ignored.
    EXPECT_EQ(store.Transact([](RegTransaction& t) {
        t.SetValue("K", "Kept", RegValue::Dword(2));
        t.SetValue("K\\New", "v", RegValue::Dword(3));
        return false;
    }),
              RegResult::RolledBack);
    // The return type is spelled out because the body only throws and would otherwise be deduced
    // as void. The exception must reach the caller unchanged, after the deletion has been undone.
    EXPECT_THROW(store.Transact([](RegTransaction& t) -> bool {
        t.DeleteKey("K");
        throw std::runtime_error("caller failed");
    }),
                 std::runtime_error);
    // A value of 1 covers both attempts: 2 would mean that the first was committed, and a missing
    // value that the deletion was.
    EXPECT_EQ(DwordAt(store, "K", "Kept"), 1u);
    EXPECT_FALSE(store.KeyExists("K\\New"));

    // The store stays usable after both.
    EXPECT_EQ(store.Transact([](RegTransaction& t) {
        // Returning the comparison ties the commit to the write, so a failed write would roll the
        // transaction back.
        return t.SetValue("K", "Kept", RegValue::Dword(4)) == RegResult::Ok;
    }),
              RegResult::Ok);
    EXPECT_EQ(DwordAt(store, "K", "Kept"), 4u);
}

TEST_F(RegistryStoreTest, AFirstTransactionThatRollsBackLeavesAnEmptyStore) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    // There is no store file before this call, so the rollback meets a store that was only just
    // being set up. The write further down must then still be able to set it up.
    EXPECT_EQ(store.Transact([](RegTransaction& t) {
        t.SetValue("K", "v", RegValue::Dword(1));
        return false;
    }),
              RegResult::RolledBack);
    RegValue value;
    EXPECT_EQ(store.GetValue("K", "v", &value), RegResult::NotFound);
    EXPECT_FALSE(store.KeyExists("K"));
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(2)), RegResult::Ok);
    EXPECT_EQ(DwordAt(store, "K", "v"), 2u);
}

TEST_F(RegistryStoreTest, ReadTransactionRefusesWrites) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.CreateKey("K"), RegResult::Ok);
    // Preset to the opposite of what is expected, so a callback that never ran would fail the
    // check below.
    RegResult inner = RegResult::Ok;
    // The callback returns true, yet the whole Read fails: a refused write inside it decides the
    // result, so a caller that ignores the inner result still learns of it.
    EXPECT_EQ(store.Read([&](RegTransaction& t) {
        inner = t.SetValue("K", "v", RegValue::Dword(1));
        return true;
    }),
              RegResult::StoreUnavailable);
    EXPECT_EQ(inner, RegResult::StoreUnavailable);
    RegValue value;
    EXPECT_EQ(store.GetValue("K", "v", &value), RegResult::NotFound);
}

TEST_F(RegistryStoreTest, AnEmptyFileIsAnEmptyStore) {
    // SQLite accepts a file of zero bytes as an empty database, so this is no foreign file and a
    // write may fill it.
    testenv::WriteFile(StorePath(), "");
    RegistryStore store(RegHive::CurrentUser, StorePath());
    EXPECT_FALSE(store.KeyExists("K"));
    // Looking up a key must not write a database header into the file.
    EXPECT_EQ(testenv::ReadFile(StorePath()), "");
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(9)), RegResult::Ok);
    EXPECT_EQ(DwordAt(store, "K", "v"), 9u);
}

// Files that are not this store: every operation fails and the file stays exactly as it was.
class ForeignFileTest : public RegistryStoreTest,
                        public ::testing::WithParamInterface<std::string> {
protected:
    // Puts the content named by the test parameter at the store's path before any store object
    // exists, then keeps a copy to compare with afterwards.
    void SetUp() override {
        const std::string& kind = GetParam();
        if (kind == "text") {
            testenv::WriteFile(StorePath(), "[Settings]\nEnableUI=1\n");
        } else if (kind == "binary") {
            std::string bytes;
            // A fixed pattern rather than random bytes, so each run sees the same file: 0, 131, 11
            // (262 less 251) and so on, repeating after 251 bytes. It does not begin like a SQLite
            // header.
            for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 131) % 251));
            testenv::WriteFile(StorePath(), bytes);
        } else if (kind == "sqlite-header-then-garbage") {
            // The length of 16 takes in the NUL that ends SQLite's header text. What follows is no
            // valid database, so the file passes a look at its first bytes and fails on a closer
            // one.
            testenv::WriteFile(StorePath(),
                               std::string("SQLite format 3\0", 16) + std::string(4000, '\x7f'));
        } else if (kind == "another-programs-database") {
            // A sound SQLite database that opens without error, so it has to be refused for what
            // it holds. It is closed again here so that no handle of the setup is open during the
            // test.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('x');",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        // Throws if there is no file, so a parameter without a branch above fails in the setup
        // instead of testing a missing store.
        m_before = testenv::ReadFile(StorePath()).value();
    }

    std::string m_before;
};

TEST_P(ForeignFileTest, EveryOperationFailsAndTheFileIsNeverTouched) {
    RegistryStore store(RegHive::LocalMachine, StorePath());
    RegValue value = RegValue::Dword(42);
    std::vector<RegNamedValue> values;
    std::vector<std::string> keys;
    bool called = false;
    // The assignment is also the return value, so the callback would ask for a commit if it ran.
    // Read and Transact share it, and one check after both shows that neither called it.
    auto callback = [&](RegTransaction&) { return called = true; };

    EXPECT_EQ(store.GetValue("SOFTWARE", "v", &value), RegResult::StoreUnavailable);
    EXPECT_EQ(value, RegValue::Dword(42)) << "the caller's value stays as preset";
    EXPECT_FALSE(store.KeyExists("SOFTWARE"));
    // The root is absent here but present for a missing file, so this answer sets an unusable
    // store apart from an empty one.
    EXPECT_FALSE(store.KeyExists(""));
    EXPECT_EQ(store.ListValues("SOFTWARE", &values), RegResult::StoreUnavailable);
    EXPECT_EQ(store.ListSubkeys("", &keys), RegResult::StoreUnavailable);
    EXPECT_EQ(store.Read(callback), RegResult::StoreUnavailable);
    EXPECT_FALSE(store.LastError().empty());

    EXPECT_EQ(store.SetValue("SOFTWARE", "v", RegValue::Dword(1)), RegResult::StoreUnavailable);
    EXPECT_EQ(store.CreateKey("SOFTWARE"), RegResult::StoreUnavailable);
    EXPECT_EQ(store.DeleteValue("SOFTWARE", "v"), RegResult::StoreUnavailable);
    EXPECT_EQ(store.DeleteKey("SOFTWARE"), RegResult::StoreUnavailable);
    EXPECT_EQ(store.Transact(callback), RegResult::StoreUnavailable);
    EXPECT_FALSE(called);

    EXPECT_EQ(testenv::ReadFile(StorePath()), m_before);
    // SQLite puts its rollback journal and write-ahead log beside the database under these names,
    // so leftovers of an attempted write would show here even with the file itself unchanged.
    EXPECT_FALSE(testenv::FileExists(StorePath() + "-journal"));
    EXPECT_FALSE(testenv::FileExists(StorePath() + "-wal"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignFileTest,
                         ::testing::Values("text", "binary", "sqlite-header-then-garbage",
                                           "another-programs-database"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of a parameterized test, so the hyphens go:
                             // "another-programs-database" becomes "anotherprogramsdatabase".
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(RegistryStoreTest, AStorePathThatIsAFolderIsUnavailable) {
    ASSERT_EQ(mkdir(StorePath().c_str(), 0755), 0);
    RegistryStore store(RegHive::CurrentUser, StorePath());
    RegValue value;
    EXPECT_EQ(store.GetValue("K", "v", &value), RegResult::StoreUnavailable);
    EXPECT_EQ(store.SetValue("K", "v", RegValue::Dword(1)), RegResult::StoreUnavailable);
    // The message has to name the path, since the result code alone does not say which file was at
    // fault.
    EXPECT_NE(store.LastError().find(StorePath()), std::string::npos);
}

TEST_F(RegistryStoreTest, ChangesAreSeenAtOnceByOtherStoreObjects) {
    // Made before the file exists, so the reader also has to notice a store that appears after its
    // own construction.
    RegistryStore reader(RegHive::CurrentUser, StorePath());
    RegistryStore writer(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(writer.SetValue("K", "v", RegValue::Dword(1)), RegResult::Ok);
    EXPECT_EQ(DwordAt(reader, "K", "v"), 1u);
    ASSERT_EQ(writer.SetValue("K", "v", RegValue::Dword(2)), RegResult::Ok);
    EXPECT_EQ(DwordAt(reader, "K", "v"), 2u);
    ASSERT_EQ(writer.DeleteKey("K"), RegResult::Ok);
    EXPECT_FALSE(reader.KeyExists("K"));
}

// The thread's connection stays open between calls; a file replaced or removed underneath it is
// seen at the next call, never the old file's values.
TEST_F(RegistryStoreTest, AReplacedOrRemovedFileIsReadAfresh) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(1)), RegResult::Ok);
    EXPECT_EQ(DwordAt(store, "K", "v"), 1u);

    const std::string replacement = m_dir / "replacement.db";
    ASSERT_EQ(
        RegistryStore(RegHive::CurrentUser, replacement).SetValue("K", "v", RegValue::Dword(2)),
        RegResult::Ok);
    // The rename puts a different file under the same name, while a connection opened earlier
    // would still reach the old one and its value 1. Reading 2 shows that the path was looked at
    // again.
    ASSERT_EQ(std::rename(replacement.c_str(), StorePath().c_str()), 0);
    EXPECT_EQ(DwordAt(store, "K", "v"), 2u);
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(3)), RegResult::Ok);
    // Checks where the write of 3 went: had it gone to the replaced file, another object opening
    // the path would still read 2.
    RegistryStore other(RegHive::CurrentUser, StorePath());
    EXPECT_EQ(DwordAt(other, "K", "v"), 3u);

    ASSERT_EQ(std::remove(StorePath().c_str()), 0);
    RegValue value;
    EXPECT_EQ(store.GetValue("K", "v", &value), RegResult::NotFound);
    // The read after the removal must not bring the file back.
    EXPECT_FALSE(testenv::FileExists(StorePath()));
}

// The connection keeps its compiled statements between calls: none of them may keep reading the
// file once the call is over, or every writer would wait for this program.
TEST_F(RegistryStoreTest, KeptStatementsLeaveTheStoreUnlockedBetweenCalls) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K\\Sub", "v", RegValue::Dword(1)), RegResult::Ok);
    ASSERT_EQ(store.SetValue("K", "w", RegValue::Dword(2)), RegResult::Ok);
    RegValue value;
    std::vector<RegNamedValue> values;
    std::vector<std::string> keys;
    // The results of these reads are ignored, as only the lock they may leave behind matters.
    // Found and missing values are both here because a SQLite statement that stopped on a row
    // keeps its read lock until it is reset, while one that ran to its end does not.
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"a value found", [&] { store.GetValue("K\\Sub", "v", &value); }},
        {"a value missing", [&] { store.GetValue("K", "missing", &value); }},
        {"a key", [&] { store.KeyExists("K"); }},
        {"the values", [&] { store.ListValues("K", &values); }},
        {"the subkeys", [&] { store.ListSubkeys("K", &keys); }},
    };
    for (const auto& [what, read] : reads) {
        // The second round repeats the read once its statement has been kept, so both first use
        // and reuse are checked.
        for (int round = 0; round < 2; ++round) {
            read();
            // An exclusive lock cannot be had while anyone still reads. It lives to the end of the
            // round, so it is gone before the next read starts.
            testenv::StoreLock writer(StorePath(), testenv::StoreLock::Kind::Exclusive);
            EXPECT_TRUE(writer.Held()) << "after reading " << what << ", round " << round;
        }
    }
    // The kept statements must also still answer correctly for other keys and names than those
    // they were last used with.
    EXPECT_EQ(DwordAt(store, "K\\Sub", "v"), 1u);
    EXPECT_EQ(store.GetValue("K", "missing", &value), RegResult::NotFound);
}

// The reads inside a snapshot share one read transaction: no other program commits a change
// while it lasts, the next snapshot reads afresh, and a write of this thread ends the snapshot
// rather than waiting on its own read.
TEST_F(RegistryStoreTest, ASnapshotHoldsOneReadUntilItEndsOrThisThreadWrites) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(1)), RegResult::Ok);
    // Tries for an exclusive lock and lets it go again at the end of the expression, so asking
    // does not itself block the calls that follow.
    auto anotherProgramMayWrite = [&] {
        return testenv::StoreLock(StorePath(), testenv::StoreLock::Kind::Exclusive).Held();
    };
    {
        platform::RegistryReadSnapshot snapshot;
        EXPECT_EQ(DwordAt(store, "K", "v"), 1u);
        EXPECT_FALSE(anotherProgramMayWrite());
        EXPECT_TRUE(store.KeyExists("K"));
    }
    EXPECT_TRUE(anotherProgramMayWrite());

    // The write comes from another thread because one from this thread would be treated as its
    // own. Joining at once makes sure that it is finished before the next snapshot begins.
    std::thread([&] {
        RegistryStore other(RegHive::CurrentUser, StorePath());
        EXPECT_EQ(other.SetValue("K", "v", RegValue::Dword(2)), RegResult::Ok);
    }).join();
    {
        platform::RegistryReadSnapshot snapshot;
        EXPECT_EQ(DwordAt(store, "K", "v"), 2u);
        // Without ending the snapshot first, this write would wait for a read lock that its own
        // thread holds.
        EXPECT_EQ(store.SetValue("K", "v", RegValue::Dword(3)), RegResult::Ok);
        // The snapshot object is still in scope here, so it is the write, not the destructor, that
        // freed the store.
        EXPECT_TRUE(anotherProgramMayWrite());
        EXPECT_EQ(DwordAt(store, "K", "v"), 3u);
    }
    EXPECT_TRUE(anotherProgramMayWrite());
}

// A pause (a dialog, an event loop) leaves the store free to others while it lasts, reads inside
// it and in a snapshot made inside it hold nothing beyond their own end, and once it ends the
// snapshot further up reads afresh and holds again.
TEST_F(RegistryStoreTest, APauseReleasesTheSnapshotAroundItUntilItEnds) {
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(1)), RegResult::Ok);
    auto anotherProgramMayWrite = [&] {
        return testenv::StoreLock(StorePath(), testenv::StoreLock::Kind::Exclusive).Held();
    };
    // Returns only after the write is done, and reports a failure if the store was still held by
    // this thread's snapshot.
    auto anotherThreadWrites = [&](std::uint32_t value) {
        std::thread([&] {
            RegistryStore other(RegHive::CurrentUser, StorePath());
            EXPECT_EQ(other.SetValue("K", "v", RegValue::Dword(value)), RegResult::Ok);
        }).join();
    };

    // Lives to the end of the test, so it surrounds the pause and has to take up its hold again
    // afterwards.
    platform::RegistryReadSnapshot poll;
    EXPECT_EQ(DwordAt(store, "K", "v"), 1u);
    ASSERT_FALSE(anotherProgramMayWrite());
    {
        platform::RegistryReadPause dialog;
        EXPECT_TRUE(anotherProgramMayWrite());
        anotherThreadWrites(2);
        EXPECT_EQ(DwordAt(store, "K", "v"), 2u);
        EXPECT_TRUE(anotherProgramMayWrite());
        {
            // A snapshot inside the pause holds the store as usual, but for its own scope only:
            // the lock is free again right after the brace.
            platform::RegistryReadSnapshot pollInsideTheDialog;
            EXPECT_EQ(DwordAt(store, "K", "v"), 2u);
            EXPECT_FALSE(anotherProgramMayWrite());
        }
        EXPECT_TRUE(anotherProgramMayWrite());
        anotherThreadWrites(3);
    }
    // Reads 3, the last value written during the pause, and not the 1 seen before it: the outer
    // snapshot starts a new read and does not go back to its old view.
    EXPECT_EQ(DwordAt(store, "K", "v"), 3u);
    EXPECT_FALSE(anotherProgramMayWrite());
}

// Another program holding the store locked gives Busy, told apart from a missing value and from
// a broken store, whatever the wait; nothing is changed by a write that met the lock.
TEST_F(RegistryStoreTest, ALockedStoreAnswersBusyToReadsAndWrites) {
    // Keeps the wait for the lock at 200 ms, so that the calls that do wait for it do not draw out
    // the test.
    testenv::ScopedEnv shortWait("VELUNDER_STORE_LOCK_WAIT_MS", "200");
    RegistryStore store(RegHive::CurrentUser, StorePath());
    ASSERT_EQ(store.SetValue("K", "v", RegValue::Dword(1)), RegResult::Ok);
    // The callback returns true only when the value was found, so an Ok from this helper means
    // that the value was really read.
    auto read = [&](platform::RegWait wait) {
        RegValue value;
        return store.Read(
            [&](RegTransaction& t) { return t.GetValue("K", "v", &value) == RegResult::Ok; }, wait);
    };
    {
        testenv::StoreLock lock(StorePath(), testenv::StoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        // Brief stands twice so that a read following one that was already turned away is checked
        // too.
        for (const auto wait : {platform::RegWait::Brief, platform::RegWait::Brief,
                                platform::RegWait::None, platform::RegWait::Full}) {
            EXPECT_EQ(read(wait), RegResult::Busy) << static_cast<int>(wait);
            EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();
        }
        EXPECT_EQ(store.SetValue("K", "v", RegValue::Dword(2)), RegResult::Busy);
        // The callback changes nothing and the answer is still Busy, so it is the transaction
        // itself that needs the lock.
        EXPECT_EQ(store.Transact([](RegTransaction&) { return true; }, platform::RegWait::None),
                  RegResult::Busy);
    }
    EXPECT_EQ(read(platform::RegWait::Brief), RegResult::Ok);
    EXPECT_EQ(DwordAt(store, "K", "v"), 1u);
}

TEST(RegistryStorePathTest, HiveFilesFollowTheEnvironment) {
    using testenv::ScopedEnv;
    // A fixed home folder keeps the expected paths the same whoever runs the test.
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv machine("VELUNDER_MACHINE_STORE", std::nullopt);
        ScopedEnv user("VELUNDER_USER_STORE", std::nullopt);
        ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(RegistryStore::PathOf(RegHive::LocalMachine),
                  "/var/lib/velunder/settings/machine.db");
        EXPECT_EQ(RegistryStore::PathOf(RegHive::CurrentUser),
                  "/home/someone/.config/velunder/user.db");
        // A relative XDG_CONFIG_HOME is passed over and the path falls back to the one under HOME;
        // used as given, it would make the store depend on the current folder.
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(RegistryStore::PathOf(RegHive::CurrentUser),
                  "/home/someone/.config/velunder/user.db");
    }
    {
        // An absolute XDG_CONFIG_HOME takes the place of the .config folder under HOME, as long as
        // the store's own variable is unset.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/config");
        ScopedEnv user("VELUNDER_USER_STORE", std::nullopt);
        EXPECT_EQ(RegistryStore::PathOf(RegHive::CurrentUser), "/srv/config/velunder/user.db");
    }
    // A variable that names the store file itself is used as it stands, without adding a folder or
    // file name.
    ScopedEnv machine("VELUNDER_MACHINE_STORE", "/tmp/m.db");
    ScopedEnv user("VELUNDER_USER_STORE", "/tmp/u.db");
    EXPECT_EQ(RegistryStore::PathOf(RegHive::LocalMachine), "/tmp/m.db");
    EXPECT_EQ(RegistryStore::PathOf(RegHive::CurrentUser), "/tmp/u.db");
    // A store made without a path takes the one that PathOf gives for its hive.
    EXPECT_EQ(RegistryStore(RegHive::CurrentUser).FilePath(), "/tmp/u.db");
}

}  // namespace
