#pragma once
// One minute of the UPS's readings gathered into the sample the power history keeps: minimum,
// maximum and mean of each value over the polls that had it. A value no poll had stays absent.

#include <cstdint>
#include <optional>

#include "records/PowerHistoryFormat.h"

namespace powerhistory {

struct PowerReading {
    std::optional<double> inputVoltage;
    std::optional<double> load;
    std::optional<double> charge;
    std::optional<double> runtime;
};

class PowerMinute {
public:
    void Add(const PowerReading& reading);
    bool Empty() const { return m_polls == 0; }
    PowerSample Finish(std::int64_t minuteStart) const;

private:
    struct Gathered {
        void Add(const std::optional<double>& value);
        std::optional<ValueRange> Range() const;

        double min = 0;
        double max = 0;
        double sum = 0;
        std::uint32_t count = 0;
    };

    Gathered m_inputVoltage, m_load, m_charge, m_runtime;
    std::uint32_t m_polls = 0;
};

}  // namespace powerhistory
