/*
 * Plays a mutex known by name against helper processes and threads that open, hold or try the same
 * name. Each fixture test works in a temporary lock folder, with the run folder variable pointing
 * inside it, so tests share no locks. A helper reports one line per step, and reading that line
 * orders the two sides: after "acquired" the lock is held and the test can judge its own wait. The
 * derived fixture lays out a run folder as root and checks Global names across lock folders and
 * users, while the last test checks only how the lock folder follows from the environment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/NamedMutex.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::NamedMutex;
using platform::NamedMutexLock;
using platform::WaitResult;
using testenv::ChildProcess;

// The prefix up to the backslash is not part of the identity: the first test opens the same mutex
// with the bare name.
constexpr const char* kName = "Local\\QEL_MERO_EVENTLOG_MUTEX";

class NamedMutexTest : public ::testing::Test {
protected:
    // Uses EXPECT because an ASSERT cannot return from a function that yields a value. A failed
    // start is therefore recorded and the child is handed back all the same.
    std::unique_ptr<ChildProcess> Helper(std::vector<std::string> args) {
        args.insert(args.begin(), VLN_PLATFORM_TESTHELPER);
        auto child = std::make_unique<ChildProcess>(args);
        EXPECT_TRUE(child->Started());
        return child;
    }

    // A helper process that holds the mutex until told to release it.
    std::unique_ptr<ChildProcess> Holder(const std::string& dir, const std::string& name) {
        // The helper waits without a limit, so this blocks if the mutex is already held elsewhere.
        // Once "acquired" has been read, the child owns the mutex and callers need no sleep.
        auto child = Helper({"hold", dir, name});
        EXPECT_TRUE(child->ReadLine().has_value());  // existed=...
        EXPECT_EQ(child->ReadLine(), "acquired");
        return child;
    }
    std::unique_ptr<ChildProcess> Holder() { return Holder(m_dir.Path(), kName); }

    // One wait in a fresh process, which gives back what it got before it ends. "no answer"
    // matches none of the words the helper prints, so a helper that died early fails whichever
    // result was expected.
    std::string Try(const std::string& dir, const std::string& name, long timeoutMs) {
        auto child = Helper({"try", dir, name, std::to_string(timeoutMs)});
        return child->ReadLine().value_or("no answer");
    }
    // The outside witness for whether the mutex is held. The owning thread cannot find that out by
    // waiting itself, as its wait would succeed recursively.
    std::string TryFromAnotherProcess(long timeoutMs) {
        return Try(m_dir.Path(), kName, timeoutMs);
    }

    // Must stay declared before m_runDir, whose initialiser uses this folder.
    testenv::TempDir m_dir;
    // Machine-wide names find no run folder unless a test makes this one.
    testenv::ScopedEnv m_runDir{"VELUNDER_RUN_DIR", m_dir / "run"};
};

TEST_F(NamedMutexTest, CreationTellsWhetherTheNameWasAlreadyOpenAnywhere) {
    // This helper only opens the name and never waits on it, so existence is shown to depend on
    // open objects and not on a hold.
    auto first = Helper({"open", m_dir.Path(), kName});
    EXPECT_EQ(first->ReadLine(), "existed=0");
    {
        NamedMutex mine(kName, m_dir.Path());
        ASSERT_TRUE(mine.IsValid());
        EXPECT_TRUE(mine.AlreadyExisted());
        first->CloseInput();
        // The helper closes the name when its input ends. Waiting for its exit makes sure that
        // from here on only this process keeps the name alive.
        EXPECT_EQ(first->Wait().exitCode, 0);
        NamedMutex second("QEL_MERO_EVENTLOG_MUTEX", m_dir.Path());  // same name without prefix
        EXPECT_TRUE(second.AlreadyExisted());
    }
    NamedMutex fresh(kName, m_dir.Path());
    EXPECT_FALSE(fresh.AlreadyExisted()) << "every earlier user has closed it";
}

TEST_F(NamedMutexTest, OfSeveralProcessesCreatingAtOnceExactlyOneFindsTheNameNew) {
    std::vector<std::unique_ptr<ChildProcess>> children;
    // All six start before a line is read, so that their creations overlap. They stay in the
    // vector, and so keep the name open, until the count is done; if one closed early, a later one
    // could rightly find the name new again and the count would reach 2.
    for (int i = 0; i < 6; ++i) children.push_back(Helper({"open", m_dir.Path(), kName}));
    int fresh = 0;
    for (auto& child : children) {
        const auto line = child->ReadLine();
        ASSERT_TRUE(line.has_value());
        // The comparison adds 0 or 1: one "existed=0" and five "existed=1" give 1.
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
    // Reading the answer makes sure the release has happened before the next wait. The 10000 ms
    // are only an upper bound, not a delay.
    EXPECT_EQ(holder->ReadLine(), "released");
    EXPECT_EQ(mine.Wait(10000), WaitResult::Acquired);
    EXPECT_EQ(TryFromAnotherProcess(0), "timedout");
    mine.Release();
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, AHolderThatDiedIsReportedAsAbandonedOnce) {
    auto holder = Holder();
    // Killed while holding, so no release runs. The wait that follows makes sure the process is
    // gone before the mutex is tried.
    holder->Kill();
    holder->Wait();

    NamedMutex mine(kName, m_dir.Path());
    // Abandoned also grants ownership, which is why a release follows just as after Acquired.
    EXPECT_EQ(mine.Wait(10000), WaitResult::Abandoned);
    mine.Release();
    EXPECT_EQ(mine.Wait(10000), WaitResult::Acquired) << "a proper release clears the mark";
    mine.Release();
}

TEST_F(NamedMutexTest, RecursiveWithinOneThreadAndReleasedOnlyByTheLastRelease) {
    NamedMutex mine(kName, m_dir.Path());
    ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);
    // Holds are counted for the name and the owning thread, not per object: a second object in
    // this thread gets in at once where another thread would time out.
    NamedMutex sameName(kName, m_dir.Path());
    ASSERT_EQ(sameName.Wait(0), WaitResult::Acquired) << "another handle, same thread";
    ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);

    // Three waits took three holds. Two releases leave 3 - 2 = 1, so the other process is still
    // kept out until the third.
    mine.Release();
    sameName.Release();
    EXPECT_EQ(TryFromAnotherProcess(0), "timedout");
    mine.Release();
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, ThreadsOfOneProcessExcludeEachOther) {
    NamedMutex mine(kName, m_dir.Path());
    ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);

    // Starts as Failed so that a thread that never stored a result cannot pass for one that timed
    // out.
    WaitResult whileHeld = WaitResult::Failed;
    std::thread([&] {
        NamedMutex theirs(kName, m_dir.Path());
        // The owning thread is blocked in join() meanwhile and cannot release, so a timeout is the
        // one correct outcome however the threads are scheduled.
        whileHeld = theirs.Wait(20);
        theirs.Release();  // not the owner: must not free the mutex
    }).join();
    EXPECT_EQ(whileHeld, WaitResult::TimedOut);
    // Asked from outside to show that the release by the wrong thread left the owner's hold in
    // place.
    EXPECT_EQ(TryFromAnotherProcess(0), "timedout");

    std::atomic<bool> waiting{false};
    WaitResult afterRelease = WaitResult::Failed;
    std::thread other([&] {
        NamedMutex theirs(kName, m_dir.Path());
        // Set just before the wait, so the main thread may release either before or during it.
        // Both orders must end in Acquired, because the wait has no time limit.
        waiting = true;
        afterRelease = theirs.Wait(-1);
        theirs.Release();
    });
    while (!waiting) std::this_thread::yield();
    mine.Release();
    // The join also makes the thread's write to the plain variable afterRelease visible here;
    // reading it earlier would be a data race.
    other.join();
    EXPECT_EQ(afterRelease, WaitResult::Acquired);
}

TEST_F(NamedMutexTest, DestroyingTheObjectReleasesItsHolds) {
    {
        // Two holds and no release: the destructor has to give back both. Had it returned just
        // one, the other process would still time out.
        NamedMutex mine(kName, m_dir.Path());
        ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);
        ASSERT_EQ(mine.Wait(0), WaitResult::Acquired);
    }
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, ScopedLockHoldsForItsScope) {
    NamedMutex mine(kName, m_dir.Path());
    {
        // The mutex outlives this block, so it is the lock's destructor, not the mutex's, that
        // must free it.
        NamedMutexLock lock(mine, 1000);
        EXPECT_TRUE(lock.Acquired());
        EXPECT_EQ(lock.Result(), WaitResult::Acquired);
        EXPECT_EQ(TryFromAnotherProcess(0), "timedout");
    }
    EXPECT_EQ(TryFromAnotherProcess(0), "acquired");
}

TEST_F(NamedMutexTest, NamesNeverLeadOutOfTheLockFolder) {
    // Such names are accepted rather than refused, and must be turned into plain file names.
    // "Global\\x" lands in this folder too, since no run folder exists in this test.
    for (const char* name : {"Local\\..\\..\\escape", "a/b", "../up", ".hidden", "Global\\x"}) {
        NamedMutex mutex(name, m_dir.Path());
        EXPECT_TRUE(mutex.IsValid()) << name;
        EXPECT_EQ(mutex.Wait(0), WaitResult::Acquired) << name;
        mutex.Release();
    }
    // Walks subfolders as well, so that a name taken as a path shows: "a/b" kept as it is would
    // give an entry whose parent is the folder "a" and not the lock folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
        EXPECT_EQ(entry.path().parent_path(), m_dir.Path()) << entry.path();
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
    // The walk sees only what lies inside the lock folder, so a place outside it is asked about
    // separately.
    EXPECT_FALSE(testenv::FileExists("/tmp/escape.lock"));
}

TEST_F(NamedMutexTest, UnusableNamesAndFoldersGiveAnInvalidMutex) {
    // Nothing is left of this name after its prefix. Waiting on an invalid mutex answers Failed,
    // which callers can tell from TimedOut.
    NamedMutex empty("Local\\", m_dir.Path());
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Wait(0), WaitResult::Failed);

    // Linux file systems commonly limit a file name to 255 bytes, and 300 characters exceed that.
    NamedMutex tooLong(std::string(300, 'x'), m_dir.Path());
    EXPECT_FALSE(tooLong.IsValid());

    // A lock folder that another user owns could be used to hold our locks against us.
    const std::string foreign = m_dir / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    // Only root can give a folder away, so other users skip this part. The mode stays 0700 and
    // root could still write there, which leaves the owner as the sole reason to refuse.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        NamedMutex planted(kName, foreign);
        EXPECT_FALSE(planted.IsValid());
    }
}

// "Global\\" names in a run folder laid out as the package makes it, used by processes of
// different logon sessions (lock folders of their own) and users.
class MachineNamedMutexTest : public NamedMutexTest {
protected:
    // Equals kName after the prefix, so a mix-up of the two scopes would show as one blocking the
    // other.
    static constexpr const char* kGlobal = "Global\\QEL_MERO_EVENTLOG_MUTEX";

    void SetUp() override {
        // Root is needed to change owners, and setpriv to start helpers as another user. A skip in
        // SetUp also keeps the test body from running.
        if (geteuid() != 0 || testenv::RunProcess({"setpriv", "--version"}).exitCode != 0) {
            GTEST_SKIP() << "needs root and setpriv";
        }
        // Others pass through to the run folder.
        ASSERT_EQ(chmod(m_dir.Path().c_str(), 0755), 0);
        // An ASSERT that fails in a called function leaves only that function; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(LayOutRunFolder(RunDir()));
        // User nobody cannot create a folder inside root's 0755 one, so its session folder is made
        // in advance and handed over.
        ASSERT_EQ(mkdir(Session("nobody").c_str(), 0700), 0);
        ASSERT_EQ(chown(Session("nobody").c_str(), 65534, 65534), 0);
    }

    // A run folder with its lock file, as the package makes them.
    static void LayOutRunFolder(const std::string& runDir) {
        ASSERT_EQ(mkdir(runDir.c_str(), 0755), 0);
        // The umask can take bits away from the mode given to mkdir; chmod sets it exactly.
        ASSERT_EQ(chmod(runDir.c_str(), 0755), 0);
        const std::string lockFile = runDir + "/QEL_MERO_EVENTLOG_MUTEX.lock";
        ASSERT_TRUE(testenv::WriteFile(lockFile, ""));
        // Everyone may read the file but only its owner may write it, so other users must be able
        // to lock it through a descriptor opened for reading.
        ASSERT_EQ(chmod(lockFile.c_str(), 0644), 0);
    }

    std::string RunDir() const { return m_dir / "run"; }
    std::string LockFile() const { return RunDir() + "/QEL_MERO_EVENTLOG_MUTEX.lock"; }
    // The lock folder of a logon session of root's.
    std::string Session(const std::string& name) const { return m_dir / name; }

    // The helper as user nobody, in a logon session of its own.
    static std::vector<std::string> AsNobody(std::vector<std::string> args) {
        // The options end at "--", then come the helper and its own arguments. Clearing the
        // supplementary groups keeps root's groups from giving the helper access that nobody
        // lacks.
        args.insert(args.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                   "--", VLN_PLATFORM_TESTHELPER});
        return args;
    }
    std::string TryAsNobody(long timeoutMs) {
        ChildProcess child(
            AsNobody({"try", Session("nobody"), kGlobal, std::to_string(timeoutMs)}));
        return child.ReadLine().value_or("no answer");
    }

    static std::string OwnerAndMode(const std::string& path) {
        struct stat st {};
        // lstat describes a link itself and not its target, so a planted link is compared as a
        // link.
        if (lstat(path.c_str(), &st) != 0) return "missing";
        // The mode is printed in decimal: 0644 is 6 * 64 + 4 * 8 + 4 = 420, so an untouched file
        // of root's reads "0 420 0". The size would reveal that something was written.
        return std::to_string(st.st_uid) + " " + std::to_string(st.st_mode & 07777) + " " +
               std::to_string(st.st_size);
    }
};

TEST_F(MachineNamedMutexTest, ProcessesOfOtherSessionsAndUsersTakeTurns) {
    // The parties use different lock folders throughout, so the run folder is the only place where
    // they can meet.
    auto holder = Holder(Session("a"), kGlobal);
    EXPECT_EQ(Try(Session("b"), kGlobal, 0), "timedout");
    EXPECT_EQ(TryAsNobody(0), "timedout");
    // A "Local\\" name stays within its session.
    auto localHolder = Holder(Session("a"), kName);
    EXPECT_EQ(Try(Session("b"), kName, 0), "acquired");

    holder->WriteLine("release");
    EXPECT_EQ(holder->ReadLine(), "released");
    EXPECT_EQ(Try(Session("b"), kGlobal, 0), "acquired");
    EXPECT_EQ(TryAsNobody(0), "acquired");

    ChildProcess nobody(AsNobody({"hold", Session("nobody"), kGlobal}));
    EXPECT_EQ(nobody.ReadLine(), "existed=1");
    EXPECT_EQ(nobody.ReadLine(), "acquired");
    NamedMutex mine(kGlobal, Session("b"));
    EXPECT_EQ(mine.Wait(0), WaitResult::TimedOut) << "any user may hold it against root";
    // No "release" is sent: the helper leaves its loop and the destructor gives up the hold.
    nobody.CloseInput();
    EXPECT_EQ(nobody.Wait().exitCode, 0);
    EXPECT_EQ(mine.Wait(10000), WaitResult::Acquired);
    mine.Release();

    // Nobody wrote to the package's file, and no session's lock served.
    EXPECT_EQ(OwnerAndMode(LockFile()), "0 420 0");
    EXPECT_FALSE(testenv::FileExists(Session("nobody") + "/QEL_MERO_EVENTLOG_MUTEX.lock"));
}

// The file is read-only for everyone, so no marker tells of a holder that died: the kernel
// released its lock with its descriptor.
TEST_F(MachineNamedMutexTest, AHolderThatDiedLeavesItPlainlyFree) {
    auto holder = Holder(Session("a"), kGlobal);
    holder->Kill();
    holder->Wait();
    NamedMutex mine(kGlobal, Session("b"));
    // No process has the mutex open any more, yet the name counts as existing, unlike a session
    // name after its last user. Machine-wide, the installed file is enough.
    EXPECT_TRUE(mine.AlreadyExisted());
    EXPECT_EQ(mine.Wait(10000), WaitResult::Acquired);
    mine.Release();
}

// Root uses only what root alone can change; a user also trusts what is the user's own.
TEST_F(MachineNamedMutexTest, ALockFileThatOthersCouldChangeIsNotUsed) {
    // Each plant spoils a correct layout in one respect. Root must refuse all of them; nobodyGets
    // is the word the helper prints as user nobody, who differs only where the file is its own.
    const struct {
        const char* what;
        std::function<void(const std::string& runDir, const std::string& lockFile)> plant;
        const char* nobodyGets;
    } cases[] = {
        {"a link to a file of root's",
         [](const std::string& run, const std::string& lock) {
             // The link's target is still root's own 0644 file, so being a link is the only thing
             // left to object to.
             ASSERT_EQ(rename(lock.c_str(), (run + "/elsewhere").c_str()), 0);
             ASSERT_EQ(symlink("elsewhere", lock.c_str()), 0);
         },
         "failed"},
        {"owned by nobody",
         [](const std::string&, const std::string& lock) {
             ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
         },
         "acquired"},
        {"writable by others",
         [](const std::string&, const std::string& lock) {
             ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
         },
         "failed"},
        {"a FIFO",
         [](const std::string&, const std::string& lock) {
             ASSERT_EQ(unlink(lock.c_str()), 0);
             // Opening a FIFO for reading normally blocks until a writer comes, so the refusal
             // must not depend on such an open returning.
             ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0);
         },
         "failed"},
        {"in a run folder writable by its group",
         [](const std::string& run, const std::string&) { ASSERT_EQ(chmod(run.c_str(), 0775), 0); },
         "failed"},
        {"in a run folder that is a link to one of root's",
         [](const std::string& run, const std::string&) {
             ASSERT_EQ(rename(run.c_str(), (run + ".real").c_str()), 0);
             ASSERT_EQ(symlink("run.real", run.c_str()), 0);
         },
         "failed"},
    };
    const std::string session = Session("s");
    const std::string planted = RunDir() + ".planted";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old folder is moved aside and deleted only once its successor exists, so the two
        // cannot share an inode number and be taken for the same folder.
        ASSERT_EQ(rename(RunDir().c_str(), planted.c_str()), 0);
        ASSERT_EQ(mkdir(RunDir().c_str(), 0755), 0);
        ASSERT_EQ(chmod(RunDir().c_str(), 0755), 0);
        std::filesystem::remove_all(planted);
        ASSERT_TRUE(testenv::WriteFile(LockFile(), ""));
        ASSERT_EQ(chmod(LockFile().c_str(), 0644), 0);
        c.plant(RunDir(), LockFile());
        // Taken after planting and before a mutex looks at the file, so the comparison below shows
        // whether opening it altered or repaired something.
        const std::string before = OwnerAndMode(LockFile());

        NamedMutex root(kGlobal, session);
        EXPECT_FALSE(root.IsValid());
        EXPECT_EQ(root.Wait(0), WaitResult::Failed);
        EXPECT_EQ(TryAsNobody(0), c.nobodyGets);
        // Nobody fell back to a session's lock, which would not keep the others out.
        EXPECT_FALSE(testenv::FileExists(session + "/QEL_MERO_EVENTLOG_MUTEX.lock"));
        EXPECT_FALSE(testenv::FileExists(Session("nobody") + "/QEL_MERO_EVENTLOG_MUTEX.lock"));
        EXPECT_EQ(OwnerAndMode(LockFile()), before) << "root changed what it found";
    }
}

// What a mutex found in the run folder is kept for the next one of this process; whatever
// changed there meanwhile must show in the next one.
TEST_F(MachineNamedMutexTest, AChangeInTheRunFolderShowsInTheNextMutex) {
    // Which lock the next mutex must use: the run folder's, that of its session, or none because
    // it is invalid.
    enum class Serves { MachineWide, Session, Nobody };
    const std::string aside = RunDir() + ".aside";
    const struct {
        const char* what;
        bool installedBefore;
        std::function<void()> change;
        Serves after;
    } cases[] = {
        {"the lock file replaced by a new one", true,
         [&] {
             // The new file is made beside the old one and renamed over it, so the path is never
             // missing and the two files have different inodes.
             const std::string fresh = RunDir() + "/fresh";
             ASSERT_TRUE(testenv::WriteFile(fresh, ""));
             ASSERT_EQ(chmod(fresh.c_str(), 0644), 0);
             ASSERT_EQ(rename(fresh.c_str(), LockFile().c_str()), 0);
         },
         Serves::MachineWide},
        {"the run folder replaced by a new one", true,
         [&] {
             ASSERT_EQ(rename(RunDir().c_str(), aside.c_str()), 0);
             LayOutRunFolder(RunDir());
         },
         Serves::MachineWide},
        {"the run folder made where there was none", false, [&] { LayOutRunFolder(RunDir()); },
         Serves::MachineWide},
        {"the lock file removed", true, [&] { ASSERT_EQ(unlink(LockFile().c_str()), 0); },
         Serves::MachineWide},  // root makes it again
        {"the run folder removed", true, [&] { std::filesystem::remove_all(RunDir()); },
         Serves::Session},
        {"the lock file made writable by others", true,
         [&] { ASSERT_EQ(chmod(LockFile().c_str(), 0666), 0); }, Serves::Nobody},
        {"the lock file given to nobody", true,
         [&] { ASSERT_EQ(chown(LockFile().c_str(), 65534, 65534), 0); }, Serves::Nobody},
        {"the run folder made writable by its group", true,
         [&] { ASSERT_EQ(chmod(RunDir().c_str(), 0775), 0); }, Serves::Nobody},
        {"the lock file replaced by a link to it", true,
         [&] {
             const std::string real = RunDir() + "/real";
             ASSERT_EQ(rename(LockFile().c_str(), real.c_str()), 0);
             ASSERT_EQ(symlink("real", LockFile().c_str()), 0);
         },
         Serves::Nobody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both go before each case: one case needs the run folder to be absent, and renaming onto
        // a leftover, non-empty folder would fail.
        std::filesystem::remove_all(RunDir());
        std::filesystem::remove_all(aside);
        if (c.installedBefore) {
            ASSERT_NO_FATAL_FAILURE(LayOutRunFolder(RunDir()));
        }
        {
            // Makes this process look at the run folder once before the change, so that there is a
            // kept finding that could go stale. Without a run folder this wait is served by the
            // session's lock.
            NamedMutex earlier(kGlobal, Session("b"));
            ASSERT_EQ(earlier.Wait(0), WaitResult::Acquired);
            earlier.Release();
        }
        ASSERT_NO_FATAL_FAILURE(c.change());

        // Constructed after the change but not yet waited on, so the holder started below can
        // still take the mutex first.
        NamedMutex next(kGlobal, Session("b"));
        switch (c.after) {
            case Serves::MachineWide: {
                // The holder belongs to another session, so it can block this mutex only through
                // the run folder.
                auto otherSession = Holder(Session("a"), kGlobal);
                EXPECT_EQ(next.Wait(0), WaitResult::TimedOut);
                break;
            }
            case Serves::Session: {
                // With the run folder gone the two can meet only in their common session folder,
                // hence a holder from the same session.
                auto sameSession = Holder(Session("b"), kGlobal);
                EXPECT_EQ(next.Wait(0), WaitResult::TimedOut);
                break;
            }
            case Serves::Nobody:
                EXPECT_FALSE(next.IsValid());
                break;
        }
    }
}

TEST_F(MachineNamedMutexTest, OutsideAnInstallationTheSessionsLockServes) {
    // Only the file goes and the run folder stays, which separates the steps below from the last
    // one, where the folder is missing too.
    ASSERT_EQ(unlink(LockFile().c_str()), 0);
    // A user cannot make the file: the session's lock serves meanwhile.
    auto nobody = std::make_unique<ChildProcess>(AsNobody({"hold", Session("nobody"), kGlobal}));
    EXPECT_EQ(nobody->ReadLine(), "existed=0");
    EXPECT_EQ(nobody->ReadLine(), "acquired");
    EXPECT_TRUE(testenv::FileExists(Session("nobody") + "/QEL_MERO_EVENTLOG_MUTEX.lock"));
    nobody->CloseInput();
    EXPECT_EQ(nobody->Wait().exitCode, 0);

    // Root makes it where the run folder is there (a service started by hand), as the package
    // would, whatever its umask.
    const mode_t umaskBefore = umask(077);
    {
        // Under umask 077 a file created with mode 0644 would come out as 0600 and be unreadable
        // to others. The check for 420 below shows the full mode was set regardless.
        NamedMutex root(kGlobal, Session("a"));
        EXPECT_TRUE(root.IsValid());
    }
    // The umask belongs to the whole process, so it is put back before anything else creates
    // files.
    umask(umaskBefore);
    EXPECT_EQ(OwnerAndMode(LockFile()), "0 420 0");
    EXPECT_FALSE(testenv::FileExists(Session("a") + "/QEL_MERO_EVENTLOG_MUTEX.lock"));

    // Root without the rights to make it (a sandbox that keeps the run folder read-only).
    ASSERT_EQ(unlink(LockFile().c_str()), 0);
    ASSERT_EQ(chmod(RunDir().c_str(), 0555), 0);
    // Root normally passes over permission bits by its capabilities. Without them the mode 0555
    // binds it like anyone else, and it has to use the session's lock.
    ChildProcess withoutCapabilities({"setpriv", "--inh-caps=-all", "--bounding-set=-all", "--",
                                      VLN_PLATFORM_TESTHELPER, "try", Session("c"), kGlobal, "0"});
    EXPECT_EQ(withoutCapabilities.ReadLine(), "acquired");
    EXPECT_TRUE(testenv::FileExists(Session("c") + "/QEL_MERO_EVENTLOG_MUTEX.lock"));
    ASSERT_EQ(chmod(RunDir().c_str(), 0755), 0);

    // A developer's own run folder without the file, as the README's example makes it.
    ASSERT_EQ(chown(RunDir().c_str(), 65534, 65534), 0);
    EXPECT_EQ(TryAsNobody(0), "acquired");

    // Without a run folder every session has its own.
    ASSERT_EQ(rmdir(RunDir().c_str()), 0);
    auto holder = Holder(Session("a"), kGlobal);
    EXPECT_EQ(Try(Session("a"), kGlobal, 0), "timedout");
    EXPECT_EQ(Try(Session("b"), kGlobal, 0), "acquired");
    EXPECT_FALSE(testenv::FileExists(LockFile()));
}

// Goes through the sources in order of precedence: the explicit folder, then the runtime folder,
// then /tmp. Each block's setting ends with the block, which uncovers the next source.
TEST(NamedMutexSessionTest, LockFolderIsPerLogonSession) {
    using testenv::ScopedEnv;
    {
        ScopedEnv dir("VELUNDER_LOCK_DIR", "/tmp/explicit-locks");
        EXPECT_EQ(NamedMutex::SessionLockDir(), "/tmp/explicit-locks");
    }
    // Unset for the rest of the test, since a value inherited from the caller's environment would
    // win over the sources checked next.
    ScopedEnv dir("VELUNDER_LOCK_DIR", std::nullopt);
    ScopedEnv session("XDG_SESSION_ID", "c7");
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(NamedMutex::SessionLockDir(), "/run/user/1000/velunder-c7");
    }
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    // /tmp is shared by all users, so the user id goes into the name: user 1000 gets
    // /tmp/velunder-1000-c7. The runtime folder's path needs no such addition.
    EXPECT_EQ(NamedMutex::SessionLockDir(), "/tmp/velunder-" + std::to_string(geteuid()) + "-c7");
}

}  // namespace
