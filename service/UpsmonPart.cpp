/*
 * Chooses at each poll between NUT's upsmon and the service's own session. While upsmon protects,
 * the session is not polled and no FSD is passed on. Before protecting, the role decides whether
 * others must be brought down first.
 */
#include "service/UpsmonPart.h"

#include "service/Journal.h"
#include "service/UpsmonBeside.h"

namespace service {

UpsmonPart::UpsmonPart(const devgate::NutSettings& settings, NutRole role)
    : m_session(settings, role) {
    journal::Log(journal::Notice, std::string("NUT: this computer is the UPS's ") +
                                      NutRoleName(role) + " at " + settings.target.Text());
}

bool UpsmonPart::Poll() {
    const std::string& ups = m_session.FindUps();
    const bool beside = !ups.empty() && UpsmonProtectsBeside(m_session.Target(), ups);
    // The flag starts false, so a first poll that finds no upsmon writes nothing to the journal.
    if (beside != m_besideUpsmon) {
        journal::Log(journal::Notice,
                     beside ? "NUT's upsmon protects this computer from the UPS: protection is "
                              "left to it; the event log and the UPS's values are still written"
                            : "NUT's upsmon no longer protects this computer: the service does");
    }
    m_besideUpsmon = beside;
    // The order matters: when upsmon is beside, the session's Poll is not called and so makes no
    // login.
    return !beside && m_session.Poll();
}

bool UpsmonPart::BeforeProtecting() {
    bool powerOffOnly = false;
    if (m_session.Role() == NutRole::Primary) {
        // Alone on the UPS, the primary needs no FSD, and may hibernate.
        powerOffOnly = m_session.FsdShowing() || m_session.OtherLogins() > 0;
        if (powerOffOnly) m_session.ForceOthersDown(UpsmonSession::kHostSync);
    }
    // Comes after ForceOthersDown, which needs the login. For a primary it marks a showing FSD as
    // acted on; a secondary logs out and gets false back.
    m_session.LeaveForProtection();
    return powerOffOnly;
}

std::string UpsmonPart::StateText() const {
    if (m_besideUpsmon) return "protection left to NUT's upsmon";
    return std::string(NutRoleName(m_session.Role())) +
           (m_session.LoggedIn() ? ", logged in" : ", not logged in");
}

}  // namespace service
