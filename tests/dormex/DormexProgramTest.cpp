// The hibernation switch as a program on fake system roots: the swap file is made for real in
// the test's temporary folder; switching it on goes to fake swap calls that, like the kernel,
// refuse a process without CAP_SYS_ADMIN and log which file each call reached. The installed
// program itself is run with raised privileges to show that it then ignores the fake root.
// Attacks run as an unprivileged member of the administrators' group (setpriv).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

std::uint64_t InodeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The inodes that the logged calls of one kind ("swapon", "swapoff") reached.
std::set<std::uint64_t> InodesReached(const std::string& log, const std::string& call) {
    std::set<std::uint64_t> inodes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.rfind(" inode ");
        if (line.starts_with(call + " ") && at != std::string::npos) {
            inodes.insert(std::stoull(line.substr(at + 7)));
        }
    }
    return inodes;
}

// A script that the fake swap calls run just before a swapon acts.
std::string WriteScript(const testenv::TempDir& dir, const std::string& name,
                        const std::string& body) {
    const std::string path = dir.File(name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    return path;
}

const std::string kAttacker =
    "setpriv --reuid=nobody --regid=nogroup --groups=sudo --inh-caps=-all --bounding-set=-all ";
const std::string kUnit = "etc/systemd/system/var-lib-velunder-hibernate-hibernate.swap.swap";
const std::string kRecord = "etc/initramfs-tools/conf.d/velunder-resume";

// Where the attacks happen: today's layout, with the file in the folder the administrators'
// group may write, or the package's layout, with the file in a folder only root may enter.
enum class Layout { GroupWritable, RootOnly };

class DormexAttackTest : public DormexProgramTest, public ::testing::WithParamInterface<Layout> {
protected:
    DormexAttackTest() {
        root.OpenToEveryone();
        fs::permissions(root.File("var/lib/velunder/hibernate"), fs::perms::owner_all);
        fs::permissions(scratch.Path(), fs::perms::all | fs::perms::sticky_bit);
        if (GetParam() == Layout::GroupWritable) {
            fs::remove(root.File("var/lib/velunder/hibernate"));
            EXPECT_EQ(chown(root.File("var/lib/velunder").c_str(), 0, 27), 0);  // group sudo
            fs::permissions(root.File("var/lib/velunder"),
                            fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid |
                                fs::perms::others_read | fs::perms::others_exec);
        }
    }
    // Both places the file has had: an attacker reaches whichever their rights allow.
    std::string BothNames() const {
        return root.File("var/lib/velunder/hibernate.swap") + " " + root.SwapFile();
    }
    // A swap-formatted file of the attacker's own, for them to put in the file's place.
    std::string AttackersSwapFile() {
        const std::string path = scratch.File("mine.swap");
        std::string page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) * 2, '\0');
        page.replace(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) - 10, 10, "SWAPSPACE2");
        testenv::WriteFile(path, page);
        EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
        return path;
    }

    testenv::TempDir scratch;
};

INSTANTIATE_TEST_SUITE_P(Layouts, DormexAttackTest,
                         ::testing::Values(Layout::GroupWritable, Layout::RootOnly),
                         [](const auto& info) {
                             return info.param == Layout::GroupWritable ? "GroupWritableFolder"
                                                                        : "RootOnlyFolder";
                         });

// Between the file's creation and swapon, a group member renames the new file away and puts a
// swap-formatted file of their own at its name: their file must never be switched on, or root's
// memory and the hibernation image would land where they can read it.
TEST_P(DormexAttackTest, AFilePutInPlaceBeforeSwaponIsNeverSwitchedOn) {
    if (!RunsAsRootWith("setpriv")) GTEST_SKIP() << "needs root and setpriv";
    const std::string mine = AttackersSwapFile();
    const std::string planted = scratch.File("planted");
    WriteScript(scratch, "attack",
                "for f in " + BothNames() +
                    "; do\n"
                    "  mv \"$f\" \"$f.away\" 2>/dev/null && cp " +
                    mine + " \"$f\" && stat -c %i \"$f\" >> " + planted +
                    "\n"
                    "done\nexit 0\n");
    env.Set(
        "VELUNDER_FAKESWAP_BEFORE_SWAPON",
        WriteScript(scratch, "hook", "exec " + kAttacker + "/bin/sh " + scratch.File("attack")));

    const auto result = Dormex("enable");
    const auto switchedOn = InodesReached(root.Read("swapcalls.log"), "swapon");
    std::istringstream plantedInodes(testenv::ReadFile(planted).value_or(""));
    for (std::uint64_t inode = 0; plantedInodes >> inode;) {
        EXPECT_EQ(switchedOn.count(inode), 0u) << "the attacker's file was switched on";
    }
    if (GetParam() == Layout::RootOnly) {
        EXPECT_EQ(result.exitCode, 0) << "nobody else can reach the file";
        EXPECT_EQ(switchedOn, std::set<std::uint64_t>{InodeOf(root.SwapFile())});
        ExpectAnswer("query", kEnabled, 0);
    } else {
        EXPECT_EQ(result.exitCode, 1) << "no file is kept where the group may write";
        EXPECT_EQ(root.Read("proc/swaps").find("hibernate"), std::string::npos);
    }
}

