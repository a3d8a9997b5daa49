// The program's one connection to the system bus: kept between questions, and where there is no
// bus tried again only once a minute of the program's clock has passed.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/PowerInfo.h"
#include "platform/linux/LogindPower.h"
#include "platform/linux/SystemBus.h"
#include "tests/service/FakeLogind.h"
#include "tests/support/FakeClock.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono_literals;
using Starts = testenv::PrivateSystemBus::Starts;

const platform::DateTime kStart{2026, 3, 1, 2, 10, 0, 0, 0};

// The bus daemon answers this itself: no stand-in needs to serve.
std::optional<std::string> AskBusId() {
    return platform::SystemBus::Shared().Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "GetId", "s");
}

// The daemon numbers its connections (":1.N") in the order they come: a fresh connection's
// number tells how many came before it.
std::optional<long> NextConnectionNumber() {
    sd_bus* bus = nullptr;
    const char* name = nullptr;
    std::optional<long> number;
    if (sd_bus_open_system(&bus) >= 0 && sd_bus_get_unique_name(bus, &name) >= 0) {
        const std::string unique = name;
        number = std::stol(unique.substr(unique.find('.') + 1));
    }
    sd_bus_flush_close_unref(bus);
    return number;
}

TEST(SystemBusTest, ABusThatAppearsIsTriedOnlyAMinuteAfterTheLastTry) {
    testenv::ScopedFakeClock clock(kStart);
    testenv::ScopedEnv env;
    testenv::PrivateSystemBus bus{env, "DBUS_SYSTEM_BUS_ADDRESS", Starts::Later};
    EXPECT_EQ(AskBusId(), std::nullopt) << "no bus yet";

    clock.Advance(30s);
    EXPECT_EQ(AskBusId(), std::nullopt);
    bus.Start();
    if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon";
    // Polls every two seconds up to the minute: the bus is there now but not tried, as any try
    // would have found it.
    for (int poll = 0; poll < 14; ++poll) {
        clock.Advance(2s);
        EXPECT_EQ(AskBusId(), std::nullopt) << "poll " << poll;
    }
    clock.Advance(2s);
    EXPECT_NE(AskBusId(), std::nullopt) << "a minute after the first try";
}

// A request that acts cannot wait for the minute: power may be failing.
TEST(SystemBusTest, ARequestToPowerOffTriesTheBusAtOnce) {
    testenv::ScopedFakeClock clock(kStart);
    testenv::ScopedEnv env;
    testenv::PrivateSystemBus bus{env, "DBUS_SYSTEM_BUS_ADDRESS", Starts::Later};
    EXPECT_EQ(platform::AskLogindCanHibernate(), std::nullopt) << "no bus yet";
    bus.Start();
    if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon";
    testenv::FakeLogind logind(true);
    ASSERT_TRUE(logind.Start());

    clock.Advance(5s);
    EXPECT_EQ(platform::AskLogindCanHibernate(), std::nullopt) << "a question waits the minute";
    EXPECT_TRUE(platform::logind::PowerOff());
    EXPECT_EQ(logind.powerOffs(), 1);
}

TEST(SystemBusTest, OneConnectionServesEveryQuestion) {
    testenv::ScopedFakeClock clock(kStart);
    testenv::ScopedEnv env;
    testenv::PrivateSystemBus bus{env};
    if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon";

    const auto before = NextConnectionNumber();
    ASSERT_NE(before, std::nullopt);
    for (int poll = 0; poll < 10; ++poll) {
        clock.Advance(3s);
        EXPECT_NE(AskBusId(), std::nullopt) << "poll " << poll;
    }
    EXPECT_EQ(NextConnectionNumber(), *before + 2) << "the program's one, then this probe";
}

}  // namespace
