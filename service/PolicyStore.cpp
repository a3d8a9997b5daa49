/*
 * Gathers the stored runtime choices from the Settings key into a StoredPolicy and hands them to
 * PolicyOf, which makes the policy. Nothing is cached, so each call sees the values as they are
 * then.
 */
#include "service/PolicyStore.h"

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"

namespace service {

namespace {

// The window's names for the runtime choice in the Settings key.
constexpr const char* kRuntimeMode = "Runtime mode";
constexpr const char* kRuntimeWhenOnBattery = "Runtime when onbattery";

// A failed read gives nullopt rather than 0, so PolicyOf can tell a missing value from a stored
// zero.
std::optional<std::uint32_t> Read(CRegistryKey& key, const char* name) {
    std::uint32_t value = 0;
    return key.ReadDword(name, &value) ? std::optional(value) : std::nullopt;
}

}  // namespace

ProtectionPolicy ReadProtectionPolicy() {
    CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    StoredPolicy stored;
    stored.mode = Read(key, kRuntimeMode);
    stored.minutesOnBattery = Read(key, kRuntimeWhenOnBattery);
    stored.runtimeLeftMinutes = Read(key, settings::kRuntimeRemainingLimit);
    return PolicyOf(stored);
}

}  // namespace service
