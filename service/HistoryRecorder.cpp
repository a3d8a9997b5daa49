/*
 * Gathers readings into the current minute and appends that minute to the history when a reading
 * from a different one arrives. The writer is opened lazily and dropped after a failed append.
 */
#include "service/HistoryRecorder.h"

#include "records/PowerHistoryFile.h"

namespace service {
namespace {

// Rounds down to the whole minute, in seconds: 125 gives 120.
std::int64_t MinuteStartOf(TimePoint at) {
    return std::chrono::floor<std::chrono::minutes>(at).time_since_epoch() /
           std::chrono::seconds(1);
}

std::optional<float> AsFloat(const std::optional<double>& value) {
    return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
}

}  // namespace

HistoryRecorder::HistoryRecorder(WriterOpener open) : m_open(std::move(open)) {}

HistoryRecorder::HistoryRecorder()
    : HistoryRecorder([] { return powerhistory::OpenRootHistoryWriter(); }) {}

bool HistoryRecorder::Record(const UpsReading& reading, TimePoint at) {
    const std::int64_t minuteStart = MinuteStartOf(at);
    bool written = true;
    // An unlinked reading also closes the previous minute. A minute that fails to be written is
    // dropped, not retried, because m_minute is cleared either way.
    if (m_minuteStart && *m_minuteStart != minuteStart) {
        if (!m_minute.Empty()) written = WriteMinute();
        m_minute = {};
    }
    m_minuteStart = minuteStart;
    if (!reading.linked) return written;
    m_minute.Add(
        {reading.inputVoltage, reading.load, reading.batteryCharge, reading.runtimeSeconds});
    // A reading without transfer points keeps the last known ones.
    if (reading.lowTransfer) m_lowTransfer = reading.lowTransfer;
    if (reading.highTransfer) m_highTransfer = reading.highTransfer;
    return written;
}

// Needs m_minuteStart set, which Record ensures.
bool HistoryRecorder::WriteMinute() {
    if (!m_writer) m_writer = m_open();
    if (!m_writer) return false;
    const bool written = m_writer->Append(m_minute.Finish(*m_minuteStart), AsFloat(m_lowTransfer),
                                          AsFloat(m_highTransfer));
    // A file that failed once is opened afresh for the next minute.
    if (!written) m_writer.reset();
    return written;
}

}  // namespace service
