#pragma once
// Carries out the protector's decisions through logind, and follows a protection until it is
// over: a hibernation that does not come within ProtectionUnderway's deadline becomes a power-off,
// and a resume ends the protection. Where this computer's upsd serves the UPS, the UPS's output
// goes off once the computer is down: before a hibernation the UPS is asked to turn it off after
// a delay that outlasts writing the image (UpsOffDelay.h), before a power-off NUT's power-down
// flag is requested (PowerDownFlag.h). In a dry run each of these is recorded instead of done.

#include <optional>
#include <string>
#include <vector>

#include "devgate/Backend.h"
#include "service/ProtectionPolicy.h"
#include "service/ProtectionUnderway.h"
#include "service/Protector.h"

namespace service {

class ProtectionActor {
public:
    // actions: the list of what was done (or would be), which the state file shows.
    ProtectionActor(devgate::Backend& backend, bool dryRun, std::string runFolder,
                    std::vector<std::string>& actions);

    void Start(ProtectReason reason, const ProtectionPolicy& policy, const UpsReading& reading,
               TimePoint at);
    // At each poll, after the protector saw the reading.
    void Follow(const Protector& protector, const UpsReading& reading, TimePoint now);

    // The window says "Not protected" while this holds: a dry run, or logind refused.
    bool CannotProtect() const { return m_dryRun || m_refused; }
    const ProtectionUnderway& Underway() const { return m_underway; }
    // What a protection would do if it came now; asked of logind once per problem.
    ProtectAction PendingAction() const;

private:
    void PowerOff(ProtectReason reason, const std::string& why, TimePoint at);
    void AskUpsToTurnOffLater(const UpsReading& reading, TimePoint at);
    void CallOffUpsTurningOff(TimePoint at);
    void Record(TimePoint at, const std::string& outcome);

    devgate::Backend& m_backend;
    const bool m_dryRun;
    const std::string m_runFolder;
    std::vector<std::string>& m_actions;
    // The UPS is served by upsd on this computer, which alone may turn it off.
    const bool m_upsdHere;
    ProtectionUnderway m_underway;
    std::optional<ProtectAction> m_pendingAction;
    // The UPS was asked to turn its output off after a delay, and may still do so.
    bool m_upsOffAsked = false;
    // Logind refused the last protection it was asked for: the computer is not protected.
    bool m_refused = false;
};

}  // namespace service
