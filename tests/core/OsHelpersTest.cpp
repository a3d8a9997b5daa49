/*
 * Checks how the version and administrator settings in the environment turn into a system kind and
 * into the right to change settings, and what a launch request hands to the platform launcher. The
 * first tests set the variables through a ScopedEnv and then ask. The launch tests put a
 * RecordingLauncher in place of the installed one and compare the lists it recorded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/OsHelpers.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace {

struct KindCase {
    const char* version;
    OsKind kind;
};

TEST(OsKind, FollowsTheVersionTable) {
    // The parts of a version count as numbers: 2.10.0 is newer than 2.5, though as text it would
    // sort before it. Versions without a row of their own fall to a default: 2.5.7 to WinXp, 1.4.3
    // and unreadable text to VistaOrLater.
    const KindCase cases[] = {
        {"0.3.1", OsKind::Win32s},
        {"1.4.0", OsKind::Win95},
        {"1.4.10", OsKind::Win98},
        {"1.4.90", OsKind::WinMe},
        {"1.4.3", OsKind::VistaOrLater},
        {"2.3.51", OsKind::Nt3},
        {"2.4.0", OsKind::Nt4},
        {"2.5.0.2195", OsKind::Win2000},
        {"2.5.1.2600", OsKind::WinXp},
        {"2.5.2.3790", OsKind::Server2003},
        {"2.5.3", OsKind::WinXp},
        {"2.5.7", OsKind::WinXp},
        {"2.6.0.6000", OsKind::VistaOrLater},
        {"2.6.1.7600", OsKind::VistaOrLater},
        {"2.10.0", OsKind::VistaOrLater},
        {"3.1.0", OsKind::VistaOrLater},
        {"garbage", OsKind::VistaOrLater},
    };
    for (const auto& c : cases) {
        testenv::ScopedEnv env;
        env.Set("VELUNDER_OS_VERSION", c.version);
        EXPECT_EQ(GetOsKind(), c.kind) << c.version;
    }
}

TEST(OsKind, UnsetVersionIsTheNewestKind) {
    testenv::ScopedEnv env;
    env.Set("VELUNDER_OS_VERSION", std::nullopt);
    EXPECT_EQ(GetOsKind(), OsKind::VistaOrLater);
}

struct RightsCase {
    const char* version;
    const char* admin;
    bool mayChange;
};

TEST(MayChangeSettings, OlderSystemsLetEveryoneNewerOnlyAdministrators) {
    // The line runs between 2.4 and 2.5: 2.4.0 lets a user who is no administrator make changes,
    // 2.5.0 does not.
    const RightsCase cases[] = {
        {"1.4.10", "0", true},      {"1.4.0", "0", true},      {"1.4.90", "0", true},
        {"2.4.0", "0", true},       {"0.3.1", "0", true},      {"2.5.0", "0", false},
        {"2.5.1.2600", "0", false}, {"2.5.1.2600", "1", true}, {"2.5.2", "0", false},
        {"2.6.1", "0", false},      {"2.6.1", "1", true},
    };
    for (const auto& c : cases) {
        testenv::ScopedEnv env;
        env.Set("VELUNDER_OS_VERSION", c.version);
        env.Set("VELUNDER_IS_ADMIN", c.admin);
        EXPECT_EQ(MayChangeSettings(), c.mayChange) << c.version << " admin=" << c.admin;
        EXPECT_EQ(IsUserAdministrator(), std::string(c.admin) == "1");
    }
}

class LaunchTest : public ::testing::Test {
protected:
    // LaunchFromWindowsDir moves the whole process to the folder /, so the old folder is put back
    // for the tests that follow.
    void SetUp() override { m_cwd = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(m_cwd); }
    testenv::RecordingLauncher launcher;
    testenv::TempDir dir;

private:
    std::filesystem::path m_cwd;
    testenv::ScopedReplacement<platform::Launcher> m_installed{launcher};
};

TEST_F(LaunchTest, WebAddressesAndDocumentsOpenInTheirApplication) {
    LaunchFromWindowsDir({"Open", "https://example.org/help?a=1&b=2", {}, "", false});
    const std::string doc = dir.File("report.txt");
    std::ofstream(doc) << "x";
    LaunchFromWindowsDir({"Open", doc, {}, "", false});
    EXPECT_EQ(launcher.opened, (std::vector<std::string>{"https://example.org/help?a=1&b=2", doc}));
    EXPECT_TRUE(launcher.spawned.empty());
    EXPECT_EQ(std::filesystem::current_path(), "/");
}

TEST_F(LaunchTest, ProgramsStartWithTheirParametersAsSeparateArguments) {
    const std::string program = dir.File("tray");
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The shell characters arrive as one plain argument, so they are neither split nor run. The
    // last field asks for a hidden start.
    const auto result = LaunchFromWindowsDir({"Open", program, {"-start", "; rm -rf ~"}, "", true});
    EXPECT_TRUE(result.ok);
    ASSERT_EQ(launcher.spawned.size(), 1u);
    EXPECT_EQ(launcher.spawned[0].argv,
              (std::vector<std::string>{program, "-start", "; rm -rf ~"}));
    EXPECT_TRUE(launcher.spawned[0].hidden);
}

TEST_F(LaunchTest, AProgramOnlyRequestNeverOpensAFileThatIsNoProgram) {
    const std::string notAProgram = dir.File("tray.exe");
    std::ofstream(notAProgram) << "MZ";  // present, but not executable here
    for (const std::string& file : {notAProgram, dir.File("missing.exe")}) {
        ShellExecuteRequest request{"Open", file, {}, dir.Path().string(), false};
        // Without this flag a file that cannot be run is opened as a document, as report.txt is
        // above. With it, a file that is present but not executable fails with ENOENT just like a
        // missing one.
        request.programOnly = true;
        const auto result = LaunchFromWindowsDir(request);
        EXPECT_FALSE(result.ok) << file;
        EXPECT_EQ(result.error, ENOENT) << file;
    }
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.spawned.empty());
}

}  // namespace
