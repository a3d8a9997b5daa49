// demo/run-demo as a user starts it, on a build folder of the test's own whose bin/ links to the
// build's programs, so that whatever the demo writes stays in the test's folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/HelpViewer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kBuildBin = VELUNDER_TEST_BIN_DIR;
const fs::path kRunDemo = fs::path(VELUNDER_SOURCE_DIR) / "demo/run-demo";
const std::string kProductKey = "HKLM\\SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100";

class RunDemoTest : public ::testing::Test {
protected:
    RunDemoTest() {
        fs::create_directories(Bin());
        for (const auto& entry : fs::directory_iterator(kBuildBin)) {
            fs::create_symlink(entry.path(), Bin() / entry.path().filename());
        }
        // With a display the demo runs the program there: the offscreen one, for the test.
        env.Set("DISPLAY", ":velunder-test");
        env.Set("QT_QPA_PLATFORM", "offscreen");
        // The state folder of the user who started the demo, kept apart from the machine's.
        env.Set("XDG_STATE_HOME", UsersStateFolder().string());
    }

    fs::path Bin() const { return dir.Path() / "bin"; }
    fs::path Demo() const { return dir.Path() / "demo"; }
    fs::path UsersStateFolder() const { return dir.Path() / "user-state"; }

    // vlnreg on the demo's settings store, as a user would run it beside the demo.
    testenv::ProcessResult Vlnreg(std::vector<std::string> args) const {
        const testenv::ScopedEnv store("VELUNDER_MACHINE_STORE", (Demo() / "machine.db").string());
        args.insert(args.begin(), (Bin() / "vlnreg").string());
        return testenv::RunProcess(args);
    }
    std::string InstallPath() const {
        const auto query = Vlnreg({"query", kProductKey, "/v", "InstallPath"});
        EXPECT_EQ(query.exitCode, 0) << query.err;
        std::istringstream lines(query.out);
        for (std::string line; std::getline(lines, line);) {
            const auto type = line.find("REG_SZ    ");
            if (type != std::string::npos) return line.substr(type + 10);
        }
        return "";
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
};

// The program keeps its usage file in the user's state folder and deletes it when it ends: the
// demo keeps it in its own folder, away from the user's, and its help in its installation folder.
TEST_F(RunDemoTest, TheDemoKeepsItsUsageFileAndItsHelpInFoldersOfItsOwn) {
    testenv::ChildProcess demo({kRunDemo.string(), dir.Path().string()}, {.ownProcessGroup = true});
    ASSERT_TRUE(demo.Started());
    const fs::path ownFile = Demo() / "state/velunder/datalog.trk";
    const fs::path sharedFile = UsersStateFolder() / "velunder/datalog.trk";
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!fs::exists(ownFile) && !fs::exists(sharedFile) && !demo.HasEnded() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(demo.HasEnded()) << demo.Wait().err;

    const std::string installPath = InstallPath();
    EXPECT_EQ(installPath, (Demo() / "install").string());
    EXPECT_TRUE(fs::exists(ownFile));
    EXPECT_FALSE(fs::exists(sharedFile));
    // Help opens there, the way the program asks for it: the installation folder and file name.
    WindowHelpViewer help;
    EXPECT_EQ(help.DisplayTopic(installPath + "\\QEL OVRA.chm::/ov_ra_1.html"), 1);

    const auto terminate = Vlnreg(
        {"add", kProductKey + "\\Shutdown", "/v", "Terminate", "/t", "REG_DWORD", "/d", "1", "/f"});
    EXPECT_EQ(terminate.exitCode, 0) << terminate.err;
    const auto end = demo.Wait(120s);
    ASSERT_TRUE(end.has_value()) << "the demo did not end";
    EXPECT_EQ(end->exitCode, 0) << end->err;
    EXPECT_FALSE(fs::exists(ownFile)) << "the program deletes its usage file as it ends";
}

}  // namespace
