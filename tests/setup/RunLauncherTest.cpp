// The launcher's whole run in this process: the system and rights it is told, the installer it
// asks to start (recorded, not run) and the messages it shows (answered on standard error).

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Launcher.h"
#include "setup/RunLauncher.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Calls RunLauncher in the test process against a temporary medium and checks its exit code, its
// messages and the installer it asks to start. The fixture copies text bundles into language
// folders, steers the run through the VELUNDER_ variables and puts a recording launcher in the
// place of the platform's. Texts are looked up from the current folder but the installer from the
// launcher's own path, so the fixture moves into the medium and the destructor moves back. Launch
// returns the exit code together with the captured messages.
constexpr char kEnglishCaption[] = "QEL Velunder Personal Edition";
// The built-in texts begin with a dot, which lets a test tell them from the texts of a bundle.
constexpr char kBuiltInRights[] =
    ".QEL Velunder Personal Edition: .You need administrator privileges to run this application. "
    "Please log on using an account that has administrator privileges.\n";
constexpr char kMissingResource[] =
    "QEL Resource Error: Unable to locate resource file for application\n";

class RunLauncherTest : public ::testing::Test {
protected:
    RunLauncherTest() {
        AddTexts("0009", SETUP_ENGLISH_TEXTS);
        AddTexts("0010", SETUP_TEST_TEXTS_IT);
        env.Set("VELUNDER_MESSAGEBOX", "stderr");
        env.Set("VELUNDER_IS_ADMIN", "1");
        env.Set("VELUNDER_OS_VERSION", "2.6.1.7601");
        env.Set("VELUNDER_LOCALE_NAME", "English_United States.1252");
        // The user starts the launcher from the medium's root.
        EXPECT_EQ(chdir(medium.c_str()), 0);
    }
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time dir goes away. The error_code overload keeps a failure from throwing out
    // of the destructor.
    ~RunLauncherTest() override {
        std::error_code ignored;
        fs::current_path(startFolder, ignored);
    }

    // Overwriting is allowed so that a test can give a language another bundle; without the option
    // copy_file would fail on an existing res.dll.
    void AddTexts(const std::string& language, const fs::path& bundle) {
        const fs::path folder = medium / "ovra" / "setupdir" / language;
        fs::create_directories(folder);
        fs::copy_file(bundle, folder / "res.dll", fs::copy_options::overwrite_existing);
    }

    struct Outcome {
        int exitCode;
        std::string messages;
    };
    // GoogleTest allows one capture of standard error at a time, so each capture has to be ended
    // by reading it before the next Launch.
    Outcome Launch() {
        ::testing::internal::CaptureStderr();
        // The fixture creates no file named setup; the path only tells RunLauncher where it was
        // started from.
        const int code = RunLauncher((medium / "setup").string());
        return {code, ::testing::internal::GetCapturedStderr()};
    }

    std::string Installer(const std::string& family) const {
        return (medium / family / "Setup.exe").string();
    }

    // Members are initialised in this order, so the start folder is noted before the constructor's
    // body changes it.
    fs::path startFolder = fs::current_path();
    testenv::TempDir dir;
    testenv::ScopedEnv env;
    fs::path medium = dir.Path() / "QEL Medium" / "Velunder CD";
    testenv::RecordingLauncher launcher;
    // Declared after launcher, so the replacement is destroyed first and never refers to a
    // recorder that is gone.
    testenv::ScopedReplacement<platform::Launcher> launcherInstalled{launcher};
};

TEST_F(RunLauncherTest, XpAsANonAdministratorShowsTheRightsMessageAndStartsNothing) {
    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    env.Set("VELUNDER_IS_ADMIN", "0");
    const auto outcome = Launch();
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_TRUE(launcher.spawned.empty());
    EXPECT_TRUE(outcome.messages.starts_with(std::string(kEnglishCaption) + ": "))
        << outcome.messages;
    // Each message ends in one line break here, so a count of one shows that no missing-resource
    // message came before it.
    EXPECT_EQ(std::count(outcome.messages.begin(), outcome.messages.end(), '\n'), 1);
    EXPECT_EQ(outcome.messages.find(": ."), std::string::npos) << "the bundle's text, not ours";
}

TEST_F(RunLauncherTest, EachSupportedSystemStartsItsFamilysInstallerWithoutAMessage) {
    // The first number is the Windows platform, 1 for the 9x line and 2 for NT, followed by the
    // version: "1.4.10" is Windows 98 and takes ovra9x, "2.5.1.2600" is XP and takes ovra2k. Text
    // that is no version is treated like a current system and takes ovra.
    const std::pair<const char*, const char*> cases[] = {
        {"1.4.10", "ovra9x"},     {"1.4.90", "ovra9x"},      {"2.5.0.2195", "ovra2k"},
        {"2.5.1.2600", "ovra2k"}, {"2.5.2.3790", "ovra2k"},  {"2.6.0.6000", "ovra"},
        {"2.10.0.19045", "ovra"}, {"not a version", "ovra"},
    };
    for (const auto& [version, family] : cases) {
        env.Set("VELUNDER_OS_VERSION", version);
        // The recorder lives through the whole loop, so it is emptied for the count of one below
        // to hold in each round.
        launcher.spawned.clear();
        const auto outcome = Launch();
        // 42 is the exit code of a run that started an installer.
        EXPECT_EQ(outcome.exitCode, 42) << version;
        EXPECT_EQ(outcome.messages, "") << version;
        ASSERT_EQ(launcher.spawned.size(), 1u) << version;
        EXPECT_EQ(launcher.spawned[0].argv, std::vector<std::string>{Installer(family)});
        EXPECT_FALSE(launcher.spawned[0].hidden);
    }
}

