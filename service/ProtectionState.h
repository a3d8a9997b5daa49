#pragma once
// The protection's lines of the state file, which the tray reads to tell the user what is coming:
//   protect-pending=hibernate|power-off  on battery, while the protection is still to come
//   protect-at=<unix seconds>            when it comes, where that is known (minutes on battery)
//   protecting=hibernate|power-off       once logind took the request, until it is over
//   protect-cause=<cause>                why: minutes-on-battery, runtime-left or low-battery
//   last-problem=<kind> <start> [<end>]  the newest power problem of this run (kind 1 to 4 as the
//                                        event log counts them), times in unix seconds

#include <optional>
#include <string>
#include <vector>

#include "service/EventMapping.h"
#include "service/ProtectionPolicy.h"
#include "service/ProtectionUnderway.h"
#include "service/Protector.h"

namespace service {

// The newest power problem, from the records the protector decides on.
class LastProblem {
public:
    void Note(const std::vector<UpsChange>& records, TimePoint at);
    // As the last-problem value; nullopt before the first problem of this run.
    std::optional<std::string> Text() const;

private:
    int m_kind = 0;
    TimePoint m_start;
    std::optional<TimePoint> m_end;
};

struct ProtectionView {
    const Protector& protector;
    const ProtectionPolicy& policy;
    // What a protection would do now (logind's answer, asked once per problem).
    ProtectAction pendingAction = ProtectAction::PowerOff;
    const ProtectionUnderway& underway;
    const LastProblem& lastProblem;
};

std::string ProtectionStateLines(const ProtectionView& view);

}  // namespace service
