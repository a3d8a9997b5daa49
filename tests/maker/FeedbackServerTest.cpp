/*
 * Checks how the host and path of the feedback server are found, first from ini text alone and
 * then through the whole lookup. ParseFeedbackIni works on a string, so its rows need no files.
 * ResolveFeedbackServer takes no arguments: the fixture prepares an isolated system, writes
 * InstallPath to the machine store and puts feedback.ini in that folder before the call. When the
 * ini gives nothing, a setting in the store supplies the host, and after that a built-in default.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/SettingsKeys.h"
#include "maker/FeedbackServer.h"
#include "platform/RegistryStore.h"
#include "tests/support/Files.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::RegValue;
using namespace std::string_literals;

// The parser goes by position and not by key: it drops five characters from the first line and
// four from the second, whatever they are, so "XXXXXhost" gives "host" and "YYYYpath" gives
// "path". A line no longer than its skip gives an empty value.
TEST(FeedbackIniTest, HostAndPathAfterTheirSkippedParts) {
    struct Case {
        const char* name;
        std::string content;
        const char* host;
        const char* path;
    };
    // The NUL row needs its s suffix: a plain literal would become a std::string that ends at the
    // first \0, and the parser would never see the bytes behind it.
    const Case cases[] = {
        {"Unix lines", "host=fb.example.com\nurl=/ovra/test.cfm\n", "fb.example.com",
         "/ovra/test.cfm"},
        {"Windows lines", "host=fb.example.com\r\nurl=/ovra/test.cfm\r\n", "fb.example.com",
         "/ovra/test.cfm"},
        {"no end of last line", "host=fb.example.com:8080\r\nurl=/x", "fb.example.com:8080", "/x"},
        {"skipped parts are not read", "XXXXXhost\nYYYYpath\n", "host", "path"},
        {"lines exactly as long as the skip", "host=\r\nurl=\r\n", "", ""},
        {"short lines", "h\nu\n", "", ""},
        {"one line only", "host=only.example.com\r\n", "only.example.com", ""},
        {"empty file", "", "", ""},
        {"lines after the second ignored", "host=a.example\nurl=/b\nhost=c\n", "a.example", "/b"},
        {"only one CR goes", "host=a.example\r\r\nurl=/b\n", "a.example\r", "/b"},
        {"a NUL ends the value", "host=a.ex\0ample\nurl=/b\0c\n"s, "a.ex", "/b"},
        {"blank lines count", "\n\nhost=late\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FeedbackServer server = ParseFeedbackIni(c.content);
        EXPECT_EQ(server.host, c.host);
        EXPECT_EQ(server.path, c.path);
    }
}

class FeedbackServerTest : public ::testing::Test {
protected:
    static void SetMachine(const char* key, const char* name, const std::string& text) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(key, name, RegValue::Sz(text));
    }
    // The folder is made before InstallPath names it, so a lookup finds a real directory.
    void InstallAt(const std::string& folder) {
        std::filesystem::create_directories(folder);
        SetMachine(settings::kProductKey, settings::kInstallPath, folder);
    }
    testenv::IsolatedSystem system;
};

TEST_F(FeedbackServerTest, IniInTheInstallationFolderNamesTheServer) {
    InstallAt(system.dir / "QEL Velunder");
    ASSERT_TRUE(testenv::WriteFile(system.dir / "QEL Velunder/feedback.ini",
                                   "host=127.0.0.1:8080\r\nurl=/ovra/stage.cfm\r\n"));
    const FeedbackServer server = ResolveFeedbackServer();
    EXPECT_EQ(server.host, "127.0.0.1:8080");
    EXPECT_EQ(server.path, "/ovra/stage.cfm");
}

TEST_F(FeedbackServerTest, InstallPathInWindowsFormThroughTheDriveTable) {
    // The drive table maps C: to the temporary folder, so the stored "C:\QEL" leads to its
    // subfolder QEL.
    system.env.Set("VELUNDER_DRIVES", "C=" + system.dir.Path().string());
    std::filesystem::create_directories(system.dir / "QEL");
    SetMachine(settings::kProductKey, settings::kInstallPath, "C:\\QEL");
    ASSERT_TRUE(testenv::WriteFile(system.dir / "QEL/feedback.ini", "host=a.example\nurl=/b\n"));
    EXPECT_EQ(ResolveFeedbackServer().host, "a.example");
}

TEST_F(FeedbackServerTest, WithoutIniTheSettingOrItsDefault) {
    struct Case {
        const char* name;
        bool installPath;
        bool iniIsFolder;
        const char* setting;
        const char* host;
    };
    const Case cases[] = {
        {"no InstallPath, no setting", false, false, nullptr, "feedback.example.com"},
        {"folder without ini", true, false, nullptr, "feedback.example.com"},
        {"ini that is a folder", true, true, nullptr, "feedback.example.com"},
        {"setting", true, false, "fb-test.example.com", "fb-test.example.com"},
        {"empty setting", true, false, "", "feedback.example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new isolated system for each row keeps an InstallPath or setting from an earlier row
        // out of this one.
        const testenv::IsolatedSystem fresh;
        if (c.installPath) InstallAt(fresh.dir / "install");
        if (c.iniIsFolder) std::filesystem::create_directories(fresh.dir / "install/feedback.ini");
        // A null setting leaves the value absent while "" writes an empty one; both must end at
        // the default host.
        if (c.setting) SetMachine(settings::kPotKey, settings::kFeedbackServer, c.setting);
        const FeedbackServer server = ResolveFeedbackServer();
        EXPECT_EQ(server.host, c.host);
        // The setting replaces the host alone; the path stays the default in each row.
        EXPECT_EQ(server.path, "/ovra/feedback20.cfm");
    }
}

}  // namespace
