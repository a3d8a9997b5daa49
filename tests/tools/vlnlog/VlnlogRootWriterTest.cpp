// vlnlog run by root on a fake system root laid out as installed: the settings folder is shared
// with the administrators' group, whose members choose ImagePath and MaxSize and may plant links
// there. Nothing they do may make root write, cut, re-mode or remove a file of root's; root's
// records go to its own log, with the built-in limit.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using testenv::ProcessResult;
using testenv::RunProcess;

// What a member of the administrators' group has done before root appends.
enum class Plant {
    Nothing,                  // ImagePath names root's file itself
    LinkInSettingsFolder,     // ImagePath names a link there to root's file
    LinkAsLogInSharedFolder,  // an older layout: the log's folder shared with the group
    FifoAsLog,                // something that is not a file in root's log's place
    LogOfTheGroup,            // an older layout's empty log, root:sudo 0666
};

struct RootCase {
    const char* what;
    Plant plant;
    bool recorded;  // root's records land in its own log
    friend void PrintTo(const RootCase& c, std::ostream* out) { *out << c.what; }
};

class VlnlogRootWriter : public ::testing::TestWithParam<RootCase> {
protected:
    void SetUp() override {
        if (geteuid() != 0 || RunProcess({"setpriv", "--version"}).exitCode != 0 ||
            !getgrnam("sudo")) {
            GTEST_SKIP() << "needs root, setpriv and a sudo group";
        }
        // Others pass through the fake root to the shared settings folder.
        fs::permissions(env.system.dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
        MakeShared(Settings());
        env.system.env.Set("VELUNDER_MACHINE_STORE", Settings() + "/machine.db");

        fs::create_directories(env.system.dir.Path() / "root");
        fs::permissions(env.system.dir.Path() / "root", fs::perms::owner_all);
        ASSERT_TRUE(testenv::WriteFile(Secret(), kSecret));
        fs::permissions(Secret(), fs::perms::owner_read | fs::perms::owner_write);
    }

    std::string Settings() const { return env.system.dir.File("var/lib/velunder/settings"); }
    std::string Secret() const { return env.system.dir.File("root/secret"); }

    // root:sudo 2775, as the settings folder is installed.
    static void MakeShared(const std::string& folder) {
        fs::create_directories(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, getgrnam("sudo")->gr_gid), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    }

    // A command run as an unprivileged member of the administrators' group.
    static void AsGroupMember(std::vector<std::string> command) {
        command.insert(command.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                         "--groups=sudo", "--inh-caps=-all", "--"});
        const ProcessResult r = RunProcess(command);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Sets ImagePath (and MaxSize 0, which would empty the file) as a group member may.
    void Steer(const std::string& imagePath) {
        env.SetMachineValue(settings::kEventloggingKey, settings::kImagePath, imagePath);
        env.SetMaxSize(0);
    }

    void PlantAndSteer(Plant plant) {
        const std::string settingsLink = Settings() + "/eventlog.dat";
        switch (plant) {
            case Plant::Nothing:
                Steer(Secret());
                break;
            case Plant::LinkInSettingsFolder:
                AsGroupMember({"ln", "-s", Secret(), settingsLink});
                Steer(settingsLink);
                break;
            case Plant::LinkAsLogInSharedFolder:
                MakeShared(fs::path(env.LogPath()).parent_path());
                AsGroupMember({"ln", "-s", Secret(), env.LogPath()});
                Steer(env.LogPath());
                break;
            case Plant::FifoAsLog:
                ASSERT_EQ(::mkfifo(env.LogPath().c_str(), 0600), 0);
                Steer(Secret());
                break;
            case Plant::LogOfTheGroup:
                ASSERT_TRUE(testenv::WriteFile(env.LogPath(), ""));
                ASSERT_EQ(::chown(env.LogPath().c_str(), 0, getgrnam("sudo")->gr_gid), 0);
                ASSERT_EQ(::chmod(env.LogPath().c_str(), 0666), 0);
                Steer(Secret());
                break;
        }
    }

    ProcessResult Vlnlog(std::vector<std::string> args) {
        args.insert(args.begin(), VLN_VLNLOG);
        return RunProcess(args);
    }

    void ExpectSecretUntouched() {
        struct stat st {};
        ASSERT_EQ(::lstat(Secret().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(testenv::ReadFile(Secret()), kSecret);
    }

    static constexpr const char* kSecret = "root:$6$only-root-reads-this:19000:0:99999:7:::\n";
    EventLogTestEnv env;
};

// A hang on the FIFO is ended by the test harness's time limit, not timed here.
TEST_P(VlnlogRootWriter, KeepsToItsOwnLogWhateverTheGroupPlanted) {
    const RootCase& c = GetParam();
    SCOPED_TRACE(c.what);
    PlantAndSteer(c.plant);

    const ProcessResult first = Vlnlog({"append", "EVT_PROBLEM_1", "--at", "2026-04-01 10:00:00"});
    const ProcessResult second = Vlnlog({"append", "EVT_END_1", "--at", "2026-04-01 10:05:00"});
    ExpectSecretUntouched();
    if (!c.recorded) {
        EXPECT_NE(first.exitCode, 0);
        EXPECT_NE(second.exitCode, 0);
        return;
    }
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // MaxSize 0 would have left only the newest record.
    EXPECT_EQ(env.ReadLog().size(), 2u);
    struct stat st {};
    ASSERT_EQ(::lstat(env.LogPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    const ProcessResult clear = Vlnlog({"clear"});
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    EXPECT_FALSE(testenv::FileExists(env.LogPath()));
    ExpectSecretUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Vlnlog, VlnlogRootWriter,
    ::testing::Values(RootCase{"ImagePath names root's file", Plant::Nothing, true},
                      RootCase{"ImagePath names a link planted in the settings folder",
                               Plant::LinkInSettingsFolder, true},
                      RootCase{"the log is a link in a folder shared with the group",
                               Plant::LinkAsLogInSharedFolder, false},
                      RootCase{"a FIFO stands in the log's place", Plant::FifoAsLog, false},
                      RootCase{"the log is left writable by the group", Plant::LogOfTheGroup,
                               true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
