#pragma once
// Private to platform/linux: the program's one connection to the system bus (sd-bus) for the
// questions it asks logind and systemd.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sd_bus;

namespace platform {

class SystemBus {
public:
    // Made at the first question and kept for the program's life: the window asks at every poll,
    // and a connection per question cost a socket, a handshake and a close each time. Where
    // there is no bus, the connection is tried again at most once a minute (by platform::Clock),
    // so that a machine without one costs one failed connect a minute rather than several a poll.
    static SystemBus& Shared();

    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    // A method call whose reply is one value of replyType ("s" or "o"), with at most one string
    // argument; nullopt when the call fails or the reply is of another type.
    std::optional<std::string> Call(const char* service, const char* path, const char* interface,
                                    const char* method, const char* replyType,
                                    const char* argument = nullptr);
    // A method call with one boolean argument and no reply value; false when the call fails.
    // Such calls are requests that act (hibernate, power off): rare, and never to be lost to the
    // wait between tries, so without a connection they try one at once.
    bool CallWithFlag(const char* service, const char* path, const char* interface,
                      const char* method, bool flag);
    std::optional<std::string> StringProperty(const char* service, const char* path,
                                              const char* interface, const char* property);
    // Properties that pair an id with an object path, as logind gives a seat's session "(so)"
    // and a session's user "(uo)": the path of the first, the number of the second.
    std::optional<std::string> IdPathPropertyPath(const char* service, const char* path,
                                                  const char* interface, const char* property);
    std::optional<std::uint32_t> NumberPathPropertyNumber(const char* service, const char* path,
                                                          const char* interface,
                                                          const char* property);

private:
    SystemBus() = default;
    ~SystemBus();

    enum class Retry { OnceAMinute, Now };
    // The connection, made now if there is none and the last try is a minute old (or at once for
    // Retry::Now); nullptr when there is none. Called with m_mutex held.
    sd_bus* Connection(Retry retry = Retry::OnceAMinute);
    // Forgets a connection the bus has closed, so that the next question connects again.
    void ForgetIfClosed();
    void Forget();

    // sd-bus connections are not to be shared between threads without a lock.
    std::mutex m_mutex;
    sd_bus* m_bus = nullptr;
    pid_t m_owner = 0;      // sd-bus refuses a connection made by a forked child's parent
    std::string m_address;  // the address the connection was made (or tried) for
    std::optional<std::chrono::system_clock::time_point> m_lastTry;
};

}  // namespace platform
