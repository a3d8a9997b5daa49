/*
 * Checks the 20-byte form of a log record, the comparison of two times and the mapping between
 * event codes and their names. Encoding is compared with a literal byte array and then decoded
 * again, so an error made the same way in both directions still shows. The time cases fix which
 * fields take part in the comparison and in what order.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "records/EventLogRecord.h"
#include "tests/records/EventLogTestEnv.h"

namespace {

TEST(EventLogRecord, EncodesEveryFieldLittleEndianInFileOrder) {
    EventLogRecord r;
    // The third value is the day of the week, ahead of the day. All values differ, so swapped
    // fields change the bytes; the year 0x07EA goes out as EA 07.
    r.time = {0x07EA, 0x000C, 0x0003, 0x001F, 0x0017, 0x003B, 0x003A, 0x03E7};
    r.code = 0x0102F00D;
    const std::array<std::uint8_t, 20> expected = {
        0xEA, 0x07, 0x0C, 0x00, 0x03, 0x00, 0x1F, 0x00, 0x17, 0x00,
        0x3B, 0x00, 0x3A, 0x00, 0xE7, 0x03, 0x0D, 0xF0, 0x02, 0x01,
    };
    EXPECT_EQ(r.Encode(), expected);

    const EventLogRecord back = EventLogRecord::Decode(expected.data());
    EXPECT_EQ(back.Encode(), expected);
    EXPECT_EQ(back.time.year, 2026);
    EXPECT_EQ(back.time.milliseconds, 999);
    EXPECT_EQ(back.code, 0x0102F00Du);
}

TEST(EventLogRecord, IsAtOrAfterComparesToTheSecondFieldByField) {
    const EventTime ref = MakeTime(2026, 5, 10, 12, 30, 30);
    struct Case {
        const char* what;
        EventTime time;
        bool expected;
    };
    // Differs from the reference only in fields the comparison has to skip.
    EventTime sameSecondOtherMillis = ref;
    sameSecondOtherMillis.milliseconds = 0;
    sameSecondOtherMillis.dayOfWeek = 6;
    EventTime refWithMillis = ref;
    refWithMillis.milliseconds = 999;
    const std::vector<Case> cases = {
        {"equal", ref, true},
        {"one second earlier", MakeTime(2026, 5, 10, 12, 30, 29), false},
        {"one second later", MakeTime(2026, 5, 10, 12, 30, 31), true},
        {"earlier month beats later day", MakeTime(2026, 4, 30, 23, 59, 59), false},
        {"later year beats earlier month", MakeTime(2027, 1, 1, 0, 0, 0), true},
        {"earlier hour beats later minute", MakeTime(2026, 5, 10, 11, 59, 59), false},
        {"milliseconds and day of week ignored", sameSecondOtherMillis, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAtOrAfter(c.time, ref), c.expected) << c.what;
    }
    EXPECT_TRUE(IsAtOrAfter(ref, refWithMillis)) << "reference milliseconds ignored";
    EXPECT_TRUE(IsAtOrAfter(MakeTime(0, 0, 0, 0, 0, 0), EventTime{})) << "all-zero start";
    // Read as a signed 16-bit number, 65535 would be -1 and sort before 2026.
    EXPECT_TRUE(IsAtOrAfter(MakeTime(65535, 1, 1, 0, 0, 0), MakeTime(2026, 1, 1, 0, 0, 0)))
        << "fields compare unsigned";
}

TEST(EventLogRecord, CodeNamesRoundTrip) {
    for (const std::uint32_t code :
         {EVT_PROBLEM_1, EVT_PROBLEM_2, EVT_PROBLEM_3, EVT_PROBLEM_4, EVT_NOTICE_1, EVT_NOTICE_2,
          EVT_NOTICE_3, EVT_END_1, EVT_END_2, EVT_END_3, EVT_SELFTEST_0, EVT_SELFTEST_1}) {
        ASSERT_FALSE(EventCodeName(code).empty()) << code;
        EXPECT_EQ(EventCodeFromName(EventCodeName(code)), code);
    }
    EXPECT_EQ(EventCodeName(61453), "EVT_PROBLEM_4");
    // An unknown code gives an empty name, while an unknown name gives no value.
    EXPECT_TRUE(EventCodeName(999).empty());
    EXPECT_FALSE(EventCodeFromName("EVT_PROBLEM_5").has_value());
}

}  // namespace
