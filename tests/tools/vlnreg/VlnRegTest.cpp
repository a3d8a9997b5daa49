/*
 * Runs the vlnreg program as a child process and checks its exit code, its output and what it
 * leaves in the stores. The fixture points two environment variables at hive files in a temporary
 * folder; the tests then seed those files through the tool or through RegistryStore and read them
 * back through RegistryStore or as raw bytes. Round trips switch to a second, still empty pair of
 * files before importing, so the dump of the first pair has to be taken before the switch. Refused
 * commands are checked by comparing the store files before and after. The last two tests need root
 * and are skipped otherwise.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/RegistryStore.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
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
using testenv::ProcessResult;
using testenv::ScopedEnv;

// Has no root in front, as RegistryStore expects; arguments for the tool need "HKLM\\" put before
// it.
constexpr const char* kProduct = "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100";

// What a registry editor produces, with every kind of entry the tool reads.
const std::string kSample = std::string(R"(Windows Registry Editor Version 5.00

; settings of a demo machine
[HKEY_LOCAL_MACHINE\SOFTWARE\QEL\QEL Velunder Personal Edition\2.01.100]
"InstallPath"="C:\\Program Files\\QEL"
"Version"="2.01.100"
@="default \"quoted\" text"
"Zürich"="Grüße"
"Semicolon;name"="a;b" ; a comment

[HKEY_LOCAL_MACHINE\SOFTWARE\QEL\QEL Velunder Personal Edition\2.01.100\Settings]
"EnableUI"=dword:00000001
"Runtime remaining limit"=dword:0000000a
"Three"=hex:01,02,03
"Empty"=hex:
"Nothing"=hex(0):
"NoneBytes"=hex(0):ff,00
"Expand"=hex(2):25,00,41,00,00,00
"Long"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\
  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\
  30,31,32,33

[HKEY_LOCAL_MACHINE\SOFTWARE\QEL\QEL Velunder Personal Edition\2.01.100\Empty Key]

[HKEY_CURRENT_USER\SOFTWARE\QEL\QEL Velunder Personal Edition\2.01.100\Settings]
"ShutdownStarted"=dword:00000000
)");

// Each test has its own pair of hive files, found by the tool through the environment.
class VlnRegTest : public ::testing::Test {
protected:
    // The files themselves are not created here: a store comes into being with the first write,
    // which lets tests check that a command created none.
    VlnRegTest() { UseStores("first"); }

    // Switches the tool and later RegistryStore objects to another pair of files. The earlier pair
    // stays on disk in the same folder, so exported files and old stores remain readable by path.
    void UseStores(const std::string& prefix) {
        // The old guards have to go before the new ones are made; destroyed later, their clean-up
        // could undo the new settings of the same variables.
        m_env.clear();
        m_machine = m_dir / (prefix + "-machine.db");
        m_user = m_dir / (prefix + "-user.db");
        m_env.push_back(std::make_unique<ScopedEnv>("VELUNDER_MACHINE_STORE", m_machine));
        m_env.push_back(std::make_unique<ScopedEnv>("VELUNDER_USER_STORE", m_user));
    }

    // The program's path, set by the build, goes in front as the first argument; callers pass only
    // what follows it.
    static ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), VLNREG_PROGRAM);
        return testenv::RunProcess(args);
    }

    std::string WriteRegFile(const std::string& name, const std::string& text) {
        const std::string path = m_dir / name;
        testenv::WriteFile(path, text);
        return path;
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run and may fail as a consequence.
    void ImportSample() {
        const auto run = Run({"import", WriteRegFile("sample.reg", kSample)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // Every key and value of a hive, in a stable text form, for comparisons.
    static std::string Dump(RegHive hive) {
        // Made anew for each call, so that a dump after UseStores shows the new pair and not the
        // old one.
        RegistryStore store(hive);
        std::string text;
        // Needs a named std::function because the lambda calls itself for the subkeys. Values of a
        // key come before its subkeys, both in the order in which the store lists them, so a
        // change of order also shows up as a difference.
        std::function<void(RegTransaction&, const std::string&)> walk =
            [&](RegTransaction& t, const std::string& key) {
                std::vector<RegNamedValue> values;
                std::vector<std::string> subkeys;
                t.ListValues(key, &values);
                t.ListSubkeys(key, &subkeys);
                text += "[" + key + "]\n";
                for (const auto& v : values) {
                    // The type is written as its number and the data as decimal bytes, so that a
                    // missing terminator or an inner NUL stays visible. The value "type 11" of the
                    // round-trip test becomes "type 11|11|1,2,3,4,5,6,7,8,".
                    text += v.name + "|" + std::to_string(static_cast<int>(v.value.type)) + "|";
                    for (auto b : v.value.data) text += std::to_string(b) + ",";
                    text += "\n";
                }
                // The root of the hive is the empty path; its children must not get a leading
                // backslash, so the separator is added only below it.
                for (const auto& s : subkeys) walk(t, key.empty() ? s : key + "\\" + s);
            };
        // One transaction spans the whole walk, so the dump shows a single state of the hive.
        EXPECT_EQ(store.Read([&](RegTransaction& t) {
            walk(t, "");
            return true;
        }),
                  RegResult::Ok);
        return text;
    }

    // On failure the check is recorded and a default value is returned, so the caller's comparison
    // may fail as well; the message with key and name is the one to look at.
    static RegValue Get(RegHive hive, const std::string& key, const std::string& name) {
        RegValue value;
        EXPECT_EQ(RegistryStore(hive).GetValue(key, name, &value), RegResult::Ok)
            << key << " " << name;
        return value;
    }

    // Declared before the environment guards and therefore destroyed after them, so the variables
    // stop pointing at the folder before it goes.
    testenv::TempDir m_dir;
    std::string m_machine;
    std::string m_user;
    // Held by pointer, so that growth of the vector moves the pointers and leaves the guards where
    // they are.
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// Converts UTF-8 to little-endian UTF-16 with a byte order mark. The input must be well-formed, as
// continuation bytes are taken without a check. For "ü", the bytes C3 BC, the lead byte gives 3
// and one extra byte; 3 << 6 | 0x3C is 0xFC, written as FC 00.
std::string Utf16WithBom(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t code = c;
        int extra = 0;
        // Tested from the longest form down, because a lead byte of a longer sequence also passes
        // the lower limits of the shorter ones. Plain ASCII matches none and keeps its own value
        // as the code.
        if (c >= 0xF0) {
            code = c & 0x07, extra = 3;
        } else if (c >= 0xE0) {
            code = c & 0x0F, extra = 2;
        } else if (c >= 0xC0) {
            code = c & 0x1F, extra = 1;
        }
        // Each continuation byte adds its low six bits.
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        i += 1 + extra;
        auto unit = [&](char32_t u) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        };
        // Codes above 0xFFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper ten
        // bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

TEST_F(VlnRegTest, ImportStoresEveryKindOfEntryWithItsTypeAndBytes) {
    ImportSample();
    const std::string settings = std::string(kProduct) + "\\Settings";
    const auto M = RegHive::LocalMachine;
    EXPECT_EQ(Get(M, kProduct, "InstallPath"), RegValue::Sz("C:\\Program Files\\QEL"));
    // The empty name is the default value, written as @ in the file.
    EXPECT_EQ(Get(M, kProduct, ""), RegValue::Sz("default \"quoted\" text"));
    EXPECT_EQ(Get(M, kProduct, "Zürich"), RegValue::Sz("Grüße"));
    // A semicolon inside quotes is part of the name or the data; only the one after the closing
    // quote starts a comment.
    EXPECT_EQ(Get(M, kProduct, "Semicolon;name"), RegValue::Sz("a;b"));
    EXPECT_EQ(Get(M, settings, "EnableUI"), RegValue::Dword(1));
    EXPECT_EQ(Get(M, settings, "Runtime remaining limit"), RegValue::Dword(10));
    EXPECT_EQ(Get(M, settings, "Three"), RegValue::Binary({1, 2, 3}));
    EXPECT_EQ(Get(M, settings, "Empty"), RegValue::Binary({}));
    // The outer parentheses keep the commas within the braces from splitting the macro's
    // arguments. The number in hex(0) is the type, so an empty value of type none stays distinct
    // from the empty binary value above.
    EXPECT_EQ(Get(M, settings, "Nothing"), (RegValue{RegType::None, {}}));
    EXPECT_EQ(Get(M, settings, "NoneBytes"), (RegValue{RegType::None, {0xFF, 0x00}}));
    // The bytes are kept as they stand in the file, in two-byte characters with their terminator;
    // nothing is converted or expanded.
    EXPECT_EQ(Get(M, settings, "Expand"),
              (RegValue{static_cast<RegType>(2), {0x25, 0, 0x41, 0, 0, 0}}));
    // The sample spreads 00 to 33 hex over three lines of 23, 25 and 4 bytes, 52 in all. A lost or
    // repeated continuation line would change the count.
    EXPECT_EQ(Get(M, settings, "Long").data.size(), 52u);
    // A key line without values under it still creates the key.
    EXPECT_TRUE(RegistryStore(M).KeyExists(std::string(kProduct) + "\\Empty Key"));
    EXPECT_EQ(Get(RegHive::CurrentUser, settings, "ShutdownStarted"), RegValue::Dword(0));
}

TEST_F(VlnRegTest, ExportedFilesImportBackToTheSameValues) {
    ImportSample();
    const std::string machineFile = m_dir / "machine.reg";
    const std::string userFile = m_dir / "user.reg";
    ASSERT_EQ(Run({"export", "HKLM\\SOFTWARE", machineFile}).exitCode, 0);
    // A whole hive can be exported, although an import refuses a line naming a bare root, as
    // BadInputChangesNothing shows. The export must therefore leave that line out for the file to
    // import again.
    ASSERT_EQ(Run({"export", "HKEY_CURRENT_USER", userFile}).exitCode, 0);
    // Both dumps have to be taken before the switch below, since Dump reads whichever pair is
    // current.
    const std::string machineDump = Dump(RegHive::LocalMachine);
    const std::string userDump = Dump(RegHive::CurrentUser);

    UseStores("second");
    ASSERT_EQ(Run({"import", machineFile}).exitCode, 0);
    ASSERT_EQ(Run({"import", userFile}).exitCode, 0);
    EXPECT_EQ(Dump(RegHive::LocalMachine), machineDump);
    EXPECT_EQ(Dump(RegHive::CurrentUser), userDump);

    const std::string again = m_dir / "again.reg";
    ASSERT_EQ(Run({"export", "HKLM\\SOFTWARE", again}).exitCode, 0);
    // Stronger than equal dumps: exporting the imported data must give the same file byte for
    // byte, so order and formatting may depend only on the content of the store.
    EXPECT_EQ(testenv::ReadFile(again), testenv::ReadFile(machineFile));
}

TEST_F(VlnRegTest, ValuesThatTextCannotHoldSurviveTheRoundTrip) {
    const std::string key = "HKCU\\Odd";
    // Belongs to the first pair and is used only before the switch. The values go in directly,
    // since the tool's add command cannot produce such data.
    RegistryStore store(RegHive::CurrentUser);
    // The quoted and dword forms cannot carry these as they are: a string line implies a
    // terminator and cannot hold a line break, and a dword has four bytes, not two. The entry with
    // the quote and backslash tests escaping in the name as well as in the data.
    const std::vector<std::pair<std::string, RegValue>> odd = {
        {"no terminator", {RegType::Sz, {'a', 'b'}}},
        {"inner NUL", {RegType::Sz, {'a', 0, 'b', 0}}},
        {"line break", RegValue::Sz("two\nlines")},
        {"short dword", {RegType::Dword, {1, 2}}},
        {"quote\"and\\backslash", RegValue::Sz("\"\\")},
        {"type 11", {static_cast<RegType>(11), {1, 2, 3, 4, 5, 6, 7, 8}}},
        {"long", RegValue::Binary(std::vector<std::uint8_t>(300, 0xAB))},
    };
    for (const auto& [name, value] : odd)
        ASSERT_EQ(store.SetValue("Odd", name, value), RegResult::Ok);
    const std::string file = m_dir / "odd.reg";
    ASSERT_EQ(Run({"export", key, file}).exitCode, 0);
    const std::string before = Dump(RegHive::CurrentUser);
    UseStores("second");
    const auto run = Run({"import", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compares types and raw bytes, so a string without a terminator that came back with one would
    // fail here.
    EXPECT_EQ(Dump(RegHive::CurrentUser), before);
}

TEST_F(VlnRegTest, Utf16FilesAsWindowsWritesThemImportLikeUtf8) {
    ImportSample();
    const std::string utf8Dump = Dump(RegHive::LocalMachine);
    UseStores("second");
    // Line ends are changed while the text is still UTF-8, so that the conversion turns the added
    // carriage return into a full two-byte unit. Going byte by byte works because no byte of a
    // multi-byte UTF-8 character equals a line feed.
    std::string crlf;
    for (char c : kSample) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const auto run = Run({"import", WriteRegFile("utf16.reg", Utf16WithBom(crlf))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The sample has umlauts in a name and its data, and continued hex lines, so both the decoding
    // and a backslash before a carriage return are covered.
    EXPECT_EQ(Dump(RegHive::LocalMachine), utf8Dump);
}

TEST_F(VlnRegTest, DeletionLinesOfAnImportRemoveKeysAndValues) {
    ImportSample();
    const auto run =
        Run({"import", WriteRegFile("delete.reg", R"(Windows Registry Editor Version 5.00

[-HKEY_LOCAL_MACHINE\SOFTWARE\QEL\QEL Velunder Personal Edition\2.01.100\Empty Key]
[-HKEY_LOCAL_MACHINE\SOFTWARE\Never There]

[HKEY_LOCAL_MACHINE\SOFTWARE\QEL\QEL Velunder Personal Edition\2.01.100]
"Version"=-
"Never there either"=-
)")});
    // Deleting a key or value that is not there counts as success in an import, whereas the delete
    // command reports it as an error.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    RegistryStore store(RegHive::LocalMachine);
    EXPECT_FALSE(store.KeyExists(std::string(kProduct) + "\\Empty Key"));
    RegValue value;
    EXPECT_EQ(store.GetValue(kProduct, "Version", &value), RegResult::NotFound);
    // A neighbour in the same key must survive the deletion of "Version".
    EXPECT_EQ(store.GetValue(kProduct, "InstallPath", &value), RegResult::Ok);
}

TEST_F(VlnRegTest, AddStoresTheGivenTypeAndBinaryKeepsItsLength) {
    // The first part holds only the arguments after the value name. Without /t the type is REG_SZ,
    // without /d a string is empty, and type names may be in lower case. The binary cases of three
    // and eight bytes show that the length follows the digits and is not padded or cut to a fixed
    // size.
    const std::tuple<std::vector<std::string>, RegValue> cases[] = {
        {{"/t", "REG_BINARY", "/d", "010203"}, RegValue::Binary({1, 2, 3})},
        {{"/t", "REG_BINARY", "/d", "0001020304050607"},
         RegValue::Binary({0, 1, 2, 3, 4, 5, 6, 7})},
        {{"/t", "REG_DWORD", "/d", "0x10"}, RegValue::Dword(16)},
        {{"/t", "reg_dword", "/d", "4294967295"}, RegValue::Dword(0xFFFFFFFF)},
        {{"/d", "/tmp/some path"}, RegValue::Sz("/tmp/some path")},
        {{"/t", "REG_SZ"}, RegValue::Sz("")},
        {{"/t", "REG_NONE", "/d", "ff"}, RegValue{RegType::None, {0xFF}}},
    };
    int n = 0;
    for (const auto& [extra, expected] : cases) {
        // A fresh name for each case, because add without /f refuses to overwrite an existing
        // value.
        const std::string name = "Value" + std::to_string(n++);
        std::vector<std::string> args = {"add", "HKLM\\SOFTWARE\\Test", "/v", name};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "The operation completed successfully.\n");
        EXPECT_EQ(Get(RegHive::LocalMachine, "SOFTWARE\\Test", name), expected) << name;
    }
    // /f overwrites; /ve is the default value.
    ASSERT_EQ(
        Run({"add", "HKLM\\SOFTWARE\\Test", "/v", "Value0", "/t", "REG_DWORD", "/d", "7", "/f"})
            .exitCode,
        0);
    // Value0 was binary until now, so overwriting replaces the type along with the data.
    EXPECT_EQ(Get(RegHive::LocalMachine, "SOFTWARE\\Test", "Value0"), RegValue::Dword(7));
    ASSERT_EQ(Run({"add", "HKCU\\Software\\Test", "/ve", "/d", "x"}).exitCode, 0);
    EXPECT_EQ(Get(RegHive::CurrentUser, "Software\\Test", ""), RegValue::Sz("x"));
    ASSERT_EQ(Run({"add", "HKCU\\Software\\Only a key"}).exitCode, 0);
    // Without /v or /ve only the key is created. It is looked up in lower case on purpose: key
    // names match regardless of case.
    EXPECT_TRUE(RegistryStore(RegHive::CurrentUser).KeyExists("software\\only a key"));
}

TEST_F(VlnRegTest, QueryPrintsInTheMannerOfRegExe) {
    RegistryStore store(RegHive::CurrentUser);
    // Written in this order on purpose: the output below lists Count before Bytes, so the values
    // appear in the order they were set and not alphabetically.
    ASSERT_EQ(store.SetValue("Software\\Test", "", RegValue::Sz("hello")), RegResult::Ok);
    ASSERT_EQ(store.SetValue("Software\\Test", "Count", RegValue::Dword(42)), RegResult::Ok);
    ASSERT_EQ(store.SetValue("Software\\Test", "Bytes", RegValue::Binary({1, 0xAB})),
              RegResult::Ok);
    ASSERT_EQ(store.SetValue("Software\\Test\\Sub", "x", RegValue::Dword(1)), RegResult::Ok);

    auto run = Run({"query", "HKCU\\Software\\Test"});
    EXPECT_EQ(run.exitCode, 0);
    // The short root is printed in full, the default value under a label, and 42 as 0x2a. A plain
    // query names the subkey but does not show its values.
    EXPECT_EQ(run.out,
              "\nHKEY_CURRENT_USER\\Software\\Test\n"
              "    (Default)    REG_SZ    hello\n"
              "    Count    REG_DWORD    0x2a\n"
              "    Bytes    REG_BINARY    01AB\n"
              "\n"
              "HKEY_CURRENT_USER\\Software\\Test\\Sub\n"
              "\n");
    run = Run({"query", "HKEY_CURRENT_USER\\software\\test", "/v", "COUNT"});
    EXPECT_EQ(run.exitCode, 0);
    // The key and the value name are echoed as typed, not as stored, though they were found
    // regardless of case.
    EXPECT_EQ(run.out, "\nHKEY_CURRENT_USER\\software\\test\n    COUNT    REG_DWORD    0x2a\n\n");
    run = Run({"query", "HKCU\\Software", "/s"});
    EXPECT_EQ(run.exitCode, 0);
    // With /s the values of subkeys appear too. Only this part is searched for, so the rest of the
    // listing is left open.
    EXPECT_NE(run.out.find("HKEY_CURRENT_USER\\Software\\Test\\Sub\n    x    REG_DWORD    0x1\n"),
              std::string::npos)
        << run.out;
}

TEST_F(VlnRegTest, DeleteRemovesAValueTheDefaultAllValuesOrTheKey) {
    ImportSample();
    const std::string settings = std::string("HKLM\\") + kProduct + "\\Settings";
    const std::string product = std::string("HKLM\\") + kProduct;
    // The stored name is "EnableUI"; the lower-case argument must still find it.
    ASSERT_EQ(Run({"delete", settings, "/v", "enableui", "/f"}).exitCode, 0);
    ASSERT_EQ(Run({"delete", product, "/ve", "/f"}).exitCode, 0);
    RegistryStore store(RegHive::LocalMachine);
    RegValue value;
    EXPECT_EQ(store.GetValue(std::string(kProduct) + "\\Settings", "EnableUI", &value),
              RegResult::NotFound);
    EXPECT_EQ(store.GetValue(kProduct, "", &value), RegResult::NotFound);
    // Deleting the default value must not touch the named values of the key.
    EXPECT_EQ(store.GetValue(kProduct, "Version", &value), RegResult::Ok);

    ASSERT_EQ(Run({"delete", product, "/va", "/f"}).exitCode, 0);
    std::vector<RegNamedValue> values;
    // Ok with an empty list means that the key itself is still there; /va takes only its values,
    // and the subkey checked next stays as well.
    ASSERT_EQ(store.ListValues(kProduct, &values), RegResult::Ok);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(store.KeyExists(std::string(kProduct) + "\\Settings"));

    ASSERT_EQ(Run({"delete", "HKLM\\SOFTWARE\\QEL", "/f"}).exitCode, 0);
    // Without a value option the key goes with its whole subtree, but the parent stays even though
    // it may now be empty.
    EXPECT_FALSE(store.KeyExists("SOFTWARE\\QEL"));
    EXPECT_TRUE(store.KeyExists("SOFTWARE"));
}

// Bad input: one line on the error stream, exit code 1, and both hives byte for byte as before.
TEST_F(VlnRegTest, BadInputChangesNothing) {
    ImportSample();
    const std::string product = std::string("HKLM\\") + kProduct;
    // Target of the export case without /y; its text is checked again at the end.
    const std::string existing = WriteRegFile("existing.reg", "keep me");
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    // A valid beginning that would create a new key. The import cases put their faulty line after
    // it, so an import that stored entries as it read them would leave that key behind and change
    // the file.
    const std::string good = header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n\"A\"=dword:00000001\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string regFile;  // written and appended to args when not empty
    };
    // The dword cases go just past the limits: 4294967296 is 2^32, and 123456789 has nine digits
    // where a file allows eight. The hex value ending in a backslash announces a line that never
    // comes. A deleted key does not become the current key, so a value line after it has nowhere
    // to go.
    const Case cases[] = {
        {"no arguments", {}, ""},
        {"unknown command", {"frobnicate", "HKLM\\SOFTWARE"}, ""},
        {"unsupported root", {"query", "HKCR\\SOFTWARE"}, ""},
        {"no root", {"query", "SOFTWARE\\QEL"}, ""},
        {"missing key", {"query", "HKLM\\SOFTWARE\\Missing"}, ""},
        {"missing value", {"query", product, "/v", "Missing"}, ""},
        {"option of another command", {"query", product, "/f"}, ""},
        {"extra argument", {"query", product, "extra"}, ""},
        {"dword not a number", {"add", product, "/v", "N", "/t", "REG_DWORD", "/d", "abc"}, ""},
        {"dword negative", {"add", product, "/v", "N", "/t", "REG_DWORD", "/d", "-1"}, ""},
        {"dword too big", {"add", product, "/v", "N", "/t", "REG_DWORD", "/d", "4294967296"}, ""},
        {"dword hex too big",
         {"add", product, "/v", "N", "/t", "REG_DWORD", "/d", "0x1FFFFFFFF"},
         ""},
        {"dword empty", {"add", product, "/v", "N", "/t", "REG_DWORD", "/d", ""}, ""},
        {"dword missing data", {"add", product, "/v", "N", "/t", "REG_DWORD"}, ""},
        {"binary odd digits", {"add", product, "/v", "N", "/t", "REG_BINARY", "/d", "abc"}, ""},
        {"binary not hex", {"add", product, "/v", "N", "/t", "REG_BINARY", "/d", "zz"}, ""},
        {"unsupported type", {"add", product, "/v", "N", "/t", "REG_MULTI_SZ", "/d", "x"}, ""},
        {"existing value without /f", {"add", product, "/v", "Version", "/d", "9"}, ""},
        {"type without a value name", {"add", product, "/t", "REG_SZ"}, ""},
        {"add to a root", {"add", "HKLM", "/v", "N", "/d", "x"}, ""},
        {"option without its value", {"add", product, "/v"}, ""},
        {"option twice", {"add", product, "/v", "A", "/v", "B", "/d", "x"}, ""},
        {"/v with /ve", {"add", product, "/v", "A", "/ve", "/d", "x"}, ""},
        {"delete without /f", {"delete", product}, ""},
        {"delete missing key", {"delete", "HKLM\\SOFTWARE\\Missing", "/f"}, ""},
        {"delete missing value", {"delete", product, "/v", "Missing", "/f"}, ""},
        {"delete a root", {"delete", "HKCU", "/f"}, ""},
        {"import missing file", {"import", m_dir / "missing.reg"}, ""},
        {"import without header", {"import"}, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"},
        {"import bad dword", {"import"}, good + "\"B\"=dword:xyz\n"},
        {"import dword too long", {"import"}, good + "\"B\"=dword:123456789\n"},
        {"import bad hex", {"import"}, good + "\"B\"=hex:01,0g\n"},
        {"import hex ends at end of file", {"import"}, good + "\"B\"=hex:01,\\\n"},
        {"import unclosed string", {"import"}, good + "\"B\"=\"abc\n"},
        {"import unknown escape", {"import"}, good + "\"B\"=\"a\\nb\"\n"},
        {"import text after a value", {"import"}, good + "\"B\"=\"a\" junk\n"},
        {"import value before any key", {"import"}, header + "\"B\"=dword:00000001\n"},
        {"import unsupported root", {"import"}, good + "[HKEY_CLASSES_ROOT\\x]\n"},
        {"import key line not closed", {"import"}, good + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\x\n"},
        {"import a root key", {"import"}, good + "[HKEY_CURRENT_USER]\n"},
        {"import name too long",
         {"import"},
         good + "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\n"},
        {"import unknown data", {"import"}, good + "\"B\"=qword:1\n"},
        {"import value after deleted key",
         {"import"},
         header + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\QEL]\n\"A\"=\"x\"\n"},
        {"export over a file without /y", {"export", product, existing}, ""},
        {"export missing key", {"export", "HKLM\\SOFTWARE\\Missing", m_dir / "out.reg"}, ""},
    };
    // Read after the sample import, so the files exist and have content. Raw bytes also reveal
    // changes that no key or value would show.
    const auto machineBefore = testenv::ReadFile(m_machine);
    const auto userBefore = testenv::ReadFile(m_user);
    int n = 0;
    for (const auto& c : cases) {
        auto args = c.args;
        // Cases with a file get it written under its own number and its path added as the last
        // argument.
        if (!c.regFile.empty())
            args.push_back(WriteRegFile("bad" + std::to_string(n++) + ".reg", c.regFile));
        const auto run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(run.err.rfind("ERROR: ", 0), 0u) << c.what << ": " << run.err;
        // Exactly one line feed: a usage text or a second message would break the rule of one
        // line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        EXPECT_EQ(testenv::ReadFile(m_machine), machineBefore) << c.what;
        EXPECT_EQ(testenv::ReadFile(m_user), userBefore) << c.what;
    }
    EXPECT_EQ(testenv::ReadFile(existing), "keep me");
    // A failed export must not leave an empty or partial file behind.
    EXPECT_FALSE(testenv::FileExists(m_dir / "out.reg"));
}

TEST_F(VlnRegTest, AnImportTouchingAnUnusableHiveChangesNoHive) {
    ImportSample();
    // Replaces the user store that the sample import has just made. In the file below the entry
    // for the intact machine store comes first, so a tool that wrote hive by hive would already
    // have changed it before meeting the bad one.
    testenv::WriteFile(m_user, "this is not a database");
    const auto machineBefore = testenv::ReadFile(m_machine);
    const auto run = Run({"import", WriteRegFile("both.reg", R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\New]
"A"=dword:00000001

[HKEY_CURRENT_USER\Software\New]
"B"=dword:00000002
)")});
    EXPECT_EQ(run.exitCode, 1);
    // The message has to name the file at fault, as the import touches two.
    EXPECT_NE(run.err.find(m_user), std::string::npos) << run.err;
    EXPECT_EQ(testenv::ReadFile(m_machine), machineBefore);
    EXPECT_EQ(testenv::ReadFile(m_user), "this is not a database");
}

TEST_F(VlnRegTest, AnImportBlockedOnEitherHiveChangesNeither) {
    // The wait for the reader to finish is cut short so that the import gives up quickly.
    ScopedEnv shortWait("VELUNDER_STORE_LOCK_WAIT_MS", "300");
    // Both positions are needed: whichever store the import finishes first, one of the rounds
    // blocks the other one and would expose a half-done import.
    for (const bool readerOnMachine : {true, false}) {
        SCOPED_TRACE(readerOnMachine ? "reader on the machine store" : "reader on the user store");
        // A separate pair for each round, since a round ends with a successful import that changes
        // its stores.
        UseStores(readerOnMachine ? "machine-read" : "user-read");
        ImportSample();
        const auto machineBefore = testenv::ReadFile(m_machine);
        const auto userBefore = testenv::ReadFile(m_user);
        const std::string file = WriteRegFile("both.reg", R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\New]
"A"=dword:00000001

[HKEY_CURRENT_USER\Software\New]
"B"=dword:00000002
)");
        {
            // Held only to the end of this block, so the lock is gone before the stores are read
            // and the import is repeated.
            testenv::StoreLock reader(readerOnMachine ? m_machine : m_user,
                                      testenv::StoreLock::Kind::Read);
            ASSERT_TRUE(reader.Held());
            const auto run = Run({"import", file});
            EXPECT_EQ(run.exitCode, 1) << run.out;
            EXPECT_NE(run.err.find("nothing was imported"), std::string::npos) << run.err;
        }
        // Compared as a whole: the bytes of a database say nothing to a reader of the log.
        EXPECT_TRUE(testenv::ReadFile(m_machine) == machineBefore);
        EXPECT_TRUE(testenv::ReadFile(m_user) == userBefore);
        // Once the reader has gone, the same file imports into both hives.
        ASSERT_EQ(Run({"import", file}).exitCode, 0);
        // Confirms that a successful import does change these bytes; without this, the equality
        // checks above could pass without meaning anything.
        EXPECT_FALSE(testenv::ReadFile(m_machine) == machineBefore);
        EXPECT_FALSE(testenv::ReadFile(m_user) == userBefore);
    }
}

TEST_F(VlnRegTest, AStoreThatIsNotADatabaseIsReportedAndLeftAlone) {
    testenv::WriteFile(m_machine, "garbage");
    // The first list spells out its type so that the type of the loop's list can be deduced; the
    // other lists are converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "HKLM\\SOFTWARE"},
          {"add", "HKLM\\SOFTWARE", "/v", "A", "/d", "x"},
          {"delete", "HKLM\\SOFTWARE", "/f"},
          {"export", "HKLM\\SOFTWARE", m_dir / "out.reg"}}) {
        const auto run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find(m_machine), std::string::npos) << run.err;
    }
    // Checked after the writing commands too: add and delete must not replace a file they cannot
    // read with a new store.
    EXPECT_EQ(testenv::ReadFile(m_machine), "garbage");
}

TEST_F(VlnRegTest, ReadingAndDeletingNeverCreateAStore) {
    // No sample is imported first, so the store file does not exist. The add command is missing
    // here because it is meant to create one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "HKLM\\SOFTWARE"},
          {"delete", "HKLM\\SOFTWARE", "/f"},
          {"export", "HKLM\\SOFTWARE", m_dir / "out.reg"}}) {
        EXPECT_EQ(Run(args).exitCode, 1) << args[0];
    }
    EXPECT_FALSE(testenv::FileExists(m_machine));
}

// The file's lines: a value of `bytes` bytes, 16 on each continuation line, with the blanks and
// comments that editors leave.
std::string LongHexValue(std::size_t bytes, std::vector<std::uint8_t>* expected) {
    std::string text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Long]\n\"Big\"=hex:";
    for (std::size_t i = 0; i < bytes; ++i) {
        // Multiplying by 7 and keeping the low byte runs through all 256 values before repeating:
        // byte 36 is 252, byte 37 is 259 - 256 = 3. Neighbouring lines of 16 therefore differ, and
        // a swapped or repeated line is noticed.
        const auto byte = static_cast<std::uint8_t>(i * 7);
        expected->push_back(byte);
        static const char* kDigits = "0123456789abcdef";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
        // Leaves before the comma, so the last byte ends the value without a separator or a
        // continuation.
        if (i + 1 == bytes) break;
        text += ',';
        // Breaks the line after 16 bytes and alternates two forms: after byte 15 a bare backslash,
        // after byte 31 a blank, the backslash and a comment.
        if (i % 16 == 15) text += i % 32 == 31 ? " \\ ; note\n  " : "\\\n  ";
    }
    return text + "\n";
}

TEST_F(VlnRegTest, AValueOverManyContinuationLinesKeepsEveryByteOnce) {
    std::vector<std::uint8_t> expected;
    // 200000 bytes make 12500 lines, enough for a lost or doubled piece at a line joint to show.
    const auto run = Run({"import", WriteRegFile("long.reg", LongHexValue(200000, &expected))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compared as a whole, so that a failure does not print both values of 200000 bytes.
    EXPECT_TRUE(Get(RegHive::CurrentUser, "Long", "Big") == RegValue::Binary(expected));
}

struct ImportInput {
    const char* what;
    // Prepares the input inside the given folder where needed and returns the path to import.
    std::function<std::string(const std::string& dir)> make;
    // Text that the error output must contain.
    const char* says;
};

TEST_F(VlnRegTest, ImportReadsOnlyARegularFileOfAtMost64MiB) {
    const ImportInput inputs[] = {
        {"a FIFO",
         [](const std::string& dir) {
             // Nobody ever writes to this FIFO. An ordinary blocking open for reading would wait
             // for a writer, so the tool has to find out what it is without waiting.
             mkfifo((dir + "/fifo.reg").c_str(), 0600);
             return dir + "/fifo.reg";
         },
         "not a regular file"},
        {"a device that never ends", [](const std::string&) { return std::string("/dev/zero"); },
         "not a regular file"},
        {"a file over the limit",
         [](const std::string& dir) {
             const std::string path = dir + "/huge.reg";
             // Starts with a valid header, so the size is the reason for the refusal and not the
             // content.
             testenv::WriteFile(path, "Windows Registry Editor Version 5.00\n");
             // 64 << 20 is 67108864 bytes; one more is the smallest size over the limit. The file
             // is extended without writing the data out, which keeps the test quick.
             std::filesystem::resize_file(path, (64u << 20) + 1);
             return path;
         },
         "larger than 64 MiB"},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        // Started as a child that can be waited for with a time limit, because a tool that fails
        // this test may never end.
        testenv::ChildProcess import({VLNREG_PROGRAM, "import", input.make(m_dir.Path())});
        // Generous for a loaded machine; a reader still busy by then waits for ever.
        const auto run = import.Wait(std::chrono::seconds(30));
        // An empty result means that the time ran out.
        ASSERT_TRUE(run) << "the import hangs";
        EXPECT_EQ(run->exitCode, 1);
        EXPECT_NE(run->err.find(input.says), std::string::npos) << run->err;
    }
    // The refusal comes before any store is opened for writing, so neither file was created.
    EXPECT_FALSE(testenv::FileExists(m_machine));
    EXPECT_FALSE(testenv::FileExists(m_user));
}

// vlnreg run as root (as with sudo) on a machine store in a folder the administrators' group
// may write: it changes only what the group may change, as nobody of that group.
struct RootCase {
    const char* what;
    // Modes of the store's folder and, further down, of the store file. The leading 2 in 02775 is
    // the set-group-ID bit, which makes new files in the folder take over its group.
    mode_t folderMode;
    // True gives the folder to the sudo group, false to the root group; the flag for the file
    // works the same way.
    bool folderOfSudo;
    mode_t fileMode;
    bool fileOfSudo;
    int exitCode;
    const char* says;
};

TEST_F(VlnRegTest, RootChangesTheGroupsStoreWithTheGroupsRightsOnly) {
    if (geteuid() != 0) GTEST_SKIP() << "runs vlnreg as root";
    // Null when the system has no such group, which the check below turns into a failure. The
    // result lies in static storage, so another group lookup may overwrite it.
    const struct group* sudo = getgrnam("sudo");
    ASSERT_TRUE(sudo);
    chmod(m_dir.Path().c_str(), 0755);  // nobody passes through to the store, as to /var/lib
    // The second case differs from the first only in the file, which the group may read but not
    // write. In the last one nobody but root can change the folder, so root works on the store
    // directly.
    const RootCase cases[] = {
        {"the installed layout", 02775, true, 0664, true, 0, "completed successfully"},
        {"a store the group may not write", 02775, true, 0644, false, 1, "no permission"},
        {"a writable folder of the root group", 0775, false, 0664, false, 1, "root group"},
        {"a folder only root may change", 0755, false, 0644, false, 0, "completed successfully"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = m_dir / ("settings" + std::to_string(++n));
        std::filesystem::create_directory(folder);
        // Points only the machine store into the case's folder. The guard is added to the ones
        // already held, and the setting made last is the one that counts.
        m_env.push_back(
            std::make_unique<ScopedEnv>("VELUNDER_MACHINE_STORE", folder + "/machine.db"));
        // Creates the store with the value 1 while the folder is still as it was made. Owners and
        // modes are changed only afterwards, so this setup does not depend on the rules under
        // test.
        ASSERT_EQ(Run({"add", "HKLM\\K", "/v", "v", "/t", "REG_DWORD", "/d", "1"}).exitCode, 0);
        chown(folder.c_str(), 0, c.folderOfSudo ? sudo->gr_gid : 0);
        chmod(folder.c_str(), c.folderMode);
        chown((folder + "/machine.db").c_str(), 0, c.fileOfSudo ? sudo->gr_gid : 0);
        chmod((folder + "/machine.db").c_str(), c.fileMode);

        // The value exists by now, so /f is needed; without it the command would fail for the
        // wrong reason.
        const auto run = Run({"add", "HKLM\\K", "/v", "v", "/t", "REG_DWORD", "/d", "2", "/f"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Success is reported on the output and errors on the error stream, so both are searched.
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
        // 2 after a success, still 1 after a refusal: an error must not come with a change.
        EXPECT_EQ(Get(RegHive::LocalMachine, "K", "v"), RegValue::Dword(c.exitCode == 0 ? 2 : 1));
        struct stat st {};
        EXPECT_EQ(stat((folder + "/machine.db").c_str(), &st), 0);
        // Working as nobody must not end in a new file owned by nobody taking the store's place.
        EXPECT_EQ(st.st_uid, 0u) << "the store stays root's";
    }
}

TEST_F(VlnRegTest, RootImportsIntoTheGroupsStoreAndItsOwnOnlySeparately) {
    if (geteuid() != 0) GTEST_SKIP() << "runs vlnreg as root";
    chmod(m_dir.Path().c_str(), 0755);
    // Fills both stores at their usual paths; the machine store is moved afterwards, while the
    // user store stays where it is and remains root's own.
    ImportSample();
    const struct group* sudo = getgrnam("sudo");
    ASSERT_TRUE(sudo);
    const std::string folder = m_dir / "settings";
    std::filesystem::create_directory(folder);
    // Moved before the variable is changed, so the tool finds the filled store at the new path and
    // does not start an empty one.
    std::filesystem::rename(m_machine, folder + "/machine.db");
    m_env.push_back(std::make_unique<ScopedEnv>("VELUNDER_MACHINE_STORE", folder + "/machine.db"));
    chown(folder.c_str(), 0, sudo->gr_gid);
    chmod(folder.c_str(), 02775);
    chown((folder + "/machine.db").c_str(), 0, sudo->gr_gid);
    chmod((folder + "/machine.db").c_str(), 0664);
    // Taken after the move, through the new path, as the reference for the refused import.
    const std::string before = Dump(RegHive::LocalMachine);

    const auto both = Run({"import", WriteRegFile("both.reg", kSample)});
    EXPECT_EQ(both.exitCode, 1);
    // The machine store is to be written with the group's rights and the user store with root's
    // own, so one file for both is refused and the message asks for separate ones.
    EXPECT_NE(both.err.find("file of their own"), std::string::npos) << both.err;
    EXPECT_EQ(Dump(RegHive::LocalMachine), before);

    // The same store accepts a file that names only its hive, so the refusal above came from the
    // mixture. This file also starts with the older REGEDIT4 header, which the import takes as
    // well.
    const auto machineOnly = Run({"import", WriteRegFile("machine.reg", R"(REGEDIT4

[HKEY_LOCAL_MACHINE\SOFTWARE\New]
"A"=dword:00000001
)")});
    EXPECT_EQ(machineOnly.exitCode, 0) << machineOnly.err;
    EXPECT_EQ(Get(RegHive::LocalMachine, "SOFTWARE\\New", "A"), RegValue::Dword(1));
}

}  // namespace
