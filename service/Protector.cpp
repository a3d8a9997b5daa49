#include "service/Protector.h"

#include "devgate/NutMapping.h"

namespace service {

namespace {

// A power problem is the utility failing, not the UPS testing its battery.
bool IsPowerProblem(const UpsReading& reading) {
    return reading.onBattery && !reading.selfTestRunning;
}

struct Notice {
    bool UpsReading::*flag;
    UpsChange change;
};
constexpr Notice kNotices[] = {
    {&UpsReading::overload, UpsChange::Overload},
    {&UpsReading::replaceBattery, UpsChange::ReplaceBattery},
    {&UpsReading::batteryDisconnected, UpsChange::BatteryDisconnected},
};

}  // namespace

Protector::Protector(bool problemOpenInLog) : m_problemOpenInLog(problemOpenInLog) {}

Decision Protector::Observe(const UpsReading& reading, const ProtectionPolicy& policy,
                            TimePoint now) {
    Decision decision;
    if (!reading.linked) return decision;

    if (!reading.onBattery) {
        if (m_problemSince) {
            decision.records.push_back(UpsChange::UtilityBack);
        } else if (m_problemOpenInLog) {
            decision.records.push_back(UpsChange::ClosedAtStart);
        }
        m_problemSince.reset();
        m_problemOpenInLog = false;
        m_protectionIssued = false;
    }
    if (m_last) RecordNews(*m_last, reading, decision);
    if (IsPowerProblem(reading) && !m_problemSince) {
        // A problem an earlier run recorded is the same failure going on: it is not recorded
        // twice, and its time on battery counts from now, since when it began is not known here.
        if (!m_problemOpenInLog) decision.records.push_back(ProblemOf(reading));
        m_problemOpenInLog = false;
        m_problemSince = now;
    }
    m_last = reading;

    if (!m_protectionIssued) {
        decision.protect = DueReason(reading, policy, now);
        m_protectionIssued = decision.protect.has_value();
    }
    return decision;
}

void Protector::RecordNews(const UpsReading& last, const UpsReading& reading,
                           Decision& decision) const {
    if (reading.testResult != last.testResult) {
        switch (devgate::ClassifyTestResult(reading.testResult)) {
            case devgate::TestOutcome::Passed:
                decision.records.push_back(UpsChange::SelfTestPassed);
                break;
            case devgate::TestOutcome::Failed:
                decision.records.push_back(UpsChange::SelfTestFailed);
                break;
            default:
                break;
        }
    }
    // A notice ends a running problem where the log is counted, so none is written during one.
    if (m_problemSince) return;
    for (const Notice& notice : kNotices) {
        if (reading.*notice.flag && !(last.*notice.flag)) decision.records.push_back(notice.change);
    }
}

std::optional<ProtectReason> Protector::DueReason(const UpsReading& reading,
                                                  const ProtectionPolicy& policy,
                                                  TimePoint now) const {
    if (!m_problemSince || !IsPowerProblem(reading)) return std::nullopt;
    if (reading.lowBattery) return ProtectReason::LowBattery;
    switch (policy.mode) {
        case ProtectionMode::AfterMinutesOnBattery:
            if (now - *m_problemSince >= std::chrono::minutes(policy.minutesOnBattery)) {
                return ProtectReason::MinutesOnBattery;
            }
            break;
        case ProtectionMode::AtRuntimeLeft:
            if (reading.runtimeSeconds &&
                *reading.runtimeSeconds <= policy.runtimeLeftMinutes * 60.0) {
                return ProtectReason::RuntimeLeft;
            }
            break;
    }
    return std::nullopt;
}

}  // namespace service
