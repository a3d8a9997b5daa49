/*
 * Judges each stored value on its own, so a bad one falls back to its default without discarding
 * the others: 121 stored minutes become 5.
 */
#include "service/ProtectionPolicy.h"

namespace service {

namespace {

std::uint32_t MinutesOr(const std::optional<std::uint32_t>& stored, std::uint32_t fallback) {
    return stored && *stored >= 1 && *stored <= kMaxPolicyMinutes ? *stored : fallback;
}

}  // namespace

ProtectionPolicy PolicyOf(const StoredPolicy& stored) {
    ProtectionPolicy policy;
    // Compared before the cast, as a 2 would match no case where the mode is switched on.
    if (stored.mode && *stored.mode <= 1) policy.mode = static_cast<ProtectionMode>(*stored.mode);
    policy.minutesOnBattery = MinutesOr(stored.minutesOnBattery, policy.minutesOnBattery);
    policy.runtimeLeftMinutes = MinutesOr(stored.runtimeLeftMinutes, policy.runtimeLeftMinutes);
    return policy;
}

}  // namespace service
