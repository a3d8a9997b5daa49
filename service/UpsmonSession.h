#pragma once
// The service's part in NUT's shutdown protocol, as NUT's own upsmon plays it: logged in to the
// UPS at its upsd (LOGIN), so that the primary knows to wait for this computer, and watching for
// the forced-shutdown flag (FSD) by which the primary tells every computer on the UPS to go down.
// The primary sets that flag when it protects and waits for the others to log out before it
// powers off; a secondary logs out as it protects. A connection of its own, apart from the one
// the UPS is read through, since upsd counts and flags logins per connection.

#include <chrono>
#include <string>

#include "devgate/NutLink.h"
#include "devgate/NutSettings.h"
#include "service/NutRole.h"

namespace service {

class UpsmonSession {
public:
    UpsmonSession(devgate::NutSettings settings, NutRole role);

    NutRole Role() const { return m_role; }
    const devgate::NutTarget& Target() const { return m_settings.target; }
    // The UPS's name at upsd, asked for when the target names none; empty while upsd cannot be
    // asked.
    const std::string& FindUps();
    bool LoggedIn() const { return m_loggedIn; }

    // At each poll: logs in while it may, and tells whether the UPS shows an FSD that this
    // computer has not acted on. An FSD stays until the UPS's power cycle restarts upsd, so the
    // one this computer protected on is not acted on again once it is back.
    bool Poll();

    // The computers logged in to the UPS besides this one; 0 when upsd cannot tell.
    int OtherLogins();
    // The UPS showed FSD at the last poll.
    bool FsdShowing() const { return m_fsdShowing; }

    // The primary's part when it protects: every other computer is told to shut down, and this
    // one waits until they have logged out or hostSync has passed. Returns the logins left
    // besides its own (0 when all have gone).
    int ForceOthersDown(std::chrono::seconds hostSync);

    // Before this computer goes down: the FSD showing now counts as acted on, and a secondary
    // logs out so that the primary need not wait for it.
    void LeaveForProtection();
    // The protection is over (a resume, utility power back): log in again at the next poll.
    void Rejoin();

    // How long a primary waits for the others when they do not log out (upsmon's HOSTSYNC).
    static constexpr std::chrono::seconds kHostSync{15};

private:
    bool LogIn();
    bool ReadFsd(bool* fsd);
    // Told once per change, not at every poll of an upsd that stays out of reach.
    void Report(const std::string& problem);

    devgate::NutSettings m_settings;
    NutRole m_role;
    devgate::NutLink m_link;
    std::string m_ups;
    bool m_loggedIn = false;
    // Logged out for a protection: no login until Rejoin.
    bool m_heldOut = false;
    bool m_fsdShowing = false;
    bool m_fsdActedOn = false;
    std::string m_reported;
};

}  // namespace service