TEST_F(RunLauncherTest, UnsupportedSystemsShowTheMessageAndEndWithZero) {
    // These are Windows 95, Win32s, NT 4 and NT 3.51. An unsupported system ends with 0, whereas
    // missing rights end with -1.
    for (const char* version : {"1.4.0", "0.3.10", "2.4.0.1381", "2.3.51"}) {
        env.Set("VELUNDER_OS_VERSION", version);
        const auto outcome = Launch();
        EXPECT_EQ(outcome.exitCode, 0) << version;
        EXPECT_NE(outcome.messages.find("www.qel.example"), std::string::npos) << version;
        EXPECT_EQ(std::count(outcome.messages.begin(), outcome.messages.end(), '\n'), 1);
    }
    EXPECT_TRUE(launcher.spawned.empty());
}

TEST_F(RunLauncherTest, TheItalianLocaleTakesTheItalianFoldersTexts) {
    env.Set("VELUNDER_LOCALE_NAME", "Italian_Italy.1252");
    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    env.Set("VELUNDER_IS_ADMIN", "0");
    // The Italian test texts carry their own ids, so the output shows which strings were used:
    // 61497 is the caption and 61498 the rights message.
    EXPECT_EQ(Launch().messages, "[it 61497]: [it 61498]\n");

    env.Set("VELUNDER_OS_VERSION", "1.4.0");
    // Text 61500 is the one for unsupported systems, and the host name is filled into it.
    EXPECT_EQ(Launch().messages, "[it 61497]: [it 61500] host www.qel.example\n");
}

TEST_F(RunLauncherTest, WithoutResDllTheMissingResourceMessageComesFirstThenTheBuiltInText) {
    env.Set("VELUNDER_LOCALE_NAME", "German_Germany.1252");  // its folder is not on the medium
    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    env.Set("VELUNDER_IS_ADMIN", "0");
    auto outcome = Launch();
    EXPECT_EQ(outcome.exitCode, -1);
    // The missing bundle is reported once, although both the caption and the text then come from
    // the built-in strings.
    EXPECT_EQ(outcome.messages, std::string(kMissingResource) + kBuiltInRights);

    env.Set("VELUNDER_OS_VERSION", "1.4.0");
    outcome = Launch();
    EXPECT_EQ(outcome.messages,
              std::string(kMissingResource) +
                  ".QEL Velunder Personal Edition: .This operating system is not supported. Please "
                  "visit www.qel.example for details of products for your platform.\n");
}

TEST_F(RunLauncherTest, AStringMissingFromTheBundleFallsBackWithoutTheResourceMessage) {
    // This bundle has a caption but no rights message. Each string falls back on its own, so a
    // bundle caption stands before a built-in text.
    AddTexts("0007", SETUP_TEST_TEXTS_PARTIAL);
    env.Set("VELUNDER_LOCALE_NAME", "German_Germany.1252");
    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    env.Set("VELUNDER_IS_ADMIN", "0");
    EXPECT_EQ(Launch().messages,
              "[partial caption]: .You need administrator privileges to run this application. "
              "Please log on using an account that has administrator privileges.\n");
}

TEST_F(RunLauncherTest, TextsAreCutToTheLaunchersBufferOf1000Characters) {
    AddTexts("0007", SETUP_TEST_TEXTS_PARTIAL);  // its text 61500 is 1200 characters long
    env.Set("VELUNDER_LOCALE_NAME", "German_Germany.1252");
    env.Set("VELUNDER_OS_VERSION", "1.4.0");
    // The buffer of 1000 includes the terminating null, so 999 of the 1200 characters remain.
    EXPECT_EQ(Launch().messages, "[partial caption]: " + std::string(999, 'y') + "\n");
}

TEST_F(RunLauncherTest, AFailedStartShowsTheLaunchFailureWithTheInstallersPath) {
    env.Set("VELUNDER_LOCALE_NAME", "Italian_Italy.1252");
    launcher.succeed = false;  // no reason known: "any other result"
    const auto outcome = Launch();
    EXPECT_EQ(outcome.exitCode, 31);
    // Between the caption and the closing text 61478 stand the quoted path and the reason; 61480
    // is the reason used when none is known.
    EXPECT_EQ(outcome.messages,
              "[it 61479]:  [it 208] '" + Installer("ovra") + "':\n\n[it 61480]\n\n\n[it 61478]\n");
}

TEST_F(RunLauncherTest, TextsComeFromTheFolderTheLauncherWasStartedIn) {
    // Started from elsewhere: that folder has no language folders, the medium's are not used.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    env.Set("VELUNDER_IS_ADMIN", "0");
    // The missing-resource line proves the point: the English bundle does exist in the medium, but
    // not below the current folder.
    EXPECT_EQ(Launch().messages, std::string(kMissingResource) + kBuiltInRights);

    // The installer is still the one beside the launcher.
    env.Set("VELUNDER_IS_ADMIN", "1");
    // Set again so that the second launch starts from the same folder, whatever the first one left
    // behind.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(Launch().exitCode, 42);
    ASSERT_EQ(launcher.spawned.size(), 1u);
    EXPECT_EQ(launcher.spawned[0].argv[0], Installer("ovra2k"));
}

}  // namespace
