#pragma once
// A stand-in for systemd's manager on the test's private system bus: only its SystemState, which
// says whether the machine is going down ("stopping").

#include <string>

#include "tests/service/FakeBusObject.h"

namespace testenv {

class FakeSystemd {
public:
    explicit FakeSystemd(std::string state) : m_state(std::move(state)) {}

    bool Start() {
        static const sd_bus_vtable manager[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_PROPERTY("SystemState", "s", SystemState, 0, SD_BUS_VTABLE_PROPERTY_CONST),
            SD_BUS_VTABLE_END,
        };
        return m_object.Start("org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                              "org.freedesktop.systemd1.Manager", manager, this);
    }

private:
    static int SystemState(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* self, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", static_cast<FakeSystemd*>(self)->m_state.c_str());
    }

    const std::string m_state;
    FakeBusObject m_object;
};

}  // namespace testenv
