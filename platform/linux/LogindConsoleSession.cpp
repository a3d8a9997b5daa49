#include "platform/linux/LogindConsoleSession.h"

#include <unistd.h>

#include <string>

#include "platform/linux/SystemBus.h"

namespace platform {

namespace {
constexpr const char* kLogind = "org.freedesktop.login1";
}  // namespace

std::optional<uid_t> LogindConsoleSession::UserToStartAs() {
    // Only root may start a program as somebody else; everyone else gets no user to start as,
    // as a process without the right to take another user's identity does.
    if (geteuid() != 0) return std::nullopt;
    SystemBus& bus = SystemBus::Shared();
    const auto session = bus.IdPathPropertyPath(kLogind, "/org/freedesktop/login1/seat/seat0",
                                                "org.freedesktop.login1.Seat", "ActiveSession");
    if (!session || session->empty() || *session == "/") return std::nullopt;
    const auto uid = bus.NumberPathPropertyNumber(kLogind, session->c_str(),
                                                  "org.freedesktop.login1.Session", "User");
    if (!uid) return std::nullopt;
    return static_cast<uid_t>(*uid);
}

}  // namespace platform
