/*
 * Answers three of logind's manager methods over the bus and records what was asked, so a test can
 * check that a request arrived without the machine going down. Start registers the methods with
 * this object as their user data; the static callbacks cast it back, and both power requests go
 * through Count. The callbacks run on the bus object's thread while the test reads the results
 * from its own, which is why the counters and the interactive flag are atomic.
 */
#pragma once
// A stand-in for logind's power methods on the test's private system bus: it counts the requests
// instead of carrying them out, and may refuse them as logind refuses a caller it does not allow.

#include <atomic>
#include <cerrno>

#include "tests/service/FakeBusObject.h"

namespace testenv {

class FakeLogind {
public:
    explicit FakeLogind(bool canHibernate, bool refuses = false)
        : m_canHibernate(canHibernate), m_refuses(refuses) {}

    bool Start() {
        // Static because sd-bus keeps using the table after Start has returned.
        static const sd_bus_vtable manager[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("CanHibernate", "", "s", CanHibernate, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Hibernate", "b", "", Hibernate, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("PowerOff", "b", "", PowerOff, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        return m_object.Start("org.freedesktop.login1", "/org/freedesktop/login1",
                              "org.freedesktop.login1.Manager", manager, this);
    }

    int hibernations() const { return m_hibernations; }
    int powerOffs() const { return m_powerOffs; }
    bool askedInteractively() const { return m_interactive; }

private:
    static int CanHibernate(sd_bus_message* call, void* self, sd_bus_error*) {
        const auto* logind = static_cast<FakeLogind*>(self);
        return sd_bus_reply_method_return(call, "s", logind->m_canHibernate ? "yes" : "no");
    }
    static int Hibernate(sd_bus_message* call, void* self, sd_bus_error*) {
        return static_cast<FakeLogind*>(self)->Count(
            call, static_cast<FakeLogind*>(self)->m_hibernations);
    }
    static int PowerOff(sd_bus_message* call, void* self, sd_bus_error*) {
        return static_cast<FakeLogind*>(self)->Count(call,
                                                     static_cast<FakeLogind*>(self)->m_powerOffs);
    }
    // A request is counted before it is refused, so a test sees refused attempts in the counters
    // too. One whose argument cannot be read is not counted; the negative return makes sd-bus
    // answer with an error.
    int Count(sd_bus_message* call, std::atomic<int>& counter) {
        int interactive = 0;
        if (sd_bus_message_read(call, "b", &interactive) < 0) return -EINVAL;
        // Only ever set, so one interactive request among several is enough to show.
        if (interactive) m_interactive = true;
        ++counter;
        if (m_refuses) {
            return sd_bus_reply_method_errorf(call, "org.freedesktop.DBus.Error.AccessDenied",
                                              "not allowed");
        }
        return sd_bus_reply_method_return(call, "");
    }

    bool m_canHibernate;
    bool m_refuses;
    std::atomic<int> m_hibernations{0};
    std::atomic<int> m_powerOffs{0};
    std::atomic<bool> m_interactive{false};
    FakeBusObject m_object;
};

}  // namespace testenv
