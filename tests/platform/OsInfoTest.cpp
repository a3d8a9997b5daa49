/*
 * Checks the reported system version and administrator membership, mostly by setting an
 * environment variable for a block and asking again. The overrides take effect at the next
 * question, so one process can run many cases in turn. The last test instead forks a child that
 * changes its groups and hands its verdict back as an exit status.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/OsInfo.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::OsInfo;
using platform::OsVersion;
using testenv::ScopedEnv;

bool Same(const OsVersion& a, const OsVersion& b) {
    return a.platformId == b.platformId && a.major == b.major && a.minor == b.minor &&
           a.build == b.build;
}

TEST(OsInfoTest, VersionComesFromTheOverride) {
    // The text gives platform, major, minor and build in that order. The build may be left out and
    // is then 0, as in "1.4.10".
    const std::pair<const char*, OsVersion> cases[] = {
        {"1.4.10", {1, 4, 10, 0}},        // Windows 98
        {"2.5.1.2600", {2, 5, 1, 2600}},  // Windows XP
        {"0.3.1", {0, 3, 1, 0}},          // Win32s
        {"2.6.0.6000", {2, 6, 0, 6000}},  // Vista
        {"2.10.0.19045", {2, 10, 0, 19045}},
    };
    for (const auto& [text, expected] : cases) {
        ScopedEnv version("VELUNDER_OS_VERSION", text);
        const auto got = OsInfo::Version();
        ASSERT_TRUE(got.has_value()) << text;
        EXPECT_TRUE(Same(*got, expected)) << text;
    }
}

TEST(OsInfoTest, MalformedOverrideIsAFailedQuery) {
    // Just three or four plain numbers joined by single dots pass; 99999999999 has the right form
    // but exceeds 32 bits.
    for (const char* text : {"", "2.5", "2.5.1.2600.7", "a.b.c", "2..1", "2.5.1.", ".2.5.1",
                             "-1.4.10", "2.5.1 ", "99999999999.1.1", "2,5,1"}) {
        ScopedEnv version("VELUNDER_OS_VERSION", text);
        EXPECT_FALSE(OsInfo::Version().has_value()) << '"' << text << '"';
    }
}

TEST(OsInfoTest, WithoutOverrideTheVersionIsOneNoOldTableKnows) {
    ScopedEnv version("VELUNDER_OS_VERSION", std::nullopt);
    const auto got = OsInfo::Version();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->platformId, 2u);
    // Means above 6.0: 6.1 and 10.0 pass, 6.0 and 5.1 do not.
    EXPECT_TRUE(got->major > 6 || (got->major == 6 && got->minor > 0));
}

TEST(OsInfoTest, AdministratorOverrideAndRoot) {
    {
        ScopedEnv admin("VELUNDER_IS_ADMIN", "0");
        EXPECT_FALSE(OsInfo::IsAdministratorsMember());
    }
    {
        ScopedEnv admin("VELUNDER_IS_ADMIN", "1");
        EXPECT_TRUE(OsInfo::IsAdministratorsMember());
    }
    if (geteuid() == 0) {
        ScopedEnv admin("VELUNDER_IS_ADMIN", std::nullopt);
        EXPECT_TRUE(OsInfo::IsAdministratorsMember());
        ScopedEnv junk("VELUNDER_IS_ADMIN", "no");
        EXPECT_TRUE(OsInfo::IsAdministratorsMember()) << "values other than 0 and 1 are ignored";
    }
}

// The answer is kept between questions only while what it rests on stays: a process whose groups
// change is asked about afresh. Run in a child that takes on user nobody's identity and back.
TEST(OsInfoTest, MembershipFollowsTheProcessGroups) {
    const group* sudo = getgrnam("sudo");
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !sudo || !nobody) GTEST_SKIP() << "needs root, a sudo group and nobody";
    ScopedEnv admin("VELUNDER_IS_ADMIN", std::nullopt);
    // Copied out because the lookups return static storage that later lookups may overwrite.
    const gid_t sudoGid = sudo->gr_gid;
    const uid_t nobodyUid = nobody->pw_uid;
    const pid_t child = fork();
    if (child == 0) {
        // One letter per answer, in order: with the sudo group, without it, with it again.
        std::string answers;
        for (const bool member : {true, false, true}) {
            const gid_t groups[] = {sudoGid};
            // Groups are set first, while still root. Only the effective user changes, so
            // seteuid(0) can return for the next round.
            if (setgroups(member ? 1 : 0, groups) != 0 || seteuid(nobodyUid) != 0) _exit(2);
            // Asked twice per state, so that a kept answer is checked too: three states give
            // "yynnyy".
            answers += OsInfo::IsAdministratorsMember() ? 'y' : 'n';
            answers += OsInfo::IsAdministratorsMember() ? 'y' : 'n';
            if (seteuid(0) != 0) _exit(2);
        }
        // _exit keeps the child from running the test framework's shutdown; status 2 means the
        // setup failed.
        _exit(answers == "yynnyy" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an answer did not follow the groups";
}

}  // namespace
