#pragma once
// A protection logind took, followed until it is over. A hibernation that never comes would leave
// the computer on battery without protection, so it has a deadline: still running
// kHibernateDeadline after the request, on battery and with no sleep in between, the computer is
// to be powered off instead. Sleep is told from the time the computer slept since it booted
// (the boot-time clock runs on through a suspend or a hibernation, the monotonic one does not):
// when that grew, the computer went down and came back, and the protection is over.

#include <chrono>
#include <optional>

#include "service/Protector.h"

namespace service {

enum class ProtectAction { Hibernate, PowerOff };

class ProtectionUnderway {
public:
    // Writing the image and powering down take seconds once logind starts; two minutes leave
    // room for slow sleep hooks while the battery still has the runtime the policy kept.
    static constexpr std::chrono::minutes kHibernateDeadline{2};
    // The two clocks are read one after the other, so their difference wavers by far less.
    static constexpr std::chrono::seconds kSleepNoticed{1};

    enum class Turn {
        None,
        Resumed,            // the computer slept since the request: the protection is over
        UtilityBack,        // before the hibernation came: nothing is to be done any more
        HibernationMissed,  // the deadline passed: power off
    };

    // slept: the time slept since boot when logind took the request.
    void Requested(ProtectAction action, ProtectReason reason, TimePoint at,
                   std::chrono::nanoseconds slept);
    // At each poll. Every turn but None ends the protection under way.
    Turn Check(TimePoint now, std::chrono::nanoseconds slept, bool onBattery);

    bool Active() const { return m_request.has_value(); }
    std::optional<ProtectAction> Action() const;
    std::optional<ProtectReason> Reason() const;

private:
    struct Request {
        ProtectAction action;
        ProtectReason reason;
        TimePoint at;
        std::chrono::nanoseconds slept;
    };
    std::optional<Request> m_request;
};

}  // namespace service
