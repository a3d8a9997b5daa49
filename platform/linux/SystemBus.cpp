/*
 * Asks services on the system bus through one connection shared by the whole process, opened on
 * first need. Each request takes the mutex, obtains the connection, makes a blocking call, copies
 * the answer out of the reply, frees the reply and drops the connection if it has closed. The
 * mutex stays held throughout, so requests from several threads run one after another. Failures of
 * any kind come back as nullopt or false, without the bus's error text.
 */
#include "platform/linux/SystemBus.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/Clock.h"

namespace platform {

namespace {

// The program asks on the user-interface thread at every poll: never wait long for the bus.
constexpr std::uint64_t kBusTimeoutUsec = 500 * 1000;
// Counted from the last attempt to open, whether that attempt succeeded or not.
constexpr auto kRetryAfter = std::chrono::minutes(1);

std::string NamedAddress() {
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address ? address : "";
}

}  // namespace

// Built on the first call, which the language makes safe between threads, and closed by the
// destructor at exit.
SystemBus& SystemBus::Shared() {
    static SystemBus bus;
    return bus;
}

SystemBus::~SystemBus() { Forget(); }

// Closes the connection only in the process that opened it; a forked child just lets go of the
// pointer. m_lastTry is kept, so a lost connection is still subject to the retry pause: opened at
// 10:00:00 and lost at 10:00:20, it is reopened for a OnceAMinute request from 10:01:00 on, while
// one lost at 10:30 is reopened at once.
void SystemBus::Forget() {
    if (m_bus && m_owner == getpid()) sd_bus_flush_close_unref(m_bus);
    m_bus = nullptr;
}

// Takes no lock itself: the request methods call it with m_mutex held. The pointer returned stays
// the object's own and must not be released by the caller.
sd_bus* SystemBus::Connection(Retry retry) {
    const std::string address = NamedAddress();
    if (address != m_address) {
        // A process told of another bus (a test's own) asks that one at once.
        Forget();
        m_lastTry.reset();
        m_address = address;
    }
    // A forked child may not use its parent's connection, nor even close it: it makes its own.
    if (m_bus && m_owner != getpid()) m_bus = nullptr;
    if (m_bus) return m_bus;
    const auto now = Clock::Now();
    // A clock set back counts as a minute gone, lest the bus be never tried again.
    const bool waiting = m_lastTry && now >= *m_lastTry && now - *m_lastTry < kRetryAfter;
    // Retry::Now skips the pause but still restarts it, because the time of the attempt is
    // recorded below.
    if (waiting && retry == Retry::OnceAMinute) return nullptr;
    m_lastTry = now;
    if (sd_bus_open_system(&m_bus) < 0) {
        m_bus = nullptr;
        return nullptr;
    }
    // Remembered so that a later fork can be told from the process that owns the connection.
    m_owner = getpid();
    sd_bus_set_method_call_timeout(m_bus, kBusTimeoutUsec);
    return m_bus;
}

// Runs at the end of each request, under its lock, so that the next one opens a new connection
// instead of failing on a dead one. A call that merely failed or timed out leaves an open
// connection in place.
void SystemBus::ForgetIfClosed() {
    if (m_bus && sd_bus_is_open(m_bus) <= 0) Forget();
}

// `replyType` must name a single string-like value, such as "s" or "o", since exactly one text
// pointer is passed to receive it. `argument`, when not null, is sent as one string.
std::optional<std::string> SystemBus::Call(const char* service, const char* path,
                                           const char* interface, const char* method,
                                           const char* replyType, const char* argument) {
    const std::lock_guard lock(m_mutex);
    sd_bus* bus = Connection();
    if (!bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called =
        argument ? sd_bus_call_method(bus, service, path, interface, method, &error, &reply, "s",
                                      argument)
                 : sd_bus_call_method(bus, service, path, interface, method, &error, &reply, "");
    std::optional<std::string> answer;
    const char* text = nullptr;
    // The text points into the reply, so it is copied before the reply is released.
    if (called >= 0 && sd_bus_message_read(reply, replyType, &text) >= 0 && text) answer = text;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    ForgetIfClosed();
    return answer;
}

bool SystemBus::CallWithFlag(const char* service, const char* path, const char* interface,
                             const char* method, bool flag) {
    const std::lock_guard lock(m_mutex);
    // Tries the bus even within the retry pause, unlike a poll that can simply ask again later.
    sd_bus* bus = Connection(Retry::Now);
    if (!bus) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // No reply is asked for, as only success counts. A "b" argument is read as an int, hence the
    // cast.
    const int called = sd_bus_call_method(bus, service, path, interface, method, &error, nullptr,
                                          "b", static_cast<int>(flag));
    sd_bus_error_free(&error);
    ForgetIfClosed();
    return called >= 0;
}

std::optional<std::string> SystemBus::StringProperty(const char* service, const char* path,
                                                     const char* interface, const char* property) {
    const std::lock_guard lock(m_mutex);
    sd_bus* bus = Connection();
    if (!bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* text = nullptr;
    std::optional<std::string> answer;
    if (sd_bus_get_property_string(bus, service, path, interface, property, &error, &text) >= 0 &&
        text) {
        answer = text;
    }
    // sd-bus allocates this string for the caller, unlike text read from a message; free accepts
    // null when the call failed.
    std::free(text);
    sd_bus_error_free(&error);
    ForgetIfClosed();
    return answer;
}

std::optional<std::string> SystemBus::IdPathPropertyPath(const char* service, const char* path,
                                                         const char* interface,
                                                         const char* property) {
    const std::lock_guard lock(m_mutex);
    sd_bus* bus = Connection();
    if (!bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* id = nullptr;
    const char* object = nullptr;
    std::optional<std::string> answer;
    // The property is a structure of a string and an object path. Both must be read to get at the
    // path, and both belong to the reply, so the path is copied before the release.
    if (sd_bus_get_property(bus, service, path, interface, property, &error, &reply, "(so)") >= 0 &&
        sd_bus_message_read(reply, "(so)", &id, &object) >= 0 && object) {
        answer = object;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    ForgetIfClosed();
    return answer;
}

std::optional<std::uint32_t> SystemBus::NumberPathPropertyNumber(const char* service,
                                                                 const char* path,
                                                                 const char* interface,
                                                                 const char* property) {
    const std::lock_guard lock(m_mutex);
    sd_bus* bus = Connection();
    if (!bus) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::uint32_t number = 0;
    const char* object = nullptr;
    std::optional<std::uint32_t> answer;
    // Here the number is the answer and the path is read only because the structure holds it.
    // Success is judged by the calls alone, so a number of 0 is returned as a real value and not
    // as nullopt.
    if (sd_bus_get_property(bus, service, path, interface, property, &error, &reply, "(uo)") >= 0 &&
        sd_bus_message_read(reply, "(uo)", &number, &object) >= 0) {
        answer = number;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    ForgetIfClosed();
    return answer;
}

}  // namespace platform
