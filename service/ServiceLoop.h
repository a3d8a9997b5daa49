#pragma once
// The service at work: at each poll it reads the UPS and the stored policy afresh, lets the
// protector decide, appends the records and carries out (or, in a dry run, only records) the
// protection. Records the log does not take at once wait in order and are tried again at every
// poll, so that none is lost while another program holds the log.

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "devgate/Backend.h"
#include "records/EventLogRecord.h"
#include "service/AlarmQuietHours.h"
#include "service/HistoryRecorder.h"
#include "service/ProtectionActor.h"
#include "service/ProtectionState.h"
#include "service/Protector.h"
#include "service/ServiceHive.h"
#include "service/UpsmonPart.h"

namespace service {

struct ServiceOptions {
    bool dryRun = false;
    std::string runFolder;
};

class ServiceLoop {
public:
    // problemOpenInLog: what the log said when the service started.
    ServiceLoop(std::unique_ptr<devgate::Backend> backend, ServiceOptions options,
                bool problemOpenInLog);

    // One poll; returns the pause before the next: short on battery, when every second counts.
    std::chrono::seconds Poll();

    // Joins NUT's shutdown protocol for a UPS served by upsd, unless NUT's own upsmon protects
    // this computer from it.
    void JoinNut(const devgate::NutSettings& settings, NutRole role);

    static constexpr std::chrono::seconds kPollOnBattery{1};
    static constexpr std::chrono::seconds kPollOnUtility{5};
    static constexpr const char* kStateFileName = "qel-ups-service.state";

private:
    void Observe(const devgate::DeviceState& state, const ProtectionPolicy& policy);
    void Append(UpsChange change, TimePoint at);
    void AppendPending();
    void WriteState(const ProtectionPolicy& policy);
    void PublishValues(const devgate::DeviceState& state);
    // The actor's protection, after NUT's part (FSD for the others, a secondary's logout).
    void StartProtection(ProtectReason reason, const ProtectionPolicy& policy, TimePoint at);
    // At each poll: a secondary logs in again once no protection stands any more.
    void FollowNut();
    void RecordHistory();

    std::unique_ptr<devgate::Backend> m_backend;
    ServiceOptions m_options;
    Protector m_protector;
    UpsReading m_reading;
    std::deque<EventLogRecord> m_pending;
    std::optional<TimePoint> m_pendingSince;
    bool m_pendingReported = false;
    // What the service did (or in a dry run would have done) in this run, oldest first.
    std::vector<std::string> m_actions;
    std::string m_stateWritten;
    ServiceHive m_hive;
    bool m_hiveFailed = false;
    HistoryRecorder m_history;
    bool m_historyFailed = false;
    ProtectionActor m_actor;
    AlarmQuietHours m_quietHours;
    LastProblem m_lastProblem;
    std::unique_ptr<UpsmonPart> m_nut;
    // The UPS's FSD started this protection: the policy falling due meanwhile adds none.
    bool m_fsdProtection = false;
    bool m_wasUnderway = false;
};

}  // namespace service
