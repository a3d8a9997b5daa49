// The machine-wide simulated UPS as the package makes its folder: the administrators change it
// with upssim, anyone else is told no, and root, which only reads it, changes nothing there.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "devgate/DeviceFile.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

class UpssimSharedFile : public testing::Test {
protected:
    void SetUp() override {
        const group* sudo = getgrnam("sudo");
        if (geteuid() != 0 || !sudo) GTEST_SKIP() << "needs root and the sudo group";
        env.Set("DEVGATE_BACKEND", "sim");
        env.Set("DEVGATE_SIM_FILE", std::nullopt);
        env.Set("VELUNDER_RUN_DIR", dir.File("run"));
        chmod(dir.Path().c_str(), 0755);
        // As the tmpfiles.d entry makes them.
        const std::string folder = dir.File("run/sim");
        std::filesystem::create_directories(folder);
        ASSERT_EQ(chown(folder.c_str(), 0, sudo->gr_gid), 0);
        ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
        ASSERT_TRUE(testenv::WriteFile(Shared() + ".lock", ""));
        ASSERT_EQ(chown((Shared() + ".lock").c_str(), 0, sudo->gr_gid), 0);
        ASSERT_EQ(chmod((Shared() + ".lock").c_str(), 0660), 0);
    }
    std::string Shared() const { return dir.File("run/sim/ups.dev"); }
    // upssim set ups.status as a user of the given groups ("" for root); its exit code.
    static int SetStatus(const std::string& groups, const std::string& status) {
        std::vector<std::string> argv;
        if (!groups.empty()) {
            argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", groups, "--"};
        }
        for (const char* word : {UPSSIM_PATH, "set", "ups.status"}) argv.push_back(word);
        argv.push_back(status);
        return testenv::RunProcess(argv).exitCode;
    }
    std::string Status() const {
        const auto values =
            devgate::DeviceFile::Parse(testenv::ReadFile(Shared()).value_or("")).Values();
        const auto it = values.find("ups.status");
        return it == values.end() ? "(none)" : it->second;
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
};

TEST_F(UpssimSharedFile, OnlyTheAdministratorsChangeIt) {
    EXPECT_EQ(SetStatus("--groups=sudo", "OB"), 0);
    EXPECT_EQ(Status(), "OB");
    EXPECT_EQ(SetStatus("--groups=sudo", "OL"), 0) << "another administrator";
    EXPECT_EQ(Status(), "OL");

    EXPECT_NE(SetStatus("--clear-groups", "OB"), 0);
    EXPECT_NE(SetStatus("", "OB"), 0) << "root only reads it";
    EXPECT_EQ(Status(), "OL");
}

}  // namespace
