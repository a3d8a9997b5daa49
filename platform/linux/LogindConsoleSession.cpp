#include "platform/linux/LogindConsoleSession.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace platform {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
// Asked on the user-interface thread: never wait long for the bus.
constexpr std::uint64_t kBusTimeoutUsec = 500 * 1000;

// Owns one connection to the system bus and the answers read from it.
class SystemBus {
public:
    SystemBus() {
        if (sd_bus_open_system(&m_bus) >= 0) {
            sd_bus_set_method_call_timeout(m_bus, kBusTimeoutUsec);
        } else {
            m_bus = nullptr;
        }
    }
    ~SystemBus() { sd_bus_flush_close_unref(m_bus); }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    // The object path of seat0's active session ("" when none); the property is (so).
    std::optional<std::string> ActiveSessionOfSeat0() {
        if (!m_bus) return std::nullopt;
        sd_bus_message* reply = nullptr;
        std::optional<std::string> path;
        const char* id = nullptr;
        const char* object = nullptr;
        if (GetProperty("/org/freedesktop/login1/seat/seat0", "org.freedesktop.login1.Seat",
                        "ActiveSession", "(so)", &reply) &&
            sd_bus_message_read(reply, "(so)", &id, &object) >= 0) {
            path = object;
        }
        sd_bus_message_unref(reply);
        return path;
    }

    // The uid of a session's user; the property is (uo).
    std::optional<uid_t> UserOfSession(const std::string& sessionPath) {
        sd_bus_message* reply = nullptr;
        std::optional<uid_t> uid;
        std::uint32_t value = 0;
        const char* object = nullptr;
        if (GetProperty(sessionPath.c_str(), "org.freedesktop.login1.Session", "User", "(uo)",
                        &reply) &&
            sd_bus_message_read(reply, "(uo)", &value, &object) >= 0) {
            uid = static_cast<uid_t>(value);
        }
        sd_bus_message_unref(reply);
        return uid;
    }

private:
    bool GetProperty(const char* path, const char* interface, const char* property,
                     const char* type, sd_bus_message** reply) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int result =
            sd_bus_get_property(m_bus, kLogind, path, interface, property, &error, reply, type);
        sd_bus_error_free(&error);
        return result >= 0;
    }

    sd_bus* m_bus = nullptr;
};

}  // namespace

std::optional<uid_t> LogindConsoleSession::UserToStartAs() {
    // Only root may start a program as somebody else; everyone else gets no user to start as,
    // as a process without the right to take another user's identity does.
    if (geteuid() != 0) return std::nullopt;
    SystemBus bus;
    const auto session = bus.ActiveSessionOfSeat0();
    if (!session || session->empty() || *session == "/") return std::nullopt;
    return bus.UserOfSession(*session);
}

}  // namespace platform
