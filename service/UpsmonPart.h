#pragma once
// The service's part in NUT's shutdown protocol, as the service loop meets it: the upsmon session
// while NUT's own upsmon does not protect this computer, and nothing while it does (upsmon is
// then logged in for this computer and acts on FSD itself).

#include <memory>
#include <string>

#include "devgate/NutSettings.h"
#include "service/NutRole.h"
#include "service/UpsmonSession.h"

namespace service {

class UpsmonPart {
public:
    UpsmonPart(const devgate::NutSettings& settings, NutRole role);

    // At each poll: looks whether NUT's upsmon protects beside (the journal says when that
    // changes) and tells whether the UPS shows an FSD to act on.
    bool Poll();
    // NUT's upsmon protects this computer: the service protects nothing.
    bool LeftToUpsmon() const { return m_besideUpsmon; }
    // Just before this computer protects. The primary tells every other computer to shut down and
    // waits for them; true for the primary, which then powers off (never hibernates: the FSD it
    // set lasts until upsd restarts) and alone has the UPS turned off after the halt. A secondary
    // logs out.
    bool BeforeProtecting();
    // The protection is over (utility power back, a resume): a secondary logs in again.
    void ProtectionOver() { m_session.Rejoin(); }
    // For the state file's nut= line.
    std::string StateText() const;

private:
    UpsmonSession m_session;
    bool m_besideUpsmon = false;
};

}  // namespace service
