#include "platform/linux/SystemBus.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// The program asks on the user-interface thread at every poll: never wait long for the bus.
constexpr std::uint64_t kBusTimeoutUsec = 500 * 1000;

}  // namespace

SystemBus::SystemBus() {
    if (sd_bus_open_system(&m_bus) < 0) {
        m_bus = nullptr;
        return;
    }
    sd_bus_set_method_call_timeout(m_bus, kBusTimeoutUsec);
}

SystemBus::~SystemBus() { sd_bus_flush_close_unref(m_bus); }

std::optional<std::string> SystemBus::Call(const char* service, const char* path,
                                           const char* interface, const char* method,
                                           const char* replyType, const char* argument) {
    if (!m_bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called =
        argument ? sd_bus_call_method(m_bus, service, path, interface, method, &error, &reply, "s",
                                      argument)
                 : sd_bus_call_method(m_bus, service, path, interface, method, &error, &reply, "");
    std::optional<std::string> answer;
    const char* text = nullptr;
    if (called >= 0 && sd_bus_message_read(reply, replyType, &text) >= 0 && text) answer = text;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return answer;
}

bool SystemBus::CallWithFlag(const char* service, const char* path, const char* interface,
                             const char* method, bool flag) {
    if (!m_bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int called = sd_bus_call_method(m_bus, service, path, interface, method, &error, nullptr,
                                          "b", static_cast<int>(flag));
    sd_bus_error_free(&error);
    return called >= 0;
}

std::optional<std::string> SystemBus::StringProperty(const char* service, const char* path,
                                                     const char* interface, const char* property) {
    if (!m_bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* text = nullptr;
    std::optional<std::string> answer;
    if (sd_bus_get_property_string(m_bus, service, path, interface, property, &error, &text) >= 0 &&
        text) {
        answer = text;
    }
    std::free(text);
    sd_bus_error_free(&error);
    return answer;
}

std::optional<std::string> SystemBus::IdPathPropertyPath(const char* service, const char* path,
                                                         const char* interface,
                                                         const char* property) {
    if (!m_bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* id = nullptr;
    const char* object = nullptr;
    std::optional<std::string> answer;
    if (sd_bus_get_property(m_bus, service, path, interface, property, &error, &reply, "(so)") >=
            0 &&
        sd_bus_message_read(reply, "(so)", &id, &object) >= 0 && object) {
        answer = object;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return answer;
}

std::optional<std::uint32_t> SystemBus::NumberPathPropertyNumber(const char* service,
                                                                 const char* path,
                                                                 const char* interface,
                                                                 const char* property) {
    if (!m_bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::uint32_t number = 0;
    const char* object = nullptr;
    std::optional<std::uint32_t> answer;
    if (sd_bus_get_property(m_bus, service, path, interface, property, &error, &reply, "(uo)") >=
            0 &&
        sd_bus_message_read(reply, "(uo)", &number, &object) >= 0) {
        answer = number;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return answer;
}

}  // namespace platform
