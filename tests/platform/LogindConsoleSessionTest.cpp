// The console session as logind tells it, from a logind stand-in on a private bus.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/linux/LogindConsoleSession.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/TestEnv.h"

namespace {

// The two logind properties the console session reads, served on the bus the test gives.
class FakeLogind {
public:
    FakeLogind(const std::string& activeSessionPath, uint32_t uid)
        : m_sessionPath(activeSessionPath), m_uid(uid) {}
    // Once the thread runs, it alone uses the bus and closes it when it ends, so joining is
    // enough. If Start failed before that, the connection is closed here.
    ~FakeLogind() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        else
            sd_bus_flush_close_unref(m_bus);
    }

    // The objects are registered before the name is requested, so a client that sees the name also
    // finds the properties. The thread starts last, which keeps the bus in the hands of one thread
    // at a time.
    bool Start() {
        // The daemon's socket file appears a moment before it accepts connections.
        for (int i = 0; i < 500 && sd_bus_open_system(&m_bus) < 0; ++i) {
            // Keeps the null check after the loop meaningful: null there means that none of the
            // 500 tries, about five seconds, connected.
            m_bus = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!m_bus) return false;
        // The tables are static because sd-bus goes on using them after registration.
        static const sd_bus_vtable seat[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("ActiveSession", "(so)", ActiveSession, 0, 0),
            SD_BUS_VTABLE_END,
        };
        static const sd_bus_vtable session[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("User", "(uo)", User, 0, 0),
            SD_BUS_VTABLE_END,
        };
        // The last argument comes back to the getters as self. In the session's path, _31 is the
        // bus path escape for the id "1", 31 being the character's hexadecimal code.
        if (sd_bus_add_object_vtable(m_bus, nullptr, "/org/freedesktop/login1/seat/seat0",
                                     "org.freedesktop.login1.Seat", seat, this) < 0 ||
            sd_bus_add_object_vtable(m_bus, nullptr, "/org/freedesktop/login1/session/_31",
                                     "org.freedesktop.login1.Session", session, this) < 0 ||
            sd_bus_request_name(m_bus, "org.freedesktop.login1", 0) < 0) {
            return false;
        }
        m_thread = std::thread([this] { Serve(); });
        return true;
    }

private:
    static int ActiveSession(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                             void* self, sd_bus_error*) {
        const auto* logind = static_cast<FakeLogind*>(self);
        // An object path cannot be empty, so "/" stands for no active session and goes with an
        // empty id.
        const bool none = logind->m_sessionPath == "/";
        return sd_bus_message_append(reply, "(so)", none ? "" : "1", logind->m_sessionPath.c_str());
    }
    static int User(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                    void* self, sd_bus_error*) {
        const auto* logind = static_cast<FakeLogind*>(self);
        return sd_bus_message_append(reply, "(uo)", logind->m_uid,
                                     "/org/freedesktop/login1/user/_1000");
    }

    void Serve() {
        while (!m_stop) {
            // A positive result means that something was handled and more may be queued, so
            // waiting starts only when the queue is drained. The wait is in microseconds: 50 ms
            // bounds how long a stop goes unnoticed.
            if (sd_bus_process(m_bus, nullptr) > 0) continue;
            sd_bus_wait(m_bus, 50 * 1000);
        }
        sd_bus_flush_close_unref(m_bus);
    }

    std::string m_sessionPath;
    uint32_t m_uid;
    sd_bus* m_bus = nullptr;
    // Atomic because the test's thread sets it while the serving thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class LogindConsoleSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root is given a user to start as";
        if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon";
    }

    testenv::ScopedEnv env;
    testenv::PrivateSystemBus bus{env};
};

TEST_F(LogindConsoleSessionTest, UserOfTheActiveSessionOnSeat0) {
    // This path must be the one that Start registers, since the User property is served there.
    FakeLogind logind("/org/freedesktop/login1/session/_31", 1000);
    ASSERT_TRUE(logind.Start());
    EXPECT_EQ(platform::LogindConsoleSession().UserToStartAs(), 1000u);
}

TEST_F(LogindConsoleSessionTest, NobodyAtTheConsoleGivesNoUser) {
    FakeLogind logind("/", 1000);
    ASSERT_TRUE(logind.Start());
    EXPECT_EQ(platform::LogindConsoleSession().UserToStartAs(), std::nullopt);
}

TEST_F(LogindConsoleSessionTest, NoLogindGivesNoUser) {
    // The private bus runs, but nobody owns logind's name on it.
    EXPECT_EQ(platform::LogindConsoleSession().UserToStartAs(), std::nullopt);
}

}  // namespace
