// The medium's Setup.exe: how it installs the package, with apt-get, pkexec, sudo and id
// replaced by stand-ins that write down how they were called.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

class InstallerScriptTest : public ::testing::Test {
protected:
    InstallerScriptTest() {
        fs::create_directories(medium / "ovra");
        fs::copy_file(SETUP_INSTALLER_SCRIPT, medium / "ovra" / "Setup.exe");
        std::ofstream(package) << "not really a package";
        fs::create_directories(bin);
        // PATH will hold nothing but this folder, so the real dirname can be found by name only
        // through this link.
        fs::create_symlink("/usr/bin/dirname", bin / "dirname");
        AddCommand("id", "echo \"$FAKE_UID\"\n");
        for (const char* name : {"apt-get", "pkexec", "sudo"}) {
            AddCommand(name, "echo \"${0##*/} $*\" >> \"$FAKE_RECORD\"\n");
        }
        env.Set("PATH", bin.string());
        env.Set("FAKE_RECORD", record.string());
        env.Set("FAKE_UID", "1000");
        // The display variables of the session that runs the tests must not leak in; a test that
        // wants a desktop sets DISPLAY itself.
        env.Set("DISPLAY", std::nullopt);
        env.Set("WAYLAND_DISPLAY", std::nullopt);
    }

    // The stream is a temporary, so the file is written and closed before its permissions change.
    // A second call with the same name replaces the command.
    void AddCommand(const std::string& name, const std::string& body) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body;
        fs::permissions(bin / name, fs::perms::owner_all);
    }

    testenv::ProcessResult Run() { return testenv::RunProcess({(medium / "ovra" / "Setup.exe")}); }
    // script(1) gives the installer a terminal of its own, as a user's shell would; input is
    // what the user types there.
    testenv::ProcessResult RunOnTerminal(const std::string& input = "") {
        env.Set("SHELL", "/bin/sh");
        // The shell that script starts would split the path at the blank in "QEL Medium" without
        // these quotes.
        const std::string command = "'" + (medium / "ovra" / "Setup.exe").string() + "'";
        return testenv::RunProcess({"/usr/bin/script", "-qec", command, "/dev/null"}, input);
    }
    // A record that was never written reads as empty, which is how a test sees that no command was
    // called.
    std::string Record() const { return testenv::ReadFile(record.string()).value_or(""); }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    fs::path medium = dir.Path() / "QEL Medium";
    fs::path package = medium / "velunder_2.1.100_amd64.deb";
    fs::path bin = dir.Path() / "bin";
    fs::path record = dir.Path() / "calls";
};

TEST_F(InstallerScriptTest, AsRootThePackageIsInstalledDirectly) {
    env.Set("FAKE_UID", "0");
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Record(), "apt-get install -y " + package.string() + "\n");
}

TEST_F(InstallerScriptTest, OnADesktopAUserIsAskedThroughPkexec) {
    env.Set("DISPLAY", ":5");
    EXPECT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Record(), "pkexec apt-get install -y " + package.string() + "\n");
}

TEST_F(InstallerScriptTest, OnATerminalAUserIsAskedThroughSudo) {
    EXPECT_EQ(RunOnTerminal().exitCode, 0);
    // Here apt-get is expected without -y, unlike in the root and pkexec cases.
    EXPECT_EQ(Record(), "sudo apt-get install " + package.string() + "\n");
}

// With NUT installed, the installer offers NUT's set-up once the package is in, and runs it with
// the rights it installed with only on a yes.
TEST_F(InstallerScriptTest, NutsSetUpIsOfferedAfterTheInstallation) {
    // A nut-scanner on PATH is enough to bring up the offer; its output is not needed.
    AddCommand("nut-scanner", "exit 0\n");
    const std::string command = " /usr/lib/velunder/qel-ups-service --setup-nut";
    const std::string setup = command + "\n";
    const std::string sudoInstall = "sudo apt-get install " + package.string() + "\n";
    EXPECT_EQ(RunOnTerminal("y\n").exitCode, 0);
    EXPECT_EQ(Record(), sudoInstall + "sudo" + setup) << "a yes on the terminal";

    fs::remove(record);
    const auto declined = RunOnTerminal("n\n");
    EXPECT_EQ(declined.exitCode, 0);
    EXPECT_EQ(Record(), sudoInstall) << "a no on the terminal";
    EXPECT_NE(declined.out.find("later: sudo" + command), std::string::npos) << declined.out;

    env.Set("DISPLAY", ":5");
    const std::string pkexecInstall = "pkexec apt-get install -y " + package.string() + "\n";
    // An exit code of 0 from zenity counts as yes and adds the set-up call; 1 counts as no and
    // leaves the installation alone.
    for (const auto& [answer, expected] :
         {std::pair{0, pkexecInstall + "pkexec" + setup}, std::pair{1, pkexecInstall}}) {
        AddCommand("zenity", "exit " + std::to_string(answer) + "\n");
        fs::remove(record);
        EXPECT_EQ(Run().exitCode, 0);
        EXPECT_EQ(Record(), expected) << "zenity's answer " << answer;
    }

    env.Set("DISPLAY", std::nullopt);
    env.Set("FAKE_UID", "0");
    fs::remove(record);
    const auto unattended = Run();
    EXPECT_EQ(unattended.exitCode, 0);
    EXPECT_EQ(Record(), "apt-get install -y " + package.string() + "\n")
        << "root with nobody to ask";
    EXPECT_NE(unattended.out.find("later: sudo" + command), std::string::npos) << unattended.out;
}

TEST_F(InstallerScriptTest, WithNoWayToGainRightsItSaysWhatToRun) {
    fs::remove(bin / "pkexec");
    env.Set("DISPLAY", ":5");  // a desktop without pkexec, and no terminal to ask on
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 1);
    // The suggested command has the path in single quotes, so it can be pasted despite the blank.
    EXPECT_NE(result.err.find("apt-get install '" + package.string() + "'"), std::string::npos)
        << result.err;
    EXPECT_EQ(Record(), "");
}

TEST_F(InstallerScriptTest, AMediumWithoutThePackageSaysSo) {
    fs::remove(package);
    env.Set("FAKE_UID", "0");
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("holds no Velunder package"), std::string::npos) << result.err;
    EXPECT_EQ(Record(), "");
}

}  // namespace
