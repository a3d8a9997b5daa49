#include "records/EventLogFigures.h"

#include "platform/LittleEndian.h"
#include "records/EventTimeArithmetic.h"
#include "records/KnownCodes.h"

namespace {

// A problem cut short by a self-test or another problem counts the gap up to it when the gap is
// at most this long; a longer gap, or any span that runs backwards, counts a flat five minutes.
constexpr std::int64_t kLongestCountedGap = 30 * 60;
constexpr std::int64_t kFlatSpan = 5 * 60;

}  // namespace

EventLogFigures::EventLogFigures(const EventTime& start)
    : EventCounts(start),
      m_startDate(DateKey(start)),
      m_startClock(ClockKey(start)),
      m_cachedDays(DaysSinceEpoch(EventTime{})) {}

// The fields are read straight from the stored bytes, and only those a figure needs: the whole
// log passes through here.
void EventLogFigures::Add(const std::uint8_t* bytes, std::size_t count) {
    using little_endian::U16;
    using little_endian::U32;
    // Only the newest record of each code in the batch needs keeping; positions are cheaper to
    // note than records to copy.
    std::array<const std::uint8_t*, kKnownCodes> newest{};
    for (const std::uint8_t* record = bytes; record != bytes + count * EventLogRecord::kSize;
         record += EventLogRecord::kSize) {
        const int found = known_codes::IndexOf(U32(record + 16));
        if (found < 0) continue;  // other codes take part in no figure
        const auto index = static_cast<std::size_t>(found);
        const std::uint64_t date = std::uint64_t{U16(record)} << 32 |
                                   std::uint64_t{U16(record + 2)} << 16 | U16(record + 6);
        const bool inPeriod = date != m_startDate ? date > m_startDate
                                                  : (std::uint64_t{U16(record + 8)} << 32 |
                                                     std::uint64_t{U16(record + 10)} << 16 |
                                                     U16(record + 12)) >= m_startClock;
        // A branch, not a choice of array: logs are in time order, so it is nearly always
        // predicted, and the count does not wait for the comparison.
        if (inPeriod) {
            ++m_counts[index];
        } else {
            ++m_countsBefore[index];
        }
        newest[index] = record;

        // Every problem start also cuts short the problem before it, so at most one is open
        // at a time and each known record settles it.
        const bool opens = index < kKinds && inPeriod;
        if (!m_problemOpen && !opens) continue;
        const std::int64_t at = SecondsOf(record, date);
        if (m_problemOpen) {
            const std::int64_t span = at - m_openSince;
            const bool ends =
                index >= known_codes::kFirstNotice && index < known_codes::kFirstSelfTest;
            const bool counted = span >= 0 && (ends || span <= kLongestCountedGap);
            m_problemSeconds[m_openKind] += counted ? span : kFlatSpan;
        }
        m_problemOpen = opens;
        m_openKind = index;
        m_openSince = at;
    }
    for (std::size_t index = 0; index < kKnownCodes; ++index) {
        if (newest[index]) m_latest[index] = EventLogRecord::Decode(newest[index]);
    }
}

std::int64_t EventLogFigures::SecondsOf(const std::uint8_t* record, std::uint64_t date) {
    using little_endian::U16;
    if (date != m_cachedDate) {
        m_cachedDate = date;
        m_cachedDays = DaysSinceEpoch(EventLogRecord::Decode(record).time);
    }
    return m_cachedDays * 86400 + std::int64_t{U16(record + 8)} * 3600 +
           std::int64_t{U16(record + 10)} * 60 + U16(record + 12);
}

std::int64_t EventLogFigures::ProblemSeconds(int kind) const {
    if (kind < 1 || kind > static_cast<int>(kKinds)) return 0;
    return m_problemSeconds[static_cast<std::size_t>(kind - 1)];
}

EventCounts EventLogFigures::WholeLog() const {
    std::array<int, kKnownCodes> counts{};
    for (std::size_t i = 0; i < kKnownCodes; ++i) counts[i] = m_counts[i] + m_countsBefore[i];
    return EventCounts(EventTime{}, counts, m_latest);
}
