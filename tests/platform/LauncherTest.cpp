/*
 * Starts real programs through the process-wide launcher and judges it by what those programs
 * write to files, since a launch returns before the program is done. A helper program reports its
 * arguments, folder and standard descriptors, and a script on PATH takes the place of xdg-open.
 * The last test swaps in a recorder for the length of a scope and then reads what the recorder
 * collected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Launcher.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::Launcher;
using platform::LaunchRequest;

// Waits for a file that a launched program writes; launches are not waited for.
std::string AwaitFile(const std::string& path) {
    // Polls for about ten seconds, 2000 times 5 ms. The first readable content is returned, so a
    // writer has to put the file in place complete. After a timeout the empty string makes the
    // caller's comparison fail.
    for (int i = 0; i < 2000; ++i) {
        if (auto text = testenv::ReadFile(path)) return *text;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
}

// The stat file starts with the pid, the name in parentheses and the state letter. An unreadable
// file means that the process has been reaped, and state Z gives false.
bool IsGoneOrReaped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, comm, state;
    if (!(stat >> pidText >> comm >> state)) return true;
    return state != "Z";
}

TEST(LauncherTest, ArgumentsReachTheProgramLiterallyWithoutAShell) {
    testenv::TempDir dir;
    const std::string report = dir / "report.txt";
    // A shell would change or run most of these. The two touch commands would leave files whose
    // absence is checked below, and the empty string must survive as an argument of its own.
    const std::vector<std::string> tricky = {"two words",
                                             "$(touch " + dir / "pwned" + ")",
                                             "; touch " + dir / "pwned2",
                                             "*",
                                             "'\"\\",
                                             "|cat",
                                             "&&",
                                             "",
                                             "%s %n"};
    std::vector<std::string> argv = {VLN_PLATFORM_TESTHELPER, "report", report};
    argv.insert(argv.end(), tricky.begin(), tricky.end());

    const auto result = Launcher::Get().Spawn({argv, dir.Path(), true});
    ASSERT_TRUE(result.ok);
    EXPECT_GT(result.pid, 0);

    std::string expected =
        "cwd=" + dir.Path().string() + "\nfd0=/dev/null\nfd1=/dev/null\nfd2=/dev/null\n";
    for (const auto& arg : tricky) expected += "arg=" + arg + "\n";
    EXPECT_EQ(AwaitFile(report), expected);
    EXPECT_FALSE(testenv::FileExists(dir / "pwned"));
    EXPECT_FALSE(testenv::FileExists(dir / "pwned2"));

    // Nobody waits for the program, yet it must not stay behind as a zombie.
    bool reaped = false;
    for (int i = 0; i < 2000 && !reaped; ++i) {
        reaped = IsGoneOrReaped(result.pid);
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(reaped);
}

TEST(LauncherTest, ProgramsThatCannotStartFail) {
    // The four cases are a missing path, a name not found on PATH, an empty argv and a good
    // program with a missing working folder. Spawn itself must report each one.
    EXPECT_FALSE(Launcher::Get().Spawn({{"/nonexistent/program"}, "", false}).ok);
    EXPECT_FALSE(Launcher::Get().Spawn({{"velunder-no-such-program-anywhere"}, "", false}).ok);
    EXPECT_FALSE(Launcher::Get().Spawn({{}, "", false}).ok);
    EXPECT_FALSE(Launcher::Get().Spawn({{VLN_PLATFORM_TESTHELPER}, "/nonexistent/dir", false}).ok);
}

TEST(LauncherTest, OpenHandsTheDocumentToXdgOpenAsOneArgument) {
    testenv::TempDir dir;
    // A stand-in xdg-open found first on PATH records how it was called.
    const std::string fake = dir / "xdg-open";
    // The script writes one line per argument, so a split argument would show as an extra line. It
    // renames the finished file, which keeps AwaitFile from reading half of it.
    testenv::WriteFile(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                 dir / "opened.part" + "\"\nmv \"" + dir / "opened.part" + "\" \"" +
                                 dir / "opened" + "\"\n");
    ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    // The old PATH stays behind the new folder because the script still needs mv.
    testenv::ScopedEnv env("PATH", dir.Path().string() + ":" + (path ? path : ""));

    const std::pair<std::string, std::string> cases[] = {
        {"https://example.com/a?b=1&c=$(id)", "https://example.com/a?b=1&c=$(id)\n"},
        {"-report.txt", "./-report.txt\n"},
        {"/home/user/My Report.txt", "/home/user/My Report.txt\n"},
    };
    for (const auto& [document, seen] : cases) {
        // Without this, AwaitFile would return the previous document's answer at once.
        std::remove((dir / "opened").c_str());
        ASSERT_TRUE(Launcher::Get().Open(document).ok) << document;
        EXPECT_EQ(AwaitFile(dir / "opened"), seen) << document;
    }
    EXPECT_FALSE(Launcher::Get().Open("").ok);
}

TEST(LauncherTest, RecordingLauncherStandsInWhileInstalled) {
    testenv::RecordingLauncher recorder;
    {
        const testenv::ScopedReplacement<Launcher> installed(recorder);
        EXPECT_TRUE(Launcher::Get().Spawn({{"Dormex", "enable"}, "", true}).ok);
        EXPECT_TRUE(Launcher::Get().Open("https://example.com").ok);
        // A refused call is still recorded, so "x" is expected in the opened list below.
        recorder.succeed = false;
        EXPECT_FALSE(Launcher::Get().Open("x").ok);
    }

    ASSERT_EQ(recorder.spawned.size(), 1u);
    EXPECT_EQ(recorder.spawned[0].argv, (std::vector<std::string>{"Dormex", "enable"}));
    EXPECT_TRUE(recorder.spawned[0].hidden);
    EXPECT_EQ(recorder.opened, (std::vector<std::string>{"https://example.com", "x"}));
    EXPECT_NE(&Launcher::Get(), &recorder);
}

}  // namespace
