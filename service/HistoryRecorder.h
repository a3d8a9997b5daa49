#pragma once
// The service's side of the power history: every poll's reading goes into the minute it was
// taken in, and a minute is written once the first reading of a later minute arrives. Minutes
// in which the UPS could not be read are left out: a gap in the history, not zeros.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "records/PowerHistoryWriter.h"
#include "records/PowerMinute.h"
#include "service/Protector.h"
#include "service/UpsReading.h"

namespace service {

class HistoryRecorder {
public:
    using WriterOpener = std::function<std::unique_ptr<PowerHistoryWriter>()>;
    // The history is opened at the first minute to write, and again after a failed write.
    explicit HistoryRecorder(WriterOpener open);
    HistoryRecorder();  // root's history file

    // False when a finished minute could not be written.
    bool Record(const UpsReading& reading, TimePoint at);

private:
    bool WriteMinute();

    WriterOpener m_open;
    std::unique_ptr<PowerHistoryWriter> m_writer;
    std::optional<std::int64_t> m_minuteStart;
    powerhistory::PowerMinute m_minute;
    std::optional<double> m_lowTransfer;
    std::optional<double> m_highTransfer;
};

}  // namespace service
