// The hibernation switch as a program on fake system roots: the swap file is made for real in
// the test's temporary folder; switching it on goes to fake swap calls that, like the kernel,
// refuse a process without CAP_SYS_ADMIN. The installed program itself is run with raised
// privileges to show that it then ignores the fake root.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/FakeSystemRoot.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const std::string kUsage = "Usage: Dormex.exe [Enable|Disable]\n";
const std::string kEnabled = "Reserved Hibernation File Enabled\n";
const std::string kDisabled = "Reserved Hibernation File Disabled\n";

class DormexProgramTest : public ::testing::Test {
protected:
    DormexProgramTest() { env.Set("VELUNDER_SYSROOT", root.Path()); }

    testenv::ProcessResult Dormex(const std::string& word,
                                  const std::vector<std::string>& prefix = {}) {
        std::vector<std::string> argv = prefix;
        argv.push_back(VLN_FAKESWAP_DORMEX);
        if (!word.empty()) argv.push_back(word);
        return testenv::RunProcess(argv);
    }
    void ExpectAnswer(const std::string& word, const std::string& out, int code) {
        SCOPED_TRACE(word);
        const auto result = Dormex(word);
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.exitCode, code);
    }

    testenv::FakeSystemRoot root;
    testenv::ScopedEnv env;
};

bool RunsAsRootWith(const char* tool) {
    return geteuid() == 0 && testenv::RunProcess({tool, "--version"}).exitCode == 0;
}

TEST_F(DormexProgramTest, EnableQueryAndDisableOnAMachineThatCanHibernate) {
    ExpectAnswer("query", kDisabled, 1);
    ExpectAnswer("", kUsage, 1);
    ExpectAnswer("ENABLE", "", 0);
    EXPECT_TRUE(fs::is_regular_file(root.SwapFile()));
    ExpectAnswer("query", kEnabled, 0);
    ExpectAnswer("Enable", kUsage, 1);
    ExpectAnswer("standby", kUsage, 1);
    ExpectAnswer("disable", "", 0);
    EXPECT_FALSE(fs::exists(root.SwapFile()));
    ExpectAnswer("query", kDisabled, 1);
    ExpectAnswer("DISABLE", kUsage, 1);
}

TEST_F(DormexProgramTest, EveryWordGetsTheS4AnswerWhereTheKernelCannotHibernate) {
    root.Write("sys/power/state", "freeze mem\n");
    for (const char* word : {"query", "enable", "disable", "", "other"}) {
        ExpectAnswer(word, "System does not support S4\n", 1);
    }
    EXPECT_FALSE(fs::exists(root.SwapFile()));
}

TEST_F(DormexProgramTest, UnreadablePowerStatesExitWithFour) {
    fs::remove(root.File("sys/power/state"));
    ExpectAnswer("enable", "", 4);
    ExpectAnswer("query", "", 4);
    fs::create_directories(root.File("sys/power/state"));  // there, but not a readable file
    ExpectAnswer("query", "", 4);
    EXPECT_FALSE(fs::exists(root.SwapFile()));
}

// Without CAP_SYS_ADMIN the switch cannot tell beforehand; the swap call fails and the tool takes
// back what it made.
TEST_F(DormexProgramTest, EnableOrDisableWithoutTheCapabilityChangesNothing) {
    if (!RunsAsRootWith("setpriv")) GTEST_SKIP() << "needs root and setpriv";
    const std::vector<std::string> withoutSysAdmin = {"setpriv", "--inh-caps=-sys_admin",
                                                      "--bounding-set=-sys_admin", "--"};

    const auto before = root.Snapshot();
    auto result = Dormex("enable", withoutSysAdmin);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(root.Snapshot(), before);
    EXPECT_NE(root.Read("swapcalls.log").find("swapon"), std::string::npos) << "it did try";

    ExpectAnswer("enable", "", 0);
    const auto reserved = root.Snapshot();
    result = Dormex("disable", withoutSysAdmin);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(root.Snapshot(), reserved);
    ExpectAnswer("query", kEnabled, 0);
}

// Installed for the administrators, the program gains privileges when it starts (set-user-id
// root as the package installs it, or a file capability an administrator may prefer); it must
// then work on the machine itself and not on a root its caller names.
TEST_F(DormexProgramTest, WithRaisedPrivilegesTheSystemRootIsIgnored) {
    if (!RunsAsRootWith("setpriv") || !fs::exists("/usr/sbin/setcap")) {
        GTEST_SKIP() << "needs root, setpriv and setcap";
    }
    ExpectAnswer("enable", "", 0);  // the fake root now says: reserved
    root.OpenToEveryone();

    testenv::TempDir bin;
    fs::permissions(bin.Path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string dormex = bin.File("Dormex");
    fs::copy_file(VLN_DORMEX, dormex);
    const std::vector<std::string> asNobody = {"setpriv",        "--reuid=65534",   "--regid=65534",
                                               "--clear-groups", "--inh-caps=-all", "--"};
    auto argv = asNobody;
    argv.insert(argv.end(), {dormex, "query"});

    const auto plain = testenv::RunProcess(argv);
    EXPECT_EQ(plain.out, kEnabled) << "an ordinary start follows the fake root";
    EXPECT_EQ(plain.exitCode, 0);

    const std::vector<std::vector<std::string>> kRaisings = {
        {"/usr/sbin/setcap", "cap_sys_admin+p", dormex},
        {"/usr/sbin/setcap", "-r", dormex},
        {"chmod", "4755", dormex},
    };
    for (const auto& raise : kRaisings) {
        ASSERT_EQ(testenv::RunProcess(raise).exitCode, 0) << raise[1];
        if (raise[1] == "-r") continue;  // back to plain before the next way
        const auto raised = testenv::RunProcess(argv);
        EXPECT_NE(raised.out, kEnabled) << raise[1] << ": the fake root was followed";
        EXPECT_TRUE(raised.exitCode == 1 || raised.exitCode == 4) << raise[1] << raised.exitCode;
    }
}

}  // namespace
