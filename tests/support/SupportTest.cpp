// The shared test helpers themselves: a child that writes much to both streams cannot hang the
// runner, a script's own children go with it, and private folders follow TMPDIR.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using testenv::ChildProcess;
using testenv::ProcessResult;
using testenv::RunProcess;

// A megabyte on each stream is far beyond what a pipe holds.
constexpr const char* kFloodBoth = "head -c 1048576 /dev/zero >&2; head -c 1048576 /dev/zero";

// The child fills its error stream before it writes any output, so a runner that read one stream
// to its end before turning to the other would wait forever. The exit 3 is the script's own, which
// shows that the shell ran through to its last command.
TEST(ProcessTest, RunProcessTakesBothStreamsWhateverTheirSize) {
    const ProcessResult run = RunProcess({"sh", "-c", std::string(kFloodBoth) + "; exit 3"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.out.size(), 1048576u);
    EXPECT_EQ(run.err.size(), 1048576u);
}

// wc reads until its input ends, so the run returns only if the pipe is closed after the text. The
// cat that follows finds nothing left to copy, which keeps the error stream empty.
TEST(ProcessTest, InputIsGivenWholeAndEnded) {
    const ProcessResult run = RunProcess({"sh", "-c", "wc -l; cat >&2"}, "one\ntwo\nthree");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "2\n") << "the last line has no newline";
    EXPECT_EQ(run.err, "");
}

TEST(ProcessTest, AProgramThatCannotStartEndsWithoutAnExitCode) {
    // The wait on a child that never started has to return at once with the default result instead
    // of blocking.
    ChildProcess missing({"/nonexistent/program"});
    EXPECT_FALSE(missing.Started());
    EXPECT_EQ(missing.Wait().exitCode, -1);
}

TEST(ProcessTest, LinesComeWhileTheChildFloodsItsErrorStream) {
    // The redirection belongs to the second head alone: the megabyte for standard output is
    // dropped, the one for the error stream still comes. So "ready" is the first line to read.
    ChildProcess child(
        {"sh", "-c", std::string(kFloodBoth) + " >/dev/null; echo ready; read x; echo got $x"});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.ReadLine(), "ready");
    child.WriteLine("this");
    EXPECT_EQ(child.ReadLine(), "got this");
    const ProcessResult end = child.Wait();
    EXPECT_EQ(end.exitCode, 0);
    // Nobody asked for the error text until here, yet all of it must have been kept.
    EXPECT_EQ(end.err.size(), 1048576u);
}

TEST(ProcessTest, ASignalEndIsToldFromAnExit) {
    ChildProcess child({"sleep", "1000"});
    // Running out of time must leave the child alive and still waitable, as the signal and the
    // second wait below need it.
    EXPECT_FALSE(child.Wait(std::chrono::milliseconds(50)).has_value()) << "still sleeping";
    EXPECT_FALSE(child.HasEnded());
    child.Signal(SIGTERM);
    const ProcessResult end = child.Wait();
    EXPECT_EQ(end.exitCode, -1);
    EXPECT_EQ(end.signal, SIGTERM);
}

TEST(ProcessTest, AProcessGroupLeavesNothingRunningBehind) {
    pid_t grandchild = -1;
    {
        // The shell prints the pid of its background sleep and then waits, so both still run when
        // the block ends. Killing the shell alone would leave the sleep behind.
        ChildProcess script({"sh", "-c", "sleep 1000 & echo $!; wait"}, {.ownProcessGroup = true});
        const auto line = script.ReadLine();
        ASSERT_TRUE(line.has_value());
        grandchild = std::stoi(*line);
    }
    // The orphan is reaped by whoever adopts it; give that a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Signal 0 delivers nothing and only asks whether the pid exists. A killed process not yet
    // reaped still counts as existing, hence the loop.
    while (::kill(grandchild, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(::kill(grandchild, 0), -1);
    // ESRCH means there is no such process; a process that may not be signalled would also give
    // -1, but with EPERM.
    EXPECT_EQ(errno, ESRCH);
}

TEST(TempDirTest, FoldersAreMadeUnderTmpdirAndRemovedWithTheirContents) {
    testenv::TempDir parent;
    std::filesystem::path made;
    {
        // Declared before the folder, so TMPDIR is put back only after the folder has been
        // removed.
        const testenv::ScopedEnv tmpdir("TMPDIR", parent.Path().string());
        const testenv::TempDir dir;
        made = dir.Path();
        EXPECT_EQ(made.parent_path(), parent.Path());
        ASSERT_TRUE(testenv::WriteFileAtomically(dir / "ups.dev", "ups.status: OL\n"));
        EXPECT_EQ(testenv::ReadFile(dir / "ups.dev"), "ups.status: OL\n");
        EXPECT_FALSE(testenv::FileExists(dir / "ups.dev.new"));
    }
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST(ScopedEnvTest, PutsBackWhatWasThereAndRemovesWhatWasNot) {
    const testenv::ScopedEnv outer("VELUNDER_TEST_VARIABLE", "before");
    {
        testenv::ScopedEnv env;
        env.Set("VELUNDER_TEST_VARIABLE", std::nullopt);
        env.Set("VELUNDER_TEST_OTHER", "set");
        // The second Set must not save "set" as the old value, or the variable would outlive the
        // block.
        env.Set("VELUNDER_TEST_OTHER", "set again");
        EXPECT_EQ(std::getenv("VELUNDER_TEST_VARIABLE"), nullptr);
        EXPECT_STREQ(std::getenv("VELUNDER_TEST_OTHER"), "set again");
    }
    EXPECT_STREQ(std::getenv("VELUNDER_TEST_VARIABLE"), "before");
    EXPECT_EQ(std::getenv("VELUNDER_TEST_OTHER"), nullptr);
}

}  // namespace
