#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/NamedMutex.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::NamedMutex;
using platform::NamedMutexLock;
using platform::WaitResult;
using testenv::ChildProcess;

constexpr const char* kName = "Local\\QEL_MERO_EVENTLOG_MUTEX";

class NamedMutexTest : public ::testing::Test {
protected:
    std::unique_ptr<ChildProcess> Helper(std::vector<std::string> args) {
        args.insert(args.begin(), VLN_PLATFORM_TESTHELPER);
        auto child = std::make_unique<ChildProcess>(args);
        EXPECT_TRUE(child->Started());
        return child;
    }

    // A helper process that holds the mutex until told to release it.
    std::unique_ptr<ChildProcess> Holder() {
        auto child = Helper({"hold", m_dir.Path(), kName});
        EXPECT_TRUE(child->ReadLine().has_value());  // existed=...
        EXPECT_EQ(child->ReadLine(), "acquired");
        return child;
    }

    std::string TryFromAnotherProcess(long timeoutMs) {
        auto child = Helper({"try", m_dir.Path(), kName, std::to_string(timeoutMs)});
        return child->ReadLine().value_or("no answer");
    }

    testenv::TempDir m_dir;
};

TEST_F(NamedMutexTest, CreationTellsWhetherTheNameWasAlreadyOpenAnywhere) {
    auto first = Helper({"open", m_dir.Path(), kName});
    EXPECT_EQ(first->ReadLine(), "existed=0");
    {
        NamedMutex mine(kName, m_dir.Path());
        ASSERT_TRUE(mine.IsValid());
        EXPECT_TRUE(mine.AlreadyExisted());
        first->CloseInput();
        EXPECT_EQ(first->Wait().exitCode, 0);
        NamedMutex second("QEL_MERO_EVENTLOG_MUTEX", m_dir.Path());  // same name without prefix
        EXPECT_TRUE(second.AlreadyExisted());
    }
    NamedMutex fresh(kName, m_dir.Path());
    EXPECT_FALSE(fresh.AlreadyExisted()) << "every earlier user has closed it";
}

TEST_F(NamedMutexTest, OfSeveralProcessesCreatingAtOnceExactlyOneFindsTheNameNew) {
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < 6; ++i) children.push_back(Helper({"open", m_dir.Path(), kName}));
    int fresh = 0;
    for (auto& child : children) {
        const auto line = child->ReadLine();
        ASSERT_TRUE(line.has_value());
        fresh += *line == "existed=0";
    }
    EXPECT_EQ(fresh, 1);
}

TEST_F(NamedMutexTest, WaitTimesOutWhileAnotherProcessHoldsItAndSucceedsAfterRelease) {
    auto holder = Holder();
    NamedMutex mine(kName, m_dir.Path());
    EXPECT_EQ(mine.Wait(0), WaitResult::TimedOut);
    EXPECT_EQ(mine.Wait(30), WaitResult::TimedOut);

    holder->WriteLine("release");
    EXPECT_EQ(holder->ReadLine(), "released");
    EXPECT_EQ(mine.Wait(10000), WaitResult::Acquired);
    EXPECT_EQ(TryFromAnotherProcess(0), "timedout");
    mine.Release();
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, AHolderThatDiedIsReportedAsAbandonedOnce) {
    auto holder = Holder();
    holder->Kill();
    holder->Wait();

    NamedMutex mine(kName, m_dir.Path());
    EXPECT_EQ(mine.Wait(10000), WaitResult::Abandoned);
    mine.Release();
    EXPECT_EQ(mine.Wait(10000), WaitResult::Acquired) << "a proper release clears the mark";
    mine.Release();
}

TEST_F(NamedMutexTest, RecursiveWithinOneThreadAndReleasedOnlyByTheLastRelease) {
    NamedMutex mine(kName, m_dir.Path());
    ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);
    NamedMutex sameName(kName, m_dir.Path());
    ASSERT_EQ(sameName.Wait(0), WaitResult::Acquired) << "another handle, same thread";
    ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);

    mine.Release();
    sameName.Release();
    EXPECT_EQ(TryFromAnotherProcess(0), "timedout");
    mine.Release();
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, ThreadsOfOneProcessExcludeEachOther) {
    NamedMutex mine(kName, m_dir.Path());
    ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);

    WaitResult whileHeld = WaitResult::Failed;
    std::thread([&] {
        NamedMutex theirs(kName, m_dir.Path());
        whileHeld = theirs.Wait(20);
        theirs.Release();  // not the owner: must not free the mutex
    }).join();
    EXPECT_EQ(whileHeld, WaitResult::TimedOut);
    EXPECT_EQ(TryFromAnotherProcess(0), "timedout");

    std::atomic<bool> waiting{false};
    WaitResult afterRelease = WaitResult::Failed;
    std::thread other([&] {
        NamedMutex theirs(kName, m_dir.Path());
        waiting = true;
        afterRelease = theirs.Wait(-1);
        theirs.Release();
    });
    while (!waiting) std::this_thread::yield();
    mine.Release();
    other.join();
    EXPECT_EQ(afterRelease, WaitResult::Acquired);
}

TEST_F(NamedMutexTest, DestroyingTheObjectReleasesItsHolds) {
    {
        NamedMutex mine(kName, m_dir.Path());
        ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);
        ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);
    }
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, ScopedLockHoldsForItsScope) {
    NamedMutex mine(kName, m_dir.Path());
    {
        NamedMutexLock lock(mine, 1000);
        EXPECT_TRUE(lock.Acquired());
        EXPECT_EQ(lock.Result(), WaitResult::Acquired);
        EXPECT_EQ(TryFromAnotherProcess(0), "timedout");
    }
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, NamesNeverLeadOutOfTheLockFolder) {
    for (const char* name : {"Local\\..\\..\\escape", "a/b", "../up", ".hidden", "Global\\x"}) {
        NamedMutex mutex(name, m_dir.Path());
        EXPECT_TRUE(mutex.IsValid()) << name;
        EXPECT_EQ(mutex.Wait(0), WaitResult::Acquired) << name;
        mutex.Release();
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
        EXPECT_EQ(entry.path().parent_path(), m_dir.Path()) << entry.path();
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
    EXPECT_FALSE(testenv::FileExists("/tmp/escape.lock"));
}

TEST_F(NamedMutexTest, UnusableNamesAndFoldersGiveAnInvalidMutex) {
    NamedMutex empty("Local\\", m_dir.Path());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Wait(0), WaitResult::Failed);

    NamedMutex tooLong(std::string(300, 'x'), m_dir.Path());
    EXPECT_FALSE(tooLong.IsValid());

    // A lock folder that another user owns could be used to hold our locks against us.
    const std::string foreign = m_dir / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        NamedMutex planted(kName, foreign);
        EXPECT_FALSE(planted.IsValid());
    }
}

TEST(NamedMutexSessionTest, LockFolderIsPerLogonSession) {
    using testenv::ScopedEnv;
    {
        ScopedEnv dir("VELUNDER_LOCK_DIR", "/tmp/explicit-locks");
        EXPECT_EQ(NamedMutex::SessionLockDir(), "/tmp/explicit-locks");
    }
    ScopedEnv dir("VELUNDER_LOCK_DIR", std::nullopt);
    ScopedEnv session("XDG_SESSION_ID", "c7");
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(NamedMutex::SessionLockDir(), "/run/user/1000/velunder-c7");
    }
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(NamedMutex::SessionLockDir(), "/tmp/velunder-" + std::to_string(geteuid()) + "-c7");
}

}  // namespace
