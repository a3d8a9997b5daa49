/*
 * Merges minute ranges into a fixed row of columns with integer arithmetic; each Add only widens
 * what is there, so the order of the calls does not matter.
 */
#include "historyview/ColumnThinner.h"

#include <algorithm>

namespace historyview {

namespace {
constexpr std::int64_t kMinute = 60;
}

// An end at or before the start becomes from + 1, so that ColumnOf never divides by zero. A
// negative count gives no columns, and Add then does nothing.
ColumnThinner::ColumnThinner(std::int64_t from, std::int64_t to, int columns)
    : m_from(from),
      m_to(std::max(to, from + 1)),
      m_columns(static_cast<std::size_t>(std::max(columns, 0))) {}

int ColumnThinner::ColumnOf(std::int64_t time) const {
    // 128-bit free: spans of years in seconds times a few thousand columns fit in 64 bits.
    return static_cast<int>((time - m_from) * static_cast<std::int64_t>(m_columns.size()) /
                            (m_to - m_from));
}

void ColumnThinner::Add(std::int64_t minuteStart, const powerhistory::ValueRange& range) {
    if (m_columns.empty() || minuteStart + kMinute <= m_from || minuteStart >= m_to) return;
    const int last = static_cast<int>(m_columns.size()) - 1;
    const int first = std::max(0, ColumnOf(std::max(minuteStart, m_from)));
    // The minute's last second picks the last column. With 3600 s over 700 columns the first
    // minute ends in column 59 * 700 / 3600 = 11 and the next starts in 60 * 700 / 3600 = 11, so
    // both widen column 11.
    const int end = std::min(last, ColumnOf(std::min(minuteStart + kMinute, m_to) - 1));
    for (int c = first; c <= end; ++c) {
        ColumnRange& column = m_columns[static_cast<std::size_t>(c)];
        column.min = column.present ? std::min(column.min, range.min) : range.min;
        column.max = column.present ? std::max(column.max, range.max) : range.max;
        column.present = true;
    }
}

}  // namespace historyview