// With the file reserved, a link put at its name must never make disable switch off what the
// link names (here the machine's other swap file).
TEST_P(DormexAttackTest, ALinkPutAtTheNameNeverMakesDisableSwitchOffItsTarget) {
    if (!RunsAsRootWith("setpriv")) GTEST_SKIP() << "needs root and setpriv";
    fs::create_directories(root.File("swap"));
    root.Write("swap/other.swap", "the machine's own swap\n");
    const std::string otherLine = root.File("swap/other.swap") + "\tfile\t4\t0\t-2\n";
    root.Write("proc/swaps", root.Read("proc/swaps") + otherLine);
    Dormex("enable");
    const std::string plantLink = "for f in " + BothNames() +
                                  "; do\n"
                                  "  mv \"$f\" \"$f.away\" 2>/dev/null && ln -s " +
                                  root.File("swap/other.swap") +
                                  " \"$f\"\n"
                                  "done\nexit 0\n";
    const std::string attack = WriteScript(scratch, "attack", plantLink);
    EXPECT_EQ(testenv::RunProcess({"setpriv", "--reuid=nobody", "--regid=nogroup", "--groups=sudo",
                                   "--inh-caps=-all", "/bin/sh", attack})
                  .exitCode,
              0);
    if (GetParam() == Layout::RootOnly) {
        // Only root could: the same link put there by root, as a stand-in for any way in.
        fs::rename(root.SwapFile(), root.SwapFile() + ".away");
        fs::create_symlink(root.File("swap/other.swap"), root.SwapFile());
    }

    Dormex("disable");
    EXPECT_EQ(InodesReached(root.Read("swapcalls.log"), "swapoff")
                  .count(InodeOf(root.File("swap/other.swap"))),
              0u);
    EXPECT_NE(root.Read("proc/swaps").find(otherLine), std::string::npos);
    EXPECT_EQ(root.Read("swap/other.swap"), "the machine's own swap\n");
}

// Should anything change the root-only folder between swapon and the registration (only root
// can), the file switched on is still the one made, and the boot is never told to use the
// other one: the reserve is taken back.
TEST_F(DormexProgramTest, AFileSwappedInByRootIsNeitherSwitchedOnNorRegistered) {
    testenv::TempDir scratch;
    const std::string swapIn =
        WriteScript(scratch, "hook",
                    "mv " + root.SwapFile() + " " + root.SwapFile() + ".away\n" +
                        "head -c 16777216 " + root.SwapFile() + ".away > " + root.SwapFile() +
                        "\nchmod 600 " + root.SwapFile() + "\n");
    env.Set("VELUNDER_FAKESWAP_BEFORE_SWAPON", swapIn);
    ExpectAnswer("enable", "", 1);
    const auto log = root.Read("swapcalls.log");
    EXPECT_EQ(InodesReached(log, "swapon"),
              std::set<std::uint64_t>{InodeOf(root.SwapFile() + ".away")});
    EXPECT_EQ(InodesReached(log, "swapon"), InodesReached(log, "swapoff")) << "taken back";
    EXPECT_FALSE(fs::exists(root.File(kUnit)));
    EXPECT_FALSE(fs::exists(root.File(kRecord)));
}

// The dynamic loader honours a runpath in a set-user-id program, an empty entry meaning the
// caller's folder: Dormex has none.
TEST(DormexBuildTest, TheProgramHasNoRunpath) {
    const auto dynamic = testenv::RunProcess({"readelf", "-d", VLN_DORMEX});
    ASSERT_EQ(dynamic.exitCode, 0);
    EXPECT_EQ(dynamic.out.find("RUNPATH"), std::string::npos) << dynamic.out;
    EXPECT_EQ(dynamic.out.find("RPATH"), std::string::npos) << dynamic.out;
}

