#pragma once
// When the computer is to be protected on battery, as the window stores it. The store is
// writable by the administrators' group while the service runs as root, so every value is checked
// like any outside input: one out of range counts as missing and the window's default applies.

#include <cstdint>
#include <optional>

namespace service {

enum class ProtectionMode : std::uint32_t {
    AfterMinutesOnBattery = 0,
    AtRuntimeLeft = 1,
};

struct ProtectionPolicy {
    ProtectionMode mode = ProtectionMode::AtRuntimeLeft;
    std::uint32_t minutesOnBattery = 5;
    std::uint32_t runtimeLeftMinutes = 5;
};

// The values as read from the store; nullopt for one that could not be read.
struct StoredPolicy {
    std::optional<std::uint32_t> mode;
    std::optional<std::uint32_t> minutesOnBattery;
    std::optional<std::uint32_t> runtimeLeftMinutes;
};

// The longest wait the window offers (a long-runtime UPS, in minutes); anything longer is no
// choice the window made.
constexpr std::uint32_t kMaxPolicyMinutes = 120;

ProtectionPolicy PolicyOf(const StoredPolicy& stored);

}  // namespace service
