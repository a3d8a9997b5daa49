#pragma once
// Private to platform/linux: one short-lived connection to the system bus (sd-bus) for the
// questions the program asks logind and systemd.

#include <cstdint>
#include <optional>
#include <string>

struct sd_bus;

namespace platform {

class SystemBus {
public:
    SystemBus();  // Connected() is false on a machine without a system bus
    ~SystemBus();
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    bool Connected() const { return m_bus != nullptr; }

    // A method call whose reply is one value of replyType ("s" or "o"), with at most one string
    // argument; nullopt when the call fails or the reply is of another type.
    std::optional<std::string> Call(const char* service, const char* path, const char* interface,
                                    const char* method, const char* replyType,
                                    const char* argument = nullptr);
    // A method call with one boolean argument and no reply value; false when the call fails.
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
    sd_bus* m_bus = nullptr;
};

}  // namespace platform
