#pragma once
// The service's decisions, without any input or output: from successive readings of the UPS and
// the moments they were taken, which records the event log gains and when the computer is to be
// protected. The caller reads the UPS, the policy and the clock, and carries the decisions out.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "service/EventMapping.h"
#include "service/ProtectionPolicy.h"
#include "service/UpsReading.h"

namespace service {

using TimePoint = std::chrono::system_clock::time_point;

enum class ProtectReason { MinutesOnBattery, RuntimeLeft, LowBattery };

struct Decision {
    std::vector<UpsChange> records;  // in the order they are to be appended
    std::optional<ProtectReason> protect;
};

class Protector {
public:
    // problemOpenInLog: the log's newest record is a problem start that an earlier run left.
    explicit Protector(bool problemOpenInLog);

    // Readings of a UPS that is not linked tell nothing and change nothing. The first linked
    // reading is the starting point: flags and results the UPS already shows are not news.
    Decision Observe(const UpsReading& reading, const ProtectionPolicy& policy, TimePoint now);

    // Since when the open problem runs on battery; none while no problem is open.
    std::optional<TimePoint> ProblemSince() const { return m_problemSince; }
    // The protection of the open problem was decided on; the next comes with a new problem.
    bool ProtectionIssued() const { return m_protectionIssued; }

private:
    void RecordNews(const UpsReading& last, const UpsReading& reading, Decision& decision) const;
    std::optional<ProtectReason> DueReason(const UpsReading& reading,
                                           const ProtectionPolicy& policy, TimePoint now) const;

    // An earlier run's problem not yet closed or taken over.
    bool m_problemOpenInLog;
    std::optional<UpsReading> m_last;
    std::optional<TimePoint> m_problemSince;
    // One protection per problem: the request stands until utility power returns.
    bool m_protectionIssued = false;
};

}  // namespace service
