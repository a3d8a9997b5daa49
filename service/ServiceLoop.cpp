#include "service/ServiceLoop.h"

#include <unistd.h>

#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "records/EventLogStore.h"
#include "records/EventTimeArithmetic.h"
#include "service/Journal.h"
#include "service/PolicyStore.h"
#include "service/StateFile.h"
#include "service/Wording.h"

namespace service {

namespace {

// A record that waits longer than this is worth telling the operator about.
constexpr std::chrono::minutes kPendingReportAfter{1};

std::string PowerText(const UpsReading& reading) {
    if (!reading.linked) return "no UPS";
    if (!reading.onBattery) return "utility";
    return reading.selfTestRunning ? "battery (self-test)" : "battery";
}

}  // namespace

ServiceLoop::ServiceLoop(std::unique_ptr<devgate::Backend> backend, ServiceOptions options,
                         bool problemOpenInLog)
    : m_backend(std::move(backend)),
      m_options(std::move(options)),
      m_protector(problemOpenInLog),
      m_actor(*m_backend, m_options.dryRun, m_options.runFolder, m_actions),
      m_quietHours(m_options.dryRun) {}

std::chrono::seconds ServiceLoop::Poll() {
    const ProtectionPolicy policy = ReadProtectionPolicy();
    const devgate::DeviceState current = m_backend->Refresh();
    // States the device passed through between two polls still count: a self-test that ended
    // meanwhile has its record.
    for (const devgate::DeviceState& passed : m_backend->TakePassedStates()) {
        Observe(passed, policy);
    }
    if (m_nut && m_nut->Poll()) {
        StartProtection(ProtectReason::ForcedShutdown, policy, platform::Clock::Now());
    }
    Observe(current, policy);
    m_actor.Follow(m_protector, m_reading, platform::Clock::Now());
    if (m_nut) FollowNut();
    PublishValues(current);
    RecordHistory();
    // Last to use the state: a command to the UPS may change it.
    if (auto action = m_quietHours.Poll(*m_backend, current, m_actor.Underway().Active())) {
        m_actions.push_back(LocalTimeText(platform::Clock::Now()) + " " + *action);
    }
    AppendPending();
    WriteState(policy);
    return m_reading.onBattery ? kPollOnBattery : kPollOnUtility;
}

void ServiceLoop::Observe(const devgate::DeviceState& state, const ProtectionPolicy& policy) {
    const TimePoint now = platform::Clock::Now();
    const UpsReading reading = ReadingOf(state);
    if (reading.linked != m_reading.linked) {
        journal::Log(journal::Notice, reading.linked ? "UPS found" : "UPS lost");
    }
    m_reading = reading;
    const Decision decision = m_protector.Observe(reading, policy, now);
    for (UpsChange change : decision.records) Append(change, now);
    m_lastProblem.Note(decision.records, now);
    if (decision.protect && !m_fsdProtection) StartProtection(*decision.protect, policy, now);
}

void ServiceLoop::JoinNut(const devgate::NutSettings& settings, NutRole role) {
    m_nut = std::make_unique<UpsmonPart>(settings, role);
}

void ServiceLoop::StartProtection(ProtectReason reason, const ProtectionPolicy& policy,
                                  TimePoint at) {
    if (m_nut && m_nut->LeftToUpsmon()) {
        const std::string why = " (" + Describe(reason, policy) + ")";
        journal::Log(journal::Notice, "protection left to NUT's upsmon" + why);
        m_actions.push_back(LocalTimeText(at) + " left to NUT's upsmon" + why);
        return;
    }
    if (reason == ProtectReason::ForcedShutdown) m_fsdProtection = true;
    const bool powerOffOnly = m_nut && m_nut->BeforeProtecting();
    m_actor.Start(reason, policy, m_reading, at, !powerOffOnly);
}

void ServiceLoop::FollowNut() {
    const bool underway = m_actor.Underway().Active();
    // Over: the computer resumed, or utility power came back before it hibernated.
    if (m_wasUnderway && !underway) {
        m_fsdProtection = false;
        m_nut->ProtectionOver();
    }
    m_wasUnderway = underway;
    // A dry run's protection on the policy is over with utility power; an FSD one is not, as the
    // FSD itself stays until upsd restarts.
    const bool onUtility = m_reading.linked && !m_reading.onBattery;
    if (!underway && !m_fsdProtection && onUtility) m_nut->ProtectionOver();
}

void ServiceLoop::Append(UpsChange change, TimePoint at) {
    EventLogRecord record;
    record.time = ToEventTime(platform::Clock::ToLocal(at));
    record.code = CodeOf(change);
    journal::Log(journal::Info, "event log: " + std::string(EventCodeName(record.code)) + " at " +
                                    LocalTimeText(at));
    m_pending.push_back(record);
    if (!m_pendingSince) m_pendingSince = platform::Clock::Now();
}

void ServiceLoop::AppendPending() {
    EventLogStore store(settings::kEventloggingKey);
    while (!m_pending.empty() && store.Append(m_pending.front()) == RESULT_OK) {
        m_pending.pop_front();
    }
    if (m_pending.empty()) {
        if (m_pendingReported) journal::Log(journal::Notice, "event log: waiting records written");
        m_pendingSince.reset();
        m_pendingReported = false;
    } else if (!m_pendingReported &&
               platform::Clock::Now() - *m_pendingSince >= kPendingReportAfter) {
        journal::Log(journal::Warning, "event log: records waiting for over a minute: " +
                                           std::to_string(m_pending.size()));
        m_pendingReported = true;
    }
}

void ServiceLoop::PublishValues(const devgate::DeviceState& state) {
    // A UPS out of reach keeps what was learnt of it: the window still names the UPS it knows.
    std::vector<OutsideValue> values;
    if (state.IsLinked()) values = OutsideValuesOf(state);
    // The window says "Not protected" while this is 1.
    // Beside NUT's upsmon the computer is protected, whatever this service may do.
    const bool cannotProtect = !(m_nut && m_nut->LeftToUpsmon()) && m_actor.CannotProtect();
    values.push_back({settings::kShutdownKey, settings::kAbortShutdownImminent,
                      platform::RegValue::Dword(cannotProtect ? 1 : 0)});
    // Cleared by the first poll of a run (a protection of an earlier run is over) and by a resume.
    values.push_back({settings::kSettingsKey, settings::kShutdownStarted,
                      platform::RegValue::Dword(m_actor.Underway().Active() ? 1 : 0)});
    const bool published = m_hive.Publish(values);
    // Told once per failure, not at every poll of a store that stays unwritable.
    if (!published && !m_hiveFailed) {
        journal::Log(journal::Warning, "cannot write the service's values: " + m_hive.LastError());
    }
    m_hiveFailed = !published;
}

void ServiceLoop::RecordHistory() {
    const bool kept = m_history.Record(m_reading, platform::Clock::Now());
    // Told once per failure, not at every minute of a history that stays unwritable.
    if (!kept && !m_historyFailed) journal::Log(journal::Warning, "cannot write the power history");
    m_historyFailed = !kept;
}

void ServiceLoop::WriteState(const ProtectionPolicy& policy) {
    std::string text = "pid=" + std::to_string(getpid()) + "\n";
    text += std::string("dry-run=") + (m_options.dryRun ? "yes" : "no") + "\n";
    // Changes at every poll: readers tell a stalled service from a quiet one.
    text += "checked=" + LocalTimeText(platform::Clock::Now()) + "\n";
    text += "power=" + PowerText(m_reading) + "\n";
    if (m_reading.runtimeSeconds) {
        text += "runtime-seconds=" + std::to_string(static_cast<long>(*m_reading.runtimeSeconds)) +
                "\n";
    }
    const auto since = m_protector.ProblemSince();
    text += "problem-since=" + (since ? LocalTimeText(*since) : std::string("none")) + "\n";
    text += "policy=protect " + Describe(policy) + "\n";
    text += ProtectionStateLines(
        {m_protector, policy, m_actor.PendingAction(), m_actor.Underway(), m_lastProblem});
    if (m_nut) text += "nut=" + m_nut->StateText() + "\n";
    text += "records-waiting=" + std::to_string(m_pending.size()) + "\n";
    for (const std::string& action : m_actions) text += "action=" + action + "\n";
    if (text == m_stateWritten) return;
    // Told once per change, not at every poll of a folder that stays unwritable.
    if (!ReplaceStateFile(m_options.runFolder, kStateFileName, text)) {
        journal::Log(journal::Warning, "cannot write the state file in " + m_options.runFolder);
    }
    m_stateWritten = text;
}

}  // namespace service
