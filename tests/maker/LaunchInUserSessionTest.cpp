/*
 * Checks how a program path and one argument string become a started process, and under which
 * user. The first tests put a recording launcher and a fake console session in place, so they look
 * at the request and nothing runs. The StartAsUserTest cases replace only the console session and
 * let the real launcher start a shell, which reports through a file what it became. Several rules
 * depend on whether the caller is root, so tests skip or give up root as needed.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "maker/LaunchInUserSession.h"
#include "platform/Launcher.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace {

using Args = std::vector<std::string>;

// Each row passes one argument string and compares the resulting argv, with the program path as
// its first element.
TEST(LaunchInUserSessionTest, CommandLineSplitsAsTheCRuntimeSplitsIt) {
    struct Case {
        const char* name;
        std::string program;
        std::string arguments;
        Args expected;
    };
    // The blank in the path shows that the program is kept as one argument and is not split as the
    // argument string is.
    const std::string prog = "/usr/lib/QEL Velunder/statpost";
    // Backslashes count only in front of a quote. In a\"b the single one makes the quote literal,
    // giving a"b; three before a quote give one backslash and a literal quote. In a\\"b c" the
    // pair becomes one backslash and the quote opens a group, giving a\b c as one argument. Inside
    // a group a doubled quote gives one quote and the group goes on, so "a""b" c gives a"b and
    // then c.
    const Case cases[] = {
        {"host, path, body",
         prog,
         "status.example.com /ovra/status.cfm A=QQ==&B=Qg==",
         {prog, "status.example.com", "/ovra/status.cfm", "A=QQ==&B=Qg=="}},
        {"blank in the host makes one more argument",
         prog,
         "status example.com /p body",
         {prog, "status", "example.com", "/p", "body"}},
        {"runs of blanks and tabs separate once", prog, "a \t  b\t", {prog, "a", "b"}},
        {"empty host and path vanish", prog, "  body", {prog, "body"}},
        {"quotes group and are dropped", prog, "\"a b\" c\"d e\"f", {prog, "a b", "cd ef"}},
        {"\"\" is an empty argument", prog, "\"\" x", {prog, "", "x"}},
        {"\"\" inside a group is one quote", prog, "\"a\"\"b\" c", {prog, "a\"b", "c"}},
        {"odd backslashes before a quote: literal quote",
         prog,
         "a\\\"b \\\\\\\"c",
         {prog, "a\"b", "\\\"c"}},
        {"even backslashes before a quote: halved, quote groups",
         prog,
         "a\\\\\"b c\" d",
         {prog, "a\\b c", "d"}},
        {"backslashes elsewhere stay",
         prog,
         "C:\\dir\\\\file \\\\server\\share",
         {prog, "C:\\dir\\\\file", "\\\\server\\share"}},
        {"program path keeps a trailing backslash",
         "C:\\Program Files\\QEL\\",
         "x",
         {"C:\\Program Files\\QEL\\", "x"}},
        {"no arguments", prog, "", {prog}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new launcher for each row, so the count of one below speaks for this row alone.
        testenv::RecordingLauncher launcher;
        testenv::ScopedReplacement<platform::Launcher> launcherInstalled{launcher};
        testenv::FakeConsoleSession session;
        testenv::ScopedReplacement<platform::ConsoleSession> sessionInstalled{session};
        // Needed when the tests run as root: with nobody at the console a root caller starts
        // nothing, and the row would have no argv to compare.
        session.user = 1000;
        LaunchInUserSession(c.program, c.arguments);
        ASSERT_EQ(launcher.spawned.size(), 1u);
        EXPECT_EQ(launcher.spawned[0].argv, c.expected);
        EXPECT_FALSE(launcher.spawned[0].hidden);
        EXPECT_TRUE(launcher.spawned[0].workingDir.empty());
        EXPECT_TRUE(launcher.opened.empty()) << "a program is never opened through xdg-open";
    }
}

// Runs check as an ordinary user's program runs: in a child that has given up root when this
// process has it.
bool RunsUnprivileged(const std::function<bool()>& check) {
    // Without root the check runs in this process; with root it runs in a forked child, whose
    // changes to memory never reach the parent. The check must therefore return its verdict and
    // cannot leave it in variables.
    if (geteuid() != 0) return check();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: supplementary groups and the group id go first, since after the user
        // id is given up the process may no longer change them.
        const bool dropped = setgroups(0, nullptr) == 0 &&
                             setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
                             setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0;
        // _exit ends the child without the exit handlers and buffered output it inherited from the
        // test process. The verdict travels as the exit code, 0 for true.
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal counts as false, the same as a
    // failed check.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Each fake is declared before the replacement that installs it, so it outlives the replacement
// when members are destroyed in reverse order.
class ConsoleUserTest : public ::testing::Test {
protected:
    testenv::RecordingLauncher launcher;
    testenv::ScopedReplacement<platform::Launcher> launcherInstalled{launcher};
    testenv::FakeConsoleSession session;
    testenv::ScopedReplacement<platform::ConsoleSession> sessionInstalled{session};
};

// Root starting the program as itself would hand root's rights to whatever the path names.
TEST_F(ConsoleUserTest, RootStartsTheProgramOnlyAsTheUserAtTheConsole) {
    if (geteuid() != 0) GTEST_SKIP() << "the rule for a root caller";
    LaunchInUserSession("/p/statpost", "h /x b");
    EXPECT_TRUE(launcher.spawned.empty()) << "nobody at the console: nothing starts";

    session.user = 1000;
    LaunchInUserSession("/p/statpost", "h /x b");
    ASSERT_EQ(launcher.spawned.size(), 1u);
    // The request carries the console user's id; the identity change itself is left to the
    // launcher.
    EXPECT_EQ(launcher.spawned[0].asUser, 1000u);
}

// The launcher is inspected inside the lambda because the start may be recorded in a forked
// child's copy. An empty asUser means that the program keeps the caller's own identity.
TEST_F(ConsoleUserTest, AnOrdinaryUserStartsTheProgramAsThemselves) {
    EXPECT_TRUE(RunsUnprivileged([this] {
        LaunchInUserSession("/p/statpost", "h /x b");
        return launcher.spawned.size() == 1 && !launcher.spawned[0].asUser;
    }));
}

// The real launcher takes on the console user's identity when this process runs as root.
class StartAsUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root may start programs as another user";
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user nobody";
        // The values are copied out because getpwnam returns a pointer to storage that a later
        // call may overwrite.
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        home = nobody->pw_dir;
        // The child runs as nobody and has to create its report files in this folder.
        chmod(dir.Path().c_str(), 0777);
    }

    // Waits for the child to finish its file; a bound against a child that never runs.
    std::string ReadWhenWritten(const std::string& path) {
        // At most 3000 waits of 10 ms, about 30 seconds. If the file never appears, the stream
        // fails to open and the result is an empty string, so the test fails instead of hanging.
        for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testenv::TempDir dir;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;
};

TEST_F(StartAsUserTest, ChildRunsWithTheUsersIdentityAndHome) {
    testenv::FakeConsoleSession session;
    testenv::ScopedReplacement<platform::ConsoleSession> sessionInstalled{session};
    session.user = uid;
    const std::string out = dir.File("who");
    // The test's own shell reports what the child became; the product never uses one.
    LaunchInUserSession("/bin/sh", "-c \"printf '%s %s %s' $(id -u) $(id -g) \\\"$HOME\\\" >" +
                                       out + ".part && mv " + out + ".part " + out + "\"");
    EXPECT_EQ(ReadWhenWritten(out), std::to_string(uid) + " " + std::to_string(gid) + " " + home);
}

// Nothing of the root process reaches the user's program: not its umask, folder, open files or
// environment (a loader variable there would run code of the caller's choosing).
TEST_F(StartAsUserTest, ChildStartsCleanOfTheRootProcess) {
    testenv::FakeConsoleSession session;
    testenv::ScopedReplacement<platform::ConsoleSession> sessionInstalled{session};
    session.user = uid;
    testenv::ScopedEnv env;
    // The first two variables must not reach the child, PATH must be replaced by a fixed one, and
    // the language and proxy settings must come through.
    env.Set("LD_PRELOAD", "/tmp/evil.so");
    env.Set("VELUNDER_MACHINE_STORE", "/root/secret.db");
    env.Set("PATH", dir.Path().string() + ":/usr/bin:/bin");
    env.Set("LANG", "de_DE.UTF-8");
    env.Set("https_proxy", "http://proxy.example:3128");
    const std::string openFile = dir.File("open in the root process");
    std::ofstream(openFile) << "x";
    const int inherited = open(openFile.c_str(), O_RDONLY);  // without close-on-exec
    // Descriptors 0 to 2 are the standard streams, so 3 or more makes this an extra one that a
    // child would inherit by default.
    ASSERT_GE(inherited, 3);
    // A mask unlike the expected 0022, so an inherited one would show. It is put back right after
    // the launch to spare the files of later steps.
    const mode_t oldMask = umask(077);
    const std::string out = dir.File("start");
    LaunchInUserSession("/bin/sh", "-c \"{ umask; pwd; ls -l /proc/self/fd; env; } >" + out +
                                       ".part && mv " + out + ".part " + out + "\"");
    umask(oldMask);
    close(inherited);

    const std::string seen = ReadWhenWritten(out);
    // The script prints the umask first and the working folder second. The listing of
    // /proc/self/fd follows and shows link targets, so an inherited descriptor would reveal the
    // file name searched for below.
    EXPECT_TRUE(seen.starts_with("0022\n/\n")) << seen;
    EXPECT_EQ(seen.find("open in the root process"), std::string::npos) << seen;
    // The line breaks at both ends make these whole-line matches: a PATH that still began with the
    // temporary folder would not pass.
    for (const char* kept : {"\nLANG=de_DE.UTF-8\n", "\nhttps_proxy=http://proxy.example:3128\n",
                             "\nPATH=/usr/local/bin:/usr/bin:/bin\n", "\nUSER=nobody\n"}) {
        EXPECT_NE(seen.find(kept), std::string::npos) << kept << " in\n" << seen;
    }
    for (const char* dropped : {"LD_PRELOAD", "VELUNDER_MACHINE_STORE"}) {
        EXPECT_EQ(seen.find(dropped), std::string::npos) << dropped << " in\n" << seen;
    }
}

// Calls the launcher directly, past the console session, with a user id that is expected to have
// no account. The start must be reported as failed and not fall back to running as root.
TEST_F(StartAsUserTest, UnknownUserStartsNothing) {
    platform::LaunchRequest request;
    request.argv = {"/bin/true"};
    request.asUser = 3999999999u;
    EXPECT_FALSE(platform::Launcher::Get().Spawn(request).ok);
}

}  // namespace
