// The UPS service answer on the machine's own facilities: a pid file locked by the service where
// systemd does not know it. (The hibernation answer is tested with the power stand-in.)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <optional>

#include "platform/ServiceManager.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/ServiceHelpers.h"

namespace {

// Checks the running answer for the UPS service against real file locks. A forked child locks a
// pid file in a temporary folder, by flock or by an fcntl record lock, while the parent asks
// IsUpsServiceRunning before, during and after. The fixture puts a manager for that folder in
// place first, and OneServiceLookPerPoll scopes show how long an answer is kept.
enum class LockKind { Flock, RecordLock };

// A process that holds the file locked, as a running service holds its pid file.
class LockHolder {
public:
    LockHolder(const std::string& path, LockKind kind) {
        int ready[2];
        if (pipe(ready) != 0) return;
        // The lock needs a process of its own: record locks belong to a process and never conflict
        // with, or show up in, checks made by their holder.
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
            bool locked = false;
            if (kind == LockKind::Flock) {
                locked = flock(fd, LOCK_EX) == 0;
            } else {
                // Zero l_start and l_len cover the file from its start to any later end, so even
                // an empty, newly created file can be locked.
                struct flock lock = {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                locked = fcntl(fd, F_SETLK, &lock) == 0;
            }
            const char answer = locked ? '1' : '0';
            (void)!write(ready[1], &answer, 1);
            // The locks last only as long as this process, so it sleeps until SIGTERM ends it.
            pause();
            _exit(0);
        }
        // Stays '0' if the read delivers nothing; the read also makes the constructor wait for the
        // lock attempt.
        char answer = '0';
        (void)!read(ready[0], &answer, 1);
        close(ready[0]);
        close(ready[1]);
        m_locked = answer == '1';
    }
    ~LockHolder() { Stop(); }
    void Stop() {
        // Makes a second Stop, such as the destructor's, harmless; kill with -1 would signal every
        // process it may reach.
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    bool Locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    bool m_locked = false;
};

class ServiceManagerTest : public ::testing::TestWithParam<LockKind> {
protected:
    std::string PidFile() const { return m_dir.File("qel-ups-service.pid"); }

    // Order matters: the manager takes the folder's path, and the replacement, destroyed first,
    // refers to the manager.
    testenv::TempDir m_dir;
    platform::SystemServiceManager m_manager{m_dir.Path().string(), false};
    testenv::ScopedReplacement<platform::ServiceManager> m_installed{m_manager};
};

TEST_P(ServiceManagerTest, RunningExactlyWhileAProcessHoldsThePidFileLocked) {
    EXPECT_FALSE(IsUpsServiceRunning(kUpsServiceName)) << "no pid file";

    LockHolder service(PidFile(), GetParam());
    ASSERT_TRUE(service.Locked());
    EXPECT_TRUE(IsUpsServiceRunning(kUpsServiceName));
    EXPECT_FALSE(IsUpsServiceRunning("Another Service"));

    service.Stop();
    // The file outlives its holder, so the false answer below must come from the missing lock.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PidFile())));
    EXPECT_FALSE(IsUpsServiceRunning(kUpsServiceName)) << "a pid file left behind";
}

// The pages of one poll share one look; the next poll, and a poll of a dialog's event loop inside
// it, look afresh.
TEST_P(ServiceManagerTest, OnePollLooksOnceAndTheNextLooksAgain) {
    // Declared outside the block so that the lock outlasts the first poll.
    std::optional<LockHolder> service;
    {
        OneServiceLookPerPoll poll;
        EXPECT_FALSE(IsUpsServiceRunning(kUpsServiceName));
        service.emplace(PidFile(), GetParam());
        ASSERT_TRUE(service->Locked());
        EXPECT_FALSE(IsUpsServiceRunning(kUpsServiceName)) << "the same poll keeps its answer";
        {
            OneServiceLookPerPoll pollInsideADialog;
            EXPECT_TRUE(IsUpsServiceRunning(kUpsServiceName));
        }
        EXPECT_FALSE(IsUpsServiceRunning(kUpsServiceName)) << "after the dialog, the poll's own";
    }
    OneServiceLookPerPoll nextPoll;
    EXPECT_TRUE(IsUpsServiceRunning(kUpsServiceName));
    service->Stop();
    // nextPoll is still in scope, so its true answer stands although the holder is gone.
    EXPECT_TRUE(IsUpsServiceRunning(kUpsServiceName));
}

INSTANTIATE_TEST_SUITE_P(Locks, ServiceManagerTest,
                         ::testing::Values(LockKind::Flock, LockKind::RecordLock));

TEST(ServiceNameTest, UnitAndPidFileNamesComeFromTheServiceName) {
    EXPECT_EQ(platform::ServiceManager::UnitBaseName("QEL UPS Service"), "qel-ups-service");
    platform::SystemServiceManager manager("/nonexistent", false);
    EXPECT_FALSE(manager.IsRunning("../../etc/passwd"));
    EXPECT_FALSE(manager.IsRunning(""));
}

}  // namespace