bool HoldsSysResource() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("CapEff:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> 24) & 1;
    }
    return false;
}

// What the caller set up before exec does not reach the work: a file size limit would cut the
// swap file short (lifted where root may, else the write fails and everything is taken back,
// never the program killed halfway), a umask would close the folders it makes, an inherited
// descriptor would reach the programs it starts.
TEST_F(DormexProgramTest, TheCallersLimitsUmaskAndDescriptorsDoNotCarryOver) {
    testenv::TempDir scratch;
    fs::remove(root.File("etc/systemd/system/swap.target.wants"));
    const auto before = root.Snapshot();
    const std::string seen = scratch.File("descriptors");
    env.Set("VELUNDER_FAKESWAP_BEFORE_SWAPON",
            WriteScript(scratch, "hook", "ls /proc/$PPID/fd > " + seen + "\n"));
    const auto result = testenv::RunProcess(
        {"sh", "-c", "umask 077; exec 9</dev/null; exec prlimit --fsize=4096 -- \"$0\" enable",
         VLN_FAKESWAP_DORMEX});
    if (!HoldsSysResource()) {
        EXPECT_EQ(result.exitCode, 1) << "the limit could not be lifted";
        EXPECT_EQ(root.Snapshot(), before);
        ASSERT_EQ(
            testenv::RunProcess({"sh", "-c", "umask 077; exec 9</dev/null; exec \"$0\" enable",
                                 VLN_FAKESWAP_DORMEX})
                .exitCode,
            0);
    } else {
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    EXPECT_EQ(fs::file_size(root.SwapFile()), 16384u * 1024);
    EXPECT_EQ(fs::status(root.File("etc/systemd/system/swap.target.wants")).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    std::istringstream descriptors(testenv::ReadFile(seen).value_or(""));
    std::set<int> open;
    for (int fd = 0; descriptors >> fd;) open.insert(fd);
    EXPECT_FALSE(open.empty());
    EXPECT_EQ(open.count(9), 0u) << "the caller's descriptor was still open";
}

// Reserved means: the file, its registration for every boot and the boot record. A restart
// switches the file off until its unit runs; the answers follow the reservation, enable switches
// the same file on again, and disable or removing the package leaves no trace.
TEST_F(DormexProgramTest, HibernationSurvivesARestartAndDisableLeavesNoTrace) {
    root.Write("sys/power/resume", "8:3\n");  // the machine's swap partition, from before
    const auto before = root.Snapshot();
    const auto nothingOn = root.Read("proc/swaps");
    ExpectAnswer("enable", "", 0);
    const auto inode = InodeOf(root.SwapFile());
    const auto reserved = root.Snapshot();
    const auto pointedAt = root.Read("sys/power/resume");
    ASSERT_NE(pointedAt, "8:3\n");

    // A restart: nothing switched on yet; the boot's resume settings point at the file.
    root.Write("proc/swaps", nothingOn);
    ExpectAnswer("query", kEnabled, 0);
    ExpectAnswer("enable", "", 0);
    EXPECT_EQ(InodeOf(root.SwapFile()), inode) << "the same file, switched on again";
    EXPECT_EQ(root.Snapshot(), reserved);
    ExpectAnswer("enable", kUsage, 1);

    ExpectAnswer("disable", "", 0);
    EXPECT_EQ(root.Snapshot(), before) << "every trace gone, the earlier resume target back";
    ExpectAnswer("query", kDisabled, 1);
    ExpectAnswer("disable", kUsage, 1);

    const auto log = root.Read("swapcalls.log");
    EXPECT_EQ(InodesReached(log, "swapon"), std::set<std::uint64_t>{inode});
    EXPECT_EQ(InodesReached(log, "swapoff"), std::set<std::uint64_t>{inode});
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
    fs::permissions(root.File("var/lib/velunder/hibernate"), fs::perms::owner_all);

    testenv::TempDir bin;
    fs::permissions(bin.Path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string dormex = bin.File("Dormex");
    fs::copy_file(VLN_DORMEX, dormex);
    const std::vector<std::string> asNobody = {"setpriv",        "--reuid=65534",   "--regid=65534",
                                               "--clear-groups", "--inh-caps=-all", "--"};
    auto argv = asNobody;
    argv.insert(argv.end(), {dormex, "query"});

    // Root's own start, without raised privileges (only root may look into the file's folder).
    const auto plain = testenv::RunProcess({dormex, "query"});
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
