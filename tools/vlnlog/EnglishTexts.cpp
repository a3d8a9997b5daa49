/*
 * Keeps one fixed table that pairs the text keys of the power statistics with plain English words.
 */
#include "tools/vlnlog/EnglishTexts.h"

#include "records/PowerEventStats.h"

const TextTable& EnglishTexts() {
    using namespace stats_text;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const TextTable texts({
        {kDay, "day"},
        {kDays, "days"},
        {kHour, "hour"},
        {kHours, "hours"},
        {kMinute, "minute"},
        {kMinutes, "minutes"},
        {kSecond, "second"},
        {kSeconds, "seconds"},
        {kSeparator, ","},
        {kNoDuration, "None"},
        {kSelfTestsNotInUse, "Self-tests are not in use"},
        {kNoSelfTest, "No self-test"},
        {kSelfTestPassed, "Passed"},
        {kSelfTestFailed, "Failed"},
        {kNeverSelfTested, "Never"},
    });
    return texts;
}
