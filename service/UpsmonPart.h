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
    // Just before this computer protects. A primary with other computers logged in tells them to
    // shut down (FSD) and waits for them. True when this computer must power off rather than
    // hibernate: an FSD stays until upsd restarts, so a primary back from hibernation would find
    // the UPS telling every computer to shut down. A secondary logs out.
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
