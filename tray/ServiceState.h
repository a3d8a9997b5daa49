#pragma once
// What the UPS service decided, as its state file in the run folder tells every user: the
// protection it has pending (action and moment), the protection under way and its cause, and the
// last power problem. The file is taken only from root (or from the user running the tray, who
// can fool nobody but himself): any other owner could announce a shutdown that never comes.

#include <cstdint>
#include <optional>
#include <string>

namespace tray {

enum class ProtectAction { None, Hibernate, PowerOff };
enum class ProtectCause { Unknown, MinutesOnBattery, RuntimeLeft, LowBattery, Fsd };

struct LastProblem {
    std::string kind;
    std::int64_t start = 0;           // unix seconds, UTC
    std::optional<std::int64_t> end;  // absent while the problem lasts

    bool operator==(const LastProblem&) const = default;
};

struct ServiceState {
    ProtectAction pending = ProtectAction::None;
    std::optional<std::int64_t> protectAt;  // unix seconds, UTC; absent when unknown
    ProtectAction protecting = ProtectAction::None;
    ProtectCause cause = ProtectCause::Unknown;
    std::optional<LastProblem> lastProblem;
    bool dryRun = false;

    bool operator==(const ServiceState&) const = default;
};

// Unknown keys and malformed values are left out: the service may say more than this reader knows.
ServiceState ParseServiceState(const std::string& text);

// The state file's text, or nullopt when it is missing, unreadable or not trusted.
std::optional<std::string> ReadStateFile(const std::string& path);

// The state file's place: the service's run folder.
std::string StateFilePath();

}  // namespace tray
