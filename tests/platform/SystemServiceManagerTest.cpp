// Whether the UPS service runs: its locked pid file answers whenever it can be read, systemd (a
// stand-in on a private bus) only where it cannot.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "platform/ServiceManager.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr const char* kService = "QEL UPS Service";
// An object path allows only letters, digits and underscores between its slashes, so systemd
// writes other characters as an underscore and their hex code: "_2d" is a hyphen and "_2e" a dot.
constexpr const char* kUnitPath = "/org/freedesktop/systemd1/unit/qel_2dups_2dservice_2eservice";

// systemd's manager and the service's unit, as far as the question reads them.
class FakeSystemdUnit {
public:
    explicit FakeSystemdUnit(std::string activeState) : m_activeState(std::move(activeState)) {}
    // The thread uses m_bus, so it is joined before the bus is released. If Start gave up early
    // there is no thread to join, and the bus may still be null, which the release call accepts.
    ~FakeSystemdUnit() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        sd_bus_flush_close_unref(m_bus);
    }

    bool Start() {
        // Both tables are static because sd-bus keeps pointing at them after they are added.
        static const sd_bus_vtable manager[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("GetUnit", "s", "o", GetUnit, 0),
            SD_BUS_VTABLE_END,
        };
        static const sd_bus_vtable unit[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("LoadState", "s", Loaded, 0, SD_BUS_VTABLE_PROPERTY_CONST),
            SD_BUS_PROPERTY("ActiveState", "s", ActiveState, 0, SD_BUS_VTABLE_PROPERTY_CONST),
            SD_BUS_VTABLE_END,
        };
        if (sd_bus_open_system(&m_bus) < 0) return false;
        // The objects are added before the name is requested, so whoever finds the name also finds
        // them. The thread starts last: from then on it alone uses the connection, which sd-bus
        // does not guard against use by two threads.
        if (sd_bus_add_object_vtable(m_bus, nullptr, "/org/freedesktop/systemd1",
                                     "org.freedesktop.systemd1.Manager", manager, this) < 0 ||
            sd_bus_add_object_vtable(m_bus, nullptr, kUnitPath, "org.freedesktop.systemd1.Unit",
                                     unit, this) < 0 ||
            sd_bus_request_name(m_bus, "org.freedesktop.systemd1", 0) < 0) {
            return false;
        }
        m_thread = std::thread([this] {
            while (!m_stop) {
                // A positive result means something was handled and more may be queued, so the
                // wait is skipped. The wait is 50,000 microseconds, so m_stop is noticed within
                // about 50 ms even on a silent bus.
                if (sd_bus_process(m_bus, nullptr) > 0) continue;
                sd_bus_wait(m_bus, 50 * 1000);
            }
        });
        return true;
    }

private:
    // The unit name asked for is not read: every name gets the same path.
    static int GetUnit(sd_bus_message* call, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(call, "o", kUnitPath);
    }
    static int Loaded(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "loaded");
    }
    // self is the pointer given when the table was added. The state is const, so the bus thread
    // reads it without a lock.
    static int ActiveState(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* self, sd_bus_error*) {
        return sd_bus_message_append(reply, "s",
                                     static_cast<FakeSystemdUnit*>(self)->m_activeState.c_str());
    }

    const std::string m_activeState;
    sd_bus* m_bus = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The pid file as the service leaves it: held while it runs, left behind when it ends.
enum class PidFile { Locked, LeftBehind, None };

struct Case {
    PidFile pidFile;
    const char* systemdSays;
    bool running;
};

// gtest calls this to describe a failing case. The texts follow the order of PidFile: LeftBehind
// is 1 and picks "left behind", so a new enumerator needs its text at the same position.
void PrintTo(const Case& c, std::ostream* out) {
    constexpr const char* kPidFiles[] = {"locked", "left behind", "none"};
    *out << "pid file " << kPidFiles[static_cast<int>(c.pidFile)] << ", systemd says "
         << c.systemdSays;
}

class SystemServiceManagerTest : public ::testing::TestWithParam<Case> {
protected:
    testenv::ScopedEnv env;
    testenv::PrivateSystemBus bus{env};
    testenv::TempDir runDir;
    platform::SystemServiceManager manager{runDir.Path().string()};
};

TEST_P(SystemServiceManagerTest, ThePidFileAnswersWhereItCanBeRead) {
    if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon";
    FakeSystemdUnit systemd(GetParam().systemdSays);
    ASSERT_TRUE(systemd.Start());
    const std::string path = runDir.File("qel-ups-service.pid");
    // flock locks belong to an open file, so the manager's own open sees this one's lock as
    // another process's.
    int fd = -1;
    if (GetParam().pidFile != PidFile::None) {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        if (GetParam().pidFile == PidFile::Locked) {
            ASSERT_EQ(flock(fd, LOCK_EX), 0);
        }
    }
    // The descriptor stays open across the question, since closing it would drop the lock and turn
    // the Locked case into LeftBehind.
    EXPECT_EQ(manager.IsRunning(kService), GetParam().running);
    if (fd >= 0) close(fd);
}

// In the first two rows systemd says the opposite of the pid file, so the expected answer can only
// come from the file. In the last two there is no file, and systemd's word decides.
INSTANTIATE_TEST_SUITE_P(Cases, SystemServiceManagerTest,
                         ::testing::Values(Case{PidFile::Locked, "inactive", true},
                                           Case{PidFile::LeftBehind, "active", false},
                                           Case{PidFile::None, "active", true},
                                           Case{PidFile::None, "inactive", false}));

}  // namespace
