#pragma once
// One object served on the test's private system bus under a well-known name, from a thread of
// its own, for the stand-ins of logind and systemd. Declared as the stand-in's last member, it
// stops serving before the values its methods read are gone.

#include <systemd/sd-bus.h>

#include <atomic>
#include <thread>

namespace testenv {

class FakeBusObject {
public:
    FakeBusObject() = default;
    FakeBusObject(const FakeBusObject&) = delete;
    FakeBusObject& operator=(const FakeBusObject&) = delete;
    ~FakeBusObject() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        sd_bus_flush_close_unref(m_bus);
    }

    // vtable's callbacks get self as their user data.
    bool Start(const char* name, const char* path, const char* interface,
               const sd_bus_vtable* vtable, void* self) {
        if (sd_bus_open_system(&m_bus) < 0) {
            m_bus = nullptr;
            return false;
        }
        if (sd_bus_add_object_vtable(m_bus, nullptr, path, interface, vtable, self) < 0 ||
            sd_bus_request_name(m_bus, name, 0) < 0) {
            return false;
        }
        m_thread = std::thread([this] { Serve(); });
        return true;
    }

private:
    void Serve() {
        while (!m_stop) {
            if (sd_bus_process(m_bus, nullptr) > 0) continue;
            sd_bus_wait(m_bus, 50 * 1000);
        }
    }

    sd_bus* m_bus = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace testenv
