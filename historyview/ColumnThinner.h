#pragma once
// Thins the minutes of a time range to the pixel columns of a chart: each column keeps the
// lowest minimum and the highest maximum of the minutes that fall in it, so that a dip of one
// minute in a year still shows. A minute wider than a column (an hour across 700 pixels) fills
// every column it covers. Columns no minute reaches stay empty: the chart shows a gap.

#include <cstdint>
#include <vector>

#include "records/PowerHistoryFormat.h"

namespace historyview {

struct ColumnRange {
    bool present = false;
    float min = 0;
    float max = 0;

    bool operator==(const ColumnRange&) const = default;
};

class ColumnThinner {
public:
    // Columns over from <= t < to, in seconds.
    ColumnThinner(std::int64_t from, std::int64_t to, int columns);

    void Add(std::int64_t minuteStart, const powerhistory::ValueRange& range);
    const std::vector<ColumnRange>& Columns() const { return m_columns; }

private:
    int ColumnOf(std::int64_t time) const;

    std::int64_t m_from;
    std::int64_t m_to;
    std::vector<ColumnRange> m_columns;
};

}  // namespace historyview
