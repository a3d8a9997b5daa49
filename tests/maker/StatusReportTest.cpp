/*
 * Checks when a status report starts the reporter program, with which arguments, and which server
 * it names. The fixture sets up a complete installation in an isolated system, and each test
 * changes one part of it before sending. A StatusReport reads its values from the store, and the
 * start ends in a recording launcher, so the whole path from key to argv is covered without
 * running anything. ResolveReportServer is also called directly, because it may replace the host
 * already read, depending on marker files beside the program.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/SettingsKeys.h"
#include "maker/Base64Encode.h"
#include "maker/StatusReport.h"
#include "platform/RegistryStore.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::RegValue;
using Args = std::vector<std::string>;

constexpr const char* kHost = "status.example.com";
constexpr const char* kPath = "/ovra/status.cfm";
constexpr uid_t kConsoleUser = 1000;

// The constructor leaves a state in which one report gives exactly one start, so a test that
// expects none has to break something first.
class StatusReportTest : public ::testing::Test {
protected:
    StatusReportTest() {
        // A folder with a blank, as an installation under "Program Files" has.
        std::filesystem::create_directories(Folder());
        // The reporter is looked for in the folder of this path, so moving programPath moves the
        // reporter and the marker files with it.
        systemInfo.programPath = Folder() + "/velunder";
        // Body expects this address as 00-0C-29-4F-8E-35.
        systemInfo.adapters = {
            {"eth0", platform::AdapterType::Ethernet, {0, 0x0C, 0x29, 0x4F, 0x8E, 0x35}}};
        // The country DE appears in the form as the code 49.
        system.env.Set("VELUNDER_COUNTRY", "DE");
        SetPot(settings::kHttpClient, RegValue::Sz("statpost"));
        SetPot(settings::kHttpServerUrl, RegValue::Sz(kPath));
        SetPot(settings::kHttpServer, RegValue::Sz(kHost));
        SetPot(settings::kProductVer, RegValue::Sz("2.01.100"));
        SetPot(settings::kPotEnabled, RegValue::Dword(1));
        SetPot(settings::kZipCode, RegValue::Sz("10115"));
        session.user = kConsoleUser;
    }
    // ResolveReportServer changes the current directory of the whole process. It is put back here,
    // before the members are destroyed, so the process does not stand in the temporary folder when
    // that goes.
    ~StatusReportTest() override { std::filesystem::current_path(m_savedCwd); }

    std::string Folder() const { return system.dir.File("QEL Velunder"); }
    std::string Reporter() const { return Folder() + "/statpost"; }

    static void SetPot(const char* name, const RegValue& value) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(settings::kPotKey, name, value);
    }
    static void DeletePot(const char* name) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .DeleteValue(settings::kPotKey, name);
    }
    // Opening the stream is enough to create an empty file; markers count by their presence and
    // not by content.
    void Touch(const char* name) const { std::ofstream(Folder() + "/" + name); }

    // Returns a reference to the launcher's own list, which grows with each start. A test that
    // sends more than once has to clear the list in between, or it counts earlier starts too.
    const std::vector<platform::LaunchRequest>& SendReport() {
        StatusReport report(settings::kPotKey);
        report.SendStatusReport(98);
        return launcher.spawned;
    }

    // Builds the form the reporter should receive, with each value in Base64 and the names in
    // plain text. Only the zip code and version vary between tests; the fixed end OTg= is the text
    // "98", the status that SendReport passes.
    static std::string Body(const std::string& zip, const std::string& version) {
        return "MacAddress=" + Base64Encode("00-0C-29-4F-8E-35") + "&ZipCode=" + Base64Encode(zip) +
               "&CountryCode=" + Base64Encode("49") + "&ProductCode=" + Base64Encode("3") +
               "&ProductVersion=" + Base64Encode(version) + "&Status=OTg=";
    }

    // Each fake comes before its replacement, so it is destroyed after it. The constructor body
    // needs all of them, and they are ready by then because members are initialized first.
    testenv::IsolatedSystem system;
    testenv::FakeSystemInfo systemInfo;
    testenv::ScopedReplacement<platform::SystemInfo> systemInfoInstalled{systemInfo};
    testenv::FakeConsoleSession session;
    testenv::ScopedReplacement<platform::ConsoleSession> sessionInstalled{session};
    testenv::RecordingLauncher launcher;
    testenv::ScopedReplacement<platform::Launcher> launcherInstalled{launcher};

private:
    // Taken before the constructor body and the test run, so it holds the directory from before
    // any change.
    std::filesystem::path m_savedCwd = std::filesystem::current_path();
};

TEST_F(StatusReportTest, StartsTheReporterWithHostPathAndForm) {
    const auto& spawned = SendReport();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].argv, (Args{Reporter(), kHost, kPath, Body("10115", "2.01.100")}));
    EXPECT_EQ(spawned[0].asUser, kConsoleUser);
}

TEST_F(StatusReportTest, EnabledDecidesWhetherTheReporterStarts) {
    struct Case {
        const char* name;
        std::optional<RegValue> enabled;
        std::size_t starts;
    };
    // The value must be a DWORD other than zero. The text "1" has the wrong type and counts the
    // same as an absent value.
    const Case cases[] = {
        {"absent", std::nullopt, 0},
        {"0", RegValue::Dword(0), 0},
        {"text \"1\" is no DWORD", RegValue::Sz("1"), 0},
        {"1", RegValue::Dword(1), 1},
        {"any non-zero", RegValue::Dword(7), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SendReport returns the launcher's running list, so without this the last rows would add
        // up to more than one start.
        launcher.spawned.clear();
        if (c.enabled)
            SetPot(settings::kPotEnabled, *c.enabled);
        else
            DeletePot(settings::kPotEnabled);
        EXPECT_EQ(SendReport().size(), c.starts);
    }
}

TEST_F(StatusReportTest, MissingZipCodeLeavesItsValueEmpty) {
    DeletePot(settings::kZipCode);
    const auto& spawned = SendReport();
    ASSERT_EQ(spawned.size(), 1u);
    // The name stays in the form with nothing behind its equals sign; the field is not left out.
    EXPECT_NE(spawned[0].argv.back().find("&ZipCode=&CountryCode="), std::string::npos);
    EXPECT_EQ(spawned[0].argv.back(), Body("", "2.01.100"));
}

// The values are read in the order client, path, host, version, and the first one missing ends the
// reading. Without the path, host and version stay empty as well; the host is then read again by
// the server choice, and the empty path vanishes when the command line is split, leaving reporter,
// host and form. The zip code is unaffected in each row.
TEST_F(StatusReportTest, FirstMissingInstallerValueEmptiesTheLaterOnes) {
    struct Case {
        const char* missing;
        Args expected;  // the host comes back from the key whenever it is there; {}: no start
    };
    const Case cases[] = {
        {settings::kHttpClient, {}},
        {settings::kHttpServerUrl, {Reporter(), kHost, Body("10115", "")}},
        {settings::kHttpServer, {Reporter(), kPath, Body("10115", "")}},
        {settings::kProductVer, {Reporter(), kHost, kPath, Body("10115", "")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        launcher.spawned.clear();
        // All four values are written again so that only the one removed below is absent; the
        // previous row had deleted another.
        SetPot(settings::kHttpClient, RegValue::Sz("statpost"));
        SetPot(settings::kHttpServerUrl, RegValue::Sz(kPath));
        SetPot(settings::kHttpServer, RegValue::Sz(kHost));
        SetPot(settings::kProductVer, RegValue::Sz("2.01.100"));
        DeletePot(c.missing);
        const auto& spawned = SendReport();
        // An empty expected list stands for no start, since without a client name there is no
        // program to run.
        ASSERT_EQ(spawned.size(), c.expected.empty() ? 0u : 1u);
        if (!c.expected.empty()) {
            EXPECT_EQ(spawned[0].argv, c.expected);
        }
    }
}

// The store is written by every administrator: its value may only pick the one reporter.
TEST_F(StatusReportTest, OnlyTheReporterNamedStatpostIsStarted) {
    struct Case {
        const char* client;
        bool starts;
    };
    // The name has to match exactly: a capital letter, a trailing blank or any path around it
    // stops the start, even where the path ends in statpost.
    const Case cases[] = {
        {"statpost", true},  {"../x/evil", false}, {"/bin/sh", false}, {"statpost/..", false},
        {"Statpost", false}, {"statpost ", false}, {"", false},        {"sub/statpost", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        launcher.spawned.clear();
        SetPot(settings::kHttpClient, RegValue::Sz(c.client));
        const auto& spawned = SendReport();
        ASSERT_EQ(spawned.size(), c.starts ? 1u : 0u);
        if (c.starts) {
            // The stored name is joined to the program's folder, so the program started is the
            // full path and not a search by name.
            EXPECT_EQ(spawned[0].argv[0], Reporter());
        }
    }
}

// As root with nobody at the console, the reporter would otherwise run as root.
TEST_F(StatusReportTest, AsRootWithNobodyAtTheConsoleNothingStarts) {
    if (geteuid() != 0) GTEST_SKIP() << "the rule for a root caller";
    session.user = std::nullopt;
    // The first send has two reasons to start nothing, the name and the empty console. The second
    // uses the accepted name, so the missing console user alone must stop it.
    SetPot(settings::kHttpClient, RegValue::Sz("../x/evil"));
    EXPECT_TRUE(SendReport().empty());
    SetPot(settings::kHttpClient, RegValue::Sz("statpost"));
    EXPECT_TRUE(SendReport().empty());
}

// A program folder others could change is no place to take the reporter or the server files
// from: nothing starts, and the host stays as read.
TEST_F(StatusReportTest, UntrustedProgramFolderStartsNothingAndReadsNoMarker) {
    // Changing the owner takes root, and so does putting it back after each row.
    if (geteuid() != 0) GTEST_SKIP() << "gives the folder to another user";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const std::string link = system.dir.File("link to QEL Velunder");
    std::filesystem::create_directory_symlink(Folder(), link);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string programFolder;
    };
    // The first three rows change the folder itself. The last leaves it as it was and reaches it
    // by a link, which is refused although the target would pass.
    const Case cases[] = {
        {"group-writable", [&] { chmod(Folder().c_str(), 0775); }, Folder()},
        {"writable by others", [&] { chmod(Folder().c_str(), 0757); }, Folder()},
        {"owned by another user", [&] { chown(Folder().c_str(), nobody->pw_uid, -1); }, Folder()},
        {"reached through a link", [] {}, link},
    };
    // With this marker in place an accepted folder would switch the host to the development
    // server, so an unchanged host proves that the marker was not used.
    Touch("dev.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launcher.spawned.clear();
        c.spoil();
        systemInfo.programPath = c.programFolder + "/velunder";
        EXPECT_TRUE(SendReport().empty());
        std::string host = "as-read.example.com";
        ResolveReportServer(host);
        EXPECT_EQ(host, "as-read.example.com");
        // Restores mode and owner, or the next row would be refused for the reason of this one.
        chmod(Folder().c_str(), 0755);
        chown(Folder().c_str(), 0, -1);
    }
}

TEST_F(StatusReportTest, MissingKeyLeavesEverythingEmptyAndStartsNothing) {
    // Removes all values at once, the enabling one included.
    platform::RegistryStore(platform::RegHive::LocalMachine).DeleteKey(settings::kPotKey);
    EXPECT_TRUE(SendReport().empty());
}

TEST_F(StatusReportTest, ValuesAreCutAt259Characters) {
    // 300 characters go in and the first 259 come out. The cut applies to the value as read,
    // before Base64, so the expected form encodes the shortened text.
    const std::string longVersion(300, 'v');
    SetPot(settings::kProductVer, RegValue::Sz(longVersion));
    const auto& spawned = SendReport();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].argv.back(), Body("10115", longVersion.substr(0, 259)));
}

TEST_F(StatusReportTest, MarkerFilesBesideTheProgramChooseTheServer) {
    struct Case {
        const char* name;
        std::vector<const char*> markers;
        bool hostSettings;
        std::string expectedHost;
    };
    // dev.ini is preferred over stage.ini, and both over the plain host. A marker whose host
    // setting is absent leads to a default of its own and not back to the plain host.
    const Case cases[] = {
        {"none: the key's host, read again", {}, true, "status-now.example.com"},
        {"stage.ini", {"stage.ini"}, true, "stage.velunder.invalid"},
        {"dev.ini", {"dev.ini"}, true, "dev.velunder.invalid"},
        {"dev.ini beats stage.ini", {"stage.ini", "dev.ini"}, true, "dev.velunder.invalid"},
        {"dev.ini, no setting: default", {"dev.ini"}, false, "status-dev.example.com"},
        {"stage.ini, no setting: default", {"stage.ini"}, false, "status-stage.example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both markers are removed first, since files from an earlier row would decide this one;
        // removing a file that does not exist is no error.
        std::filesystem::remove(Folder() + "/dev.ini");
        std::filesystem::remove(Folder() + "/stage.ini");
        for (const char* marker : c.markers) Touch(marker);
        if (c.hostSettings) {
            SetPot(settings::kHttpServerDev, RegValue::Sz("dev.velunder.invalid"));
            SetPot(settings::kHttpServerStage, RegValue::Sz("stage.velunder.invalid"));
        } else {
            DeletePot(settings::kHttpServerDev);
            DeletePot(settings::kHttpServerStage);
        }
        // Starts each row outside the program's folder, so the check at the end proves that the
        // call itself moved there.
        std::filesystem::current_path(system.dir.Path());

        // The key's host changed after the report read it.
        std::string host = kHost;
        // host still holds the old value while the store has a new one. With no marker the result
        // must be the new one, which shows that the host is read again and not just passed
        // through.
        SetPot(settings::kHttpServer, RegValue::Sz("status-now.example.com"));
        ResolveReportServer(host);

        EXPECT_EQ(host, c.expectedHost);
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(Folder()))
            << "the program's folder stays the current directory";
    }
}

// The folder "gone" is never created. The store still holds a readable host, yet the passed one
// stays, so a folder that cannot be entered ends the choice before the store is asked.
TEST_F(StatusReportTest, FolderThatCannotBeEnteredKeepsTheHostAsRead) {
    systemInfo.programPath = system.dir.File("gone") + "/velunder";
    std::string host = "as-read.example.com";
    ResolveReportServer(host);
    EXPECT_EQ(host, "as-read.example.com");
}

// The folder can be entered and no marker is there, so the plain host would be read again; when
// that fails, the argument must keep its value and not become empty.
TEST_F(StatusReportTest, HostNotReadableKeepsTheHostAsRead) {
    DeletePot(settings::kHttpServer);
    std::string host = "as-read.example.com";
    ResolveReportServer(host);
    EXPECT_EQ(host, "as-read.example.com");
}

TEST_F(StatusReportTest, BlankInTheHostMakesMoreThanThreeArguments) {
    SetPot(settings::kHttpServer, RegValue::Sz("status example.com"));
    const auto& spawned = SendReport();
    ASSERT_EQ(spawned.size(), 1u);
    // The five are the reporter, "status", "example.com", the path and the form.
    EXPECT_EQ(spawned[0].argv.size(), 5u) << "statpost ends without posting then";
    EXPECT_EQ(spawned[0].argv[0], Reporter()) << "the quoted program path stays whole";
}

// Without a program path there is no folder to take the reporter from, and the bare name must not
// be started instead.
TEST_F(StatusReportTest, UnknownProgramFolderStartsNothing) {
    systemInfo.programPath = "";
    EXPECT_TRUE(SendReport().empty());
}

}  // namespace
