// The launcher as a user starts it: from the root of a medium whose path has blanks, with no
// display, every message answered on standard error, and real installers started or failing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "ui/base/ResourceBundle.h"

namespace fs = std::filesystem;

namespace {

std::string EnglishText(int id) {
    const auto bundle = ResourceBundle::Open(QStringLiteral(SETUP_ENGLISH_TEXTS), nullptr);
    return bundle ? bundle->Strings().Find(id).value_or(QString()).toStdString() : std::string();
}

void WriteProgram(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

class SetupProgramTest : public ::testing::Test {
protected:
    SetupProgramTest() {
        fs::create_directories(medium / "ovra" / "setupdir" / "0009");
        fs::copy_file(SETUP_ENGLISH_TEXTS, medium / "ovra" / "setupdir" / "0009" / "res.dll");
        fs::copy_file(SETUP_PROGRAM, medium / "setup");
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.Set(name, std::nullopt);
        }
        env.Set("VELUNDER_MESSAGEBOX", "stderr");
        env.Set("VELUNDER_IS_ADMIN", "1");
        env.Set("VELUNDER_LOCALE_NAME", "English_United States.1252");
        env.Set("SETUP_TEST_RECORD", record.string());
    }

    // A stand-in installer that writes down how it was started.
    void AddRecordingInstaller(const std::string& family) {
        WriteProgram(medium / family / "Setup.exe",
                     "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$0\" \"$#\" \"$(pwd)\" "
                     "> \"$SETUP_TEST_RECORD.part\"\nmv \"$SETUP_TEST_RECORD.part\" "
                     "\"$SETUP_TEST_RECORD\"\n");
    }

    testenv::ProcessResult Run() {
        // Started from the medium's root, as a user does.
        const fs::path before = fs::current_path();
        fs::current_path(medium);
        auto result = testenv::RunProcess({(medium / "setup").string()});
        fs::current_path(before);
        return result;
    }

    // The installer runs on its own after the launcher has ended; this waits for its record.
    std::string Record() const {
        for (int i = 0; i < 400 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return testenv::ReadFile(record.string()).value_or("");
    }

    std::string LaunchFailure(const std::string& installer, int reasonId) const {
        return EnglishText(61479) + ":  " + EnglishText(208) + " '" + installer + "':\n\n" +
               EnglishText(reasonId) + "\n\n\n" + EnglishText(61478) + "\n";
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    fs::path medium = dir.Path() / "QEL Medium" / "Velunder CD";
    fs::path record = dir.Path() / "started";
};

TEST_F(SetupProgramTest, Windows98StartsTheOvra9xInstallerWithoutArgumentsAndEnds) {
    AddRecordingInstaller("ovra9x");
    AddRecordingInstaller("ovra");
    env.Set("VELUNDER_OS_VERSION", "1.4.10");
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 42);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Record(),
              (medium / "ovra9x" / "Setup.exe").string() + "|0|" + medium.string() + "\n");
}

TEST_F(SetupProgramTest, ANonAdministratorOnXpEndsWith255AndStartsNothing) {
    AddRecordingInstaller("ovra2k");
    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    env.Set("VELUNDER_IS_ADMIN", "0");
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.err, EnglishText(61497) + ": " + EnglishText(61498) + "\n");
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(SetupProgramTest, AMissingInstallerIsReportedWithItsReason) {
    env.Set("VELUNDER_OS_VERSION", "2.6.0.6000");
    auto result = Run();  // the ovra folder is there, its Setup.exe is not
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, LaunchFailure((medium / "ovra" / "Setup.exe").string(), 61481));

    env.Set("VELUNDER_OS_VERSION", "2.5.1.2600");
    result = Run();  // no ovra2k folder at all
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, LaunchFailure((medium / "ovra2k" / "Setup.exe").string(), 61482));
}

TEST_F(SetupProgramTest, AnInstallerThatIsNoProgramIsReportedAsInvalid) {
    WriteProgram(medium / "ovra" / "Setup.exe", std::string("MZ\x90\0\x03", 5));
    env.Set("VELUNDER_OS_VERSION", "2.10.0.19045");
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_EQ(result.err, LaunchFailure((medium / "ovra" / "Setup.exe").string(), 61471));
}

// Nothing answers the boxes on standard error and there is no display to show them on: each
// message goes to standard error all the same, and the launcher ends with its own exit code.
TEST_F(SetupProgramTest, WithoutADisplayTheMessagesGoToStandardErrorAndTheExitCodeStays) {
    struct Case {
        const char* version;
        const char* admin;
        int exitCode;
        int messageId;
    };
    const Case kCases[] = {
        {"2.5.1.2600", "0", 255, 61498},  // a non-administrator on XP
        {"1.4.0.950", "1", 0, 61500},     // Windows 95
    };
    env.Set("VELUNDER_MESSAGEBOX", std::nullopt);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        env.Set("VELUNDER_OS_VERSION", c.version);
        env.Set("VELUNDER_IS_ADMIN", c.admin);
        const auto result = Run();
        EXPECT_EQ(result.exitCode, c.exitCode);
        const std::string message = EnglishText(61497) + ": " + EnglishText(c.messageId);
        EXPECT_NE(result.err.find(message.substr(0, message.find("%s"))), std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(record));
    }
}

}  // namespace
