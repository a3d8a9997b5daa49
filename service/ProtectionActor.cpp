#include "service/ProtectionActor.h"

#include "devgate/NutSettings.h"
#include "devgate/NutTargetTrust.h"
#include "platform/PowerInfo.h"
#include "platform/SysRoot.h"
#include "platform/linux/LogindPower.h"
#include "platform/linux/SysFile.h"
#include "service/Journal.h"
#include "service/PowerDownFlag.h"
#include "service/SleptTime.h"
#include "service/UpsOffDelay.h"
#include "service/Wording.h"

namespace service {

namespace {

// NUT's names: the delay before the UPS turns its output off, the command that turns it off
// after that delay and back on when utility power returns, and the one that calls it off.
constexpr const char* kShutdownDelay = "ups.delay.shutdown";
constexpr const char* kShutdownReturn = "shutdown.return";
constexpr const char* kShutdownStop = "shutdown.stop";
// upsd on this computer answers in milliseconds; the hibernation waits no longer than this.
constexpr std::chrono::seconds kUpsWriteWait{5};

// Only the computer whose upsd serves the UPS turns it off: the others that watch the same UPS
// through the network go down on their own and leave the UPS to it.
bool UpsdServesUpsHere() {
    if (devgate::BackendName() != "nut") return false;
    const auto settings = devgate::NutSettingsFromEnvironment();
    return settings && devgate::IsLoopbackHost(settings->target.host);
}

bool LogindCanHibernate() { return platform::AskLogindCanHibernate() == "yes"; }

}  // namespace

ProtectionActor::ProtectionActor(devgate::Backend& backend, bool dryRun, std::string runFolder,
                                 std::vector<std::string>& actions)
    : m_backend(backend),
      m_dryRun(dryRun),
      m_runFolder(std::move(runFolder)),
      m_actions(actions),
      m_upsdHere(UpsdServesUpsHere()) {
    powerdown::ForgetRequest(m_runFolder);
}

void ProtectionActor::Start(ProtectReason reason, const ProtectionPolicy& policy,
                            const UpsReading& reading, TimePoint at) {
    // Hibernating keeps the user's work; where the machine cannot, powering off still spares the
    // file systems the sudden end of the battery. A dry run asks too: asking changes nothing.
    const bool hibernate = LogindCanHibernate();
    const std::string why = " (" + Describe(reason, policy) + ")";
    if (hibernate) AskUpsToTurnOffLater(reading, at);
    if (m_dryRun) {
        const std::string action = (hibernate ? "hibernate" : "power off") + why;
        journal::Log(journal::Notice, "dry run: would " + action);
        Record(at, action + ": dry run, not done");
        if (!hibernate && m_upsdHere) Record(at, "NUT's power-down flag: dry run, not requested");
    } else if (hibernate && platform::logind::Hibernate()) {
        journal::Log(journal::Notice, "protecting the computer: hibernate" + why);
        Record(at, "hibernate" + why + ": requested");
        m_underway.Requested(ProtectAction::Hibernate, reason, at, SleptSinceBoot());
        m_refused = false;
    } else {
        PowerOff(reason, why, at);
    }
}

void ProtectionActor::PowerOff(ProtectReason reason, const std::string& why, TimePoint at) {
    // Recorded first: the stop step that makes the flag may run as soon as logind takes the
    // request.
    const bool flagRequested = m_upsdHere && powerdown::RecordRequest(m_runFolder);
    if (m_upsdHere && !flagRequested) {
        journal::Log(journal::Error, "cannot request NUT's power-down flag in " + m_runFolder +
                                         ": the UPS stays on after the computer is down");
    }
    if (platform::logind::PowerOff()) {
        journal::Log(journal::Notice, "protecting the computer: power off" + why);
        Record(at, "power off" + why + ": requested");
        if (flagRequested) Record(at, "NUT's power-down flag: requested");
        m_underway.Requested(ProtectAction::PowerOff, reason, at, SleptSinceBoot());
        m_refused = false;
        return;
    }
    if (flagRequested) powerdown::ForgetRequest(m_runFolder);
    journal::Log(journal::Critical, "cannot protect the computer" + why +
                                        ": logind refused to hibernate and to power off");
    Record(at, "power off" + why + ": refused");
    m_refused = true;
    // The computer runs on: the UPS asked to turn off before the hibernation must not.
    CallOffUpsTurningOff(at);
}

void ProtectionActor::Follow(const Protector& protector, const UpsReading& reading, TimePoint now) {
    if (!protector.ProblemSince()) {
        m_pendingAction.reset();
    } else if (!m_pendingAction) {
        m_pendingAction = LogindCanHibernate() ? ProtectAction::Hibernate : ProtectAction::PowerOff;
    }
    const auto reason = m_underway.Reason();
    // A UPS out of reach tells nothing about the utility: the hibernation is still followed.
    const bool onBattery = !reading.linked || reading.onBattery;
    switch (m_underway.Check(now, SleptSinceBoot(), onBattery)) {
        case ProtectionUnderway::Turn::None:
            break;
        case ProtectionUnderway::Turn::Resumed:
            journal::Log(journal::Notice, "the computer resumed: the protection is over");
            Record(now, "resumed");
            CallOffUpsTurningOff(now);
            break;
        case ProtectionUnderway::Turn::UtilityBack:
            journal::Log(journal::Notice,
                         "utility power returned before the computer hibernated: it stays on");
            CallOffUpsTurningOff(now);
            break;
        case ProtectionUnderway::Turn::HibernationMissed:
            journal::Log(journal::Critical,
                         "the computer did not hibernate: powering it off instead");
            PowerOff(*reason,
                     " (no hibernation " +
                         std::to_string(ProtectionUnderway::kHibernateDeadline.count()) +
                         " minutes after the request)",
                     now);
            break;
    }
}

ProtectAction ProtectionActor::PendingAction() const {
    return m_pendingAction.value_or(ProtectAction::PowerOff);
}

void ProtectionActor::AskUpsToTurnOffLater(const UpsReading& reading, TimePoint at) {
    if (!m_upsdHere) return;
    const auto meminfo = platform::ReadSysFile(platform::SysRoot() + "/proc/meminfo");
    const std::chrono::seconds delay =
        UpsOffDelay(meminfo ? MemoryInUse(*meminfo) : std::nullopt, reading.runtimeSeconds);
    const std::string what =
        "UPS output off after " + std::to_string(delay.count()) + " s, back with utility power";
    if (m_dryRun) {
        journal::Log(journal::Notice, "dry run: would ask for the " + what);
        Record(at, what + ": dry run, not done");
        return;
    }
    // The delay first: the UPS takes the command with the delay it holds when the command comes.
    // A UPS that does not let the delay be set keeps its own, and upsd's refusal is logged.
    m_backend.SetVariable(kShutdownDelay, std::to_string(delay.count()));
    m_backend.RunCommand(kShutdownReturn);
    m_upsOffAsked = true;
    // Sent before logind freezes this process for the image, or never: a UPS that hears of it
    // after the resume is told to stay on at once.
    if (!m_backend.WaitForWrites(kUpsWriteWait)) {
        journal::Log(journal::Warning, "upsd did not take the UPS's turn-off in time");
    }
    journal::Log(journal::Notice, "asked for the " + what);
    Record(at, what + ": requested");
}

// The computer runs on: a UPS that turned its output off now would cut it off.
void ProtectionActor::CallOffUpsTurningOff(TimePoint at) {
    if (!m_upsOffAsked) return;
    m_backend.RunCommand(kShutdownStop);
    m_upsOffAsked = false;
    journal::Log(journal::Notice, "asked the UPS to keep its output on");
    Record(at, "UPS output off: called off");
}

void ProtectionActor::Record(TimePoint at, const std::string& outcome) {
    m_actions.push_back(LocalTimeText(at) + " " + outcome);
}

}  // namespace service
