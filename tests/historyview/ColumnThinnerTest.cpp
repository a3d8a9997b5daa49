// Thinning minutes to pixel columns: every column keeps the extremes of the minutes in it, and
// none takes a minute that does not reach it.

#include <gtest/gtest.h>

#include <vector>

#include "historyview/ColumnThinner.h"

namespace {

using historyview::ColumnRange;
using historyview::ColumnThinner;

// Start is in seconds and a minute covers the 60 from there, its end excluded: one starting at 0
// is over at 60, so a range from 60 leaves it out.
struct Minute {
    std::int64_t start;
    float min;
    float max;
};

struct Case {
    const char* what;
    // The range includes from but not to, and is split evenly: 0 to 600 on 2 columns gives 300
    // seconds each, so the minute at 300 opens the second.
    std::int64_t from;
    std::int64_t to;
    int columns;
    std::vector<Minute> minutes;
    // One entry per column from left to right, with kEmpty holding the place of a column no minute
    // reaches.
    std::vector<ColumnRange> expected;
};

constexpr ColumnRange kEmpty{};
// The leading true marks a column as reached, which keeps a real reading of zero apart from
// kEmpty.
constexpr ColumnRange Range(float min, float max) { return {true, min, max}; }

TEST(ColumnThinnerTest, KeepsTheExtremesOfEachColumn) {
    const Case cases[] = {
        {"many minutes in one column: lowest minimum, highest maximum",
         0,
         600,
         2,
         {{0, 118, 121}, {60, 90, 119}, {120, 117, 126}, {300, 120, 121}},
         {Range(90, 126), Range(120, 121)}},
        {"a minute wider than a column fills every column it covers",
         0,
         120,
         4,
         {{60, 10, 20}},
         {kEmpty, kEmpty, Range(10, 20), Range(10, 20)}},
        {"columns no minute reaches stay empty",
         0,
         300,
         5,
         {{0, 1, 2}, {240, 3, 4}},
         {Range(1, 2), kEmpty, kEmpty, kEmpty, Range(3, 4)}},
        {"minutes that end before the range or start at its end are left out",
         60,
         240,
         3,
         {{-60, 0, 0}, {0, 5, 6}, {240, 7, 8}, {300, 9, 9}},
         {kEmpty, kEmpty, kEmpty}},
        {"a minute that starts before the range fills its first column",
         30,
         150,
         2,
         {{0, 5, 6}},
         {Range(5, 6), kEmpty}},
        {"a year of minutes on few columns: a one-minute dip still shows",
         0,
         365 * 86400,
         3,
         {{0, 120, 120}, {200 * 86400, 0, 120}, {364 * 86400, 121, 122}},
         {Range(120, 120), Range(0, 120), Range(121, 122)}},
    };
    for (const Case& c : cases) {
        // A fresh thinner per case keeps extremes from carrying over.
        ColumnThinner thinner(c.from, c.to, c.columns);
        // The third value is the midpoint; the expected ranges have no counterpart for it.
        for (const Minute& m : c.minutes) thinner.Add(m.start, {m.min, m.max, (m.min + m.max) / 2});
        EXPECT_EQ(thinner.Columns(), c.expected) << c.what;
    }
}

}  // namespace
