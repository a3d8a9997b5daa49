/*
 * Renders the protection's state as key=value lines and changes nothing in doing so. A protection
 * under way takes precedence over a pending one, so the two never appear together, while the
 * newest problem is added in either case. LastProblem must have been given the records through
 * Note beforehand; it holds a single problem, which the next start replaces.
 */
#include "service/ProtectionState.h"

namespace service {

namespace {

long long UnixSeconds(TimePoint time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

const char* ActionWord(ProtectAction action) {
    return action == ProtectAction::Hibernate ? "hibernate" : "power-off";
}

const char* CauseWord(ProtectReason reason) {
    switch (reason) {
        case ProtectReason::MinutesOnBattery:
            return "minutes-on-battery";
        case ProtectReason::RuntimeLeft:
            return "runtime-left";
        case ProtectReason::LowBattery:
            return "low-battery";
    }
    return "";
}

int KindOf(UpsChange change) {
    switch (change) {
        case UpsChange::ProblemNoInput:
            return 1;
        case UpsChange::ProblemLowInput:
            return 2;
        case UpsChange::ProblemHighInput:
            return 3;
        case UpsChange::ProblemFrequency:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void LastProblem::Note(const std::vector<UpsChange>& records, TimePoint at) {
    for (UpsChange change : records) {
        // KindOf gives 0 for a change that starts no problem, so the number also serves as the
        // test.
        if (const int kind = KindOf(change)) {
            m_kind = kind;
            m_start = at;
            // Without this the new problem would show the end of the one before it.
            m_end.reset();
        } else if (change == UpsChange::UtilityBack && m_kind) {
            // A problem taken over from an earlier run gets UtilityBack with no start noted here;
            // m_kind is then still 0 and no end is kept.
            m_end = at;
        }
    }
}

std::optional<std::string> LastProblem::Text() const {
    if (!m_kind) return std::nullopt;
    std::string text = std::to_string(m_kind) + " " + std::to_string(UnixSeconds(m_start));
    // Kind 1 from 1000 to 1090 gives "1 1000 1090", and "1 1000" while it lasts.
    if (m_end) text += " " + std::to_string(UnixSeconds(*m_end));
    return text;
}

std::string ProtectionStateLines(const ProtectionView& view) {
    std::string text;
    const auto since = view.protector.ProblemSince();
    if (view.underway.Active()) {
        // Action and Reason hold values here, as Active reads the same request.
        text += std::string("protecting=") + ActionWord(*view.underway.Action()) + "\n";
        text += std::string("protect-cause=") + CauseWord(*view.underway.Reason()) + "\n";
    } else if (since && !view.protector.ProtectionIssued()) {
        const bool minutes = view.policy.mode == ProtectionMode::AfterMinutesOnBattery;
        text += std::string("protect-pending=") + ActionWord(view.pendingAction) + "\n";
        if (minutes) {
            // A problem since 1000 with 5 minutes allowed gives 1300.
            const TimePoint at = *since + std::chrono::minutes(view.policy.minutesOnBattery);
            text += "protect-at=" + std::to_string(UnixSeconds(at)) + "\n";
        }
        text += std::string("protect-cause=") +
                CauseWord(minutes ? ProtectReason::MinutesOnBattery : ProtectReason::RuntimeLeft) +
                "\n";
    }
    if (const auto problem = view.lastProblem.Text()) text += "last-problem=" + *problem + "\n";
    return text;
}

}  // namespace service
