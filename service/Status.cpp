/*
 * Answers a one-shot status query without talking to a running service. PrintStatus reads the
 * policy, the event log's state and the UPS for itself and writes each line as soon as it is
 * known, so a backend that names no UPS still leaves the first three lines printed. The reading
 * then goes to WouldDo, unless NUT's upsmon already protects the computer.
 */
#include "service/Status.h"

#include "core/SettingsKeys.h"
#include "devgate/BackendFactory.h"
#include "devgate/NutSettings.h"
#include "platform/Clock.h"
#include "platform/ServiceManager.h"
#include "records/EventLogStore.h"
#include "service/NutRole.h"
#include "service/PolicyStore.h"
#include "service/Protector.h"
#include "service/UpsmonBeside.h"
#include "service/Wording.h"

namespace service {

std::string WouldDo(const UpsReading& reading, const ProtectionPolicy& policy) {
    // This test comes first because an unlinked reading has onBattery false by default and would
    // otherwise be reported as utility power.
    if (!reading.linked) return "nothing: no UPS";
    if (!reading.onBattery) return "nothing: utility power";
    if (reading.selfTestRunning) return "nothing: the UPS tests its battery";
    // How long the UPS has been on battery is the running service's to know; what is due at the
    // first moment on battery is due now whatever that time.
    Protector protector(true);
    // A new protector sees a single reading, so a decision here comes from the reading itself,
    // such as a low battery. Without one, the answer falls back to the policy's own condition.
    const Decision decision = protector.Observe(reading, policy, platform::Clock::Now());
    if (decision.protect) return "protect now (" + Describe(*decision.protect, policy) + ")";
    return "protect " + Describe(policy);
}

int PrintStatus(const std::string& pidFile, std::ostream& out) {
    out << "service: "
        << (platform::SystemServiceManager::IsPidFileLocked(pidFile) ? "running" : "not running")
        << "\n";
    const ProtectionPolicy policy = ReadProtectionPolicy();
    out << "policy: protect " << Describe(policy) << "\n";
    out << "event log: "
        << (EventLogStore(settings::kEventloggingKey).IsProblemOpen() ? "a problem is open"
                                                                      : "no problem open")
        << "\n";

    ErrCode error = RESULT_OK;
    const auto backend = devgate::MakeBackend(&error);
    if (!backend) {
        out << "ups: the configured backend names no UPS (" << error << ")\n";
        return 1;
    }
    // From here on the result is 0, even when the reading says the UPS is not linked; only a
    // missing backend gives 1.
    const UpsReading reading = ReadingOf(backend->Refresh());
    out << "ups: " << (reading.linked ? "linked" : "not linked") << "\n";
    if (reading.linked) {
        out << "power: " << (reading.onBattery ? "battery" : "utility")
            << (reading.selfTestRunning ? " (self-test running)" : "")
            << (reading.lowBattery ? ", low battery" : "") << "\n";
        if (reading.runtimeSeconds) out << "runtime left: " << *reading.runtimeSeconds << " s\n";
        // A self-test also runs on battery, so it is kept from being named as a power problem.
        if (reading.onBattery && !reading.selfTestRunning) {
            out << "problem kind: " << EventCodeName(CodeOf(ProblemOf(reading))) << "\n";
        }
    }
    bool besideUpsmon = false;
    if (devgate::BackendName() == "nut") {
        if (const auto nut = devgate::NutSettingsFromEnvironment()) {
            const std::string ups = UpsNameAt(nut->target);
            // An empty name means upsd could not tell which UPS is meant. The check is then
            // skipped and the report says what the service itself would do.
            besideUpsmon = !ups.empty() && UpsmonProtectsBeside(nut->target, ups);
            out << "nut role: " << NutRoleName(NutRoleFor(nut->target)) << "\n";
        }
    }
    if (besideUpsmon) {
        out << "protection: left to NUT's upsmon on this computer (the event log and the UPS's "
               "values are still written)\n";
    }
    out << "would do now: "
        << (besideUpsmon ? "nothing: NUT's upsmon protects this computer"
                         : WouldDo(reading, policy))
        << "\n";
    return 0;
}

}  // namespace service
