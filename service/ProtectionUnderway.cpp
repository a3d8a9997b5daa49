/*
 * Follows one request at a time: Requested stores it, replacing any former one, and each Check
 * compares the clocks and the supply with that snapshot. The first turn other than None clears it,
 * so a turn is reported once.
 */
#include "service/ProtectionUnderway.h"

namespace service {

void ProtectionUnderway::Requested(ProtectAction action, ProtectReason reason, TimePoint at,
                                   std::chrono::nanoseconds slept) {
    m_request = Request{action, reason, at, slept};
}

ProtectionUnderway::Turn ProtectionUnderway::Check(TimePoint now, std::chrono::nanoseconds slept,
                                                   bool onBattery) {
    if (!m_request) return Turn::None;
    Turn turn = Turn::None;
    // Tested before the rest: after ten minutes of hibernation on battery, the wall clock is past
    // the deadline too, and the resumed computer would be taken for one that never slept.
    if (slept - m_request->slept >= kSleepNoticed) {
        turn = Turn::Resumed;
    } else if (m_request->action == ProtectAction::Hibernate) {
        // A power-off once taken cannot be called back, whatever the utility does.
        if (!onBattery) {
            turn = Turn::UtilityBack;
        } else if (now - m_request->at >= kHibernateDeadline) {
            turn = Turn::HibernationMissed;
        }
    }
    if (turn != Turn::None) m_request.reset();
    return turn;
}

std::optional<ProtectAction> ProtectionUnderway::Action() const {
    if (!m_request) return std::nullopt;
    return m_request->action;
}

std::optional<ProtectReason> ProtectionUnderway::Reason() const {
    if (!m_request) return std::nullopt;
    return m_request->reason;
}

}  // namespace service
