// vlnlog from outside: a real process on a real log, its registry in a private store.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/LocaleInfo.h"
#include "records/EventTimeArithmetic.h"
#include "records/PowerHistoryFile.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/Process.h"

namespace {

using testenv::ProcessResult;
using testenv::RunProcess;

// Each command is a process of its own, so what one leaves for the next passes through the files
// of env, which the tests also write and read directly to set up a log or check its bytes.
// GoogleTest builds a new fixture for each test, so no log or setting carries over from one to
// another.
class VlnlogTest : public ::testing::Test {
protected:
    // Takes args by value because the program's path is put in front of them; the caller's list
    // stays as it was, which the loops that print their arguments after the run rely on.
    ProcessResult Vlnlog(std::vector<std::string> args) {
        args.insert(args.begin(), VLN_VLNLOG);
        return RunProcess(args);
    }

    // Appends CODE at 2026-04-01 00:00:00 plus n seconds.
    void AppendNumbered(int n, const std::string& code = "999") {
        char at[32];
        // Splits n into a time of day: 819 gives 0 hours, 819 / 60 % 60 = 13 minutes and 39
        // seconds. n must stay below 86400, since the date is fixed and hour 24 is refused.
        std::snprintf(at, sizeof(at), "2026-04-01 %02d:%02d:%02d", n / 3600, n / 60 % 60, n % 60);
        const ProcessResult r = Vlnlog({"append", code, "--at", at});
        // A failed ASSERT leaves only this helper, not the test that called it, so a loop of
        // appends goes on after a failure.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // The newline at the end of the output gives no extra element, and empty output gives an empty
    // list, so line counts can be compared exactly.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    EventLogTestEnv env;
};

TEST_F(VlnlogTest, DefaultLimitKeeps819AppendsAndThe820thLeaves410) {
    // A record takes 20 bytes, so 819 of them make 16380.
    for (int n = 0; n < 819; ++n) AppendNumbered(n);
    EXPECT_EQ(env.ReadLogBytes().size(), 16380u);

    // One more would make 16400 bytes. The log is cut to its newest half instead, the new record
    // included: 410 records of 20 bytes are 8200.
    AppendNumbered(819);
    EXPECT_EQ(env.ReadLogBytes().size(), 8200u);
    const std::vector<std::string> dump = Lines(Vlnlog({"dump"}).out);
    ASSERT_EQ(dump.size(), 410u);
    // Numbering starts at 0, so records 410 to 819 remain. Record 410 was stamped 410 seconds
    // after midnight, which is 00:06:50.
    EXPECT_EQ(dump.front(), "2026-04-01 00:06:50 999");  // record 410
    EXPECT_EQ(dump.back(), "2026-04-01 00:13:39 999");   // record 819, the newest
}

TEST_F(VlnlogTest, FileOf41BytesDumpsAsTwoRecords) {
    std::vector<std::uint8_t> bytes;
    for (const EventLogRecord& r : {MakeRecord(2026, 4, 1, 8, 0, 0, EVT_PROBLEM_1),
                                    MakeRecord(2026, 4, 1, 8, 5, 0, EVT_END_1)}) {
        const auto e = r.Encode();
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    // Two records fill 40 bytes; this 41st is the start of a record that never got its other 19.
    // dump has to pass over it without an error or a third line.
    bytes.push_back(7);
    env.WriteLogBytes(bytes);
    const ProcessResult r = Vlnlog({"dump"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"2026-04-01 08:00:00 174 EVT_PROBLEM_1",
                                                      "2026-04-01 08:05:00 61455 EVT_END_1"}));
}

TEST_F(VlnlogTest, AppendTakesNamesDecimalOrHexAndDefaultsToNow) {
    env.system.env.Set("VELUNDER_FAKE_NOW", "2026-05-06T07:08:09");
    // The same code may be given in several forms: 0xF00F is 61455 and 0XAE, with a capital X, is
    // 174. 4294967295 is the largest 32-bit value; it has no name, so dump prints the number
    // alone.
    for (const char* code : {"EVT_SELFTEST_1", "61453", "0xF00F", "0XAE", "4294967295"}) {
        const ProcessResult r = Vlnlog({"append", code});
        EXPECT_EQ(r.exitCode, 0) << code << ": " << r.err;
    }
    // The option may come before the code, and 29 February is accepted because 2024 is a leap
    // year.
    const ProcessResult at = Vlnlog({"append", "--at", "2024-02-29 23:59:59", "176"});
    EXPECT_EQ(at.exitCode, 0) << at.err;
    // dump keeps the order of appending, not of time: the 2024 record was appended last and is
    // printed last.
    EXPECT_EQ(Lines(Vlnlog({"dump"}).out), (std::vector<std::string>{
                                               "2026-05-06 07:08:09 61452 EVT_SELFTEST_1",
                                               "2026-05-06 07:08:09 61453 EVT_PROBLEM_4",
                                               "2026-05-06 07:08:09 61455 EVT_END_1",
                                               "2026-05-06 07:08:09 174 EVT_PROBLEM_1",
                                               "2026-05-06 07:08:09 4294967295",
                                               "2024-02-29 23:59:59 176 EVT_NOTICE_2",
                                           }));
    // The day of week is stored too: 2026-05-06 was a Wednesday, 2024-02-29 a Thursday.
    EXPECT_EQ(env.ReadLog().front().time.dayOfWeek, 3);
    // Days count from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(env.ReadLog().back().time.dayOfWeek, 4);
}

TEST_F(VlnlogTest, StatsGivesEveryFigureByName) {
    env.system.env.Set("VELUNDER_FAKE_NOW", "2026-06-30T12:00:00");
    env.SetTestUsage(1);
    // The expected 98700 seconds for kind 3 are 98400 for the outage of 27 h 20 min plus 300, so
    // the one cut short by the self-test counts 300 seconds, not its full 2400. The outage still
    // running adds to count.2 but gives no seconds. duration.3 shows only the two largest units:
    // 98700 seconds are 1 day, 3 hours and 25 minutes, and the minutes are dropped. The log holds
    // two EVT_NOTICE records, January's among them, and the figure expected is 2.
    env.WriteLog({
        MakeRecord(2026, 1, 5, 10, 0, 0, EVT_NOTICE_1),   // outside every period
        MakeRecord(2026, 6, 10, 9, 0, 0, EVT_PROBLEM_1),  // 90 s to its end
        MakeRecord(2026, 6, 10, 9, 1, 30, EVT_END_2),
        MakeRecord(2026, 6, 20, 18, 0, 0, EVT_PROBLEM_3),  // cut short after 40 minutes
        MakeRecord(2026, 6, 20, 18, 40, 0, EVT_SELFTEST_0),
        MakeRecord(2026, 6, 25, 6, 0, 0, EVT_PROBLEM_3),  // 1 day 3 h 20 min
        MakeRecord(2026, 6, 26, 9, 20, 0, EVT_NOTICE_3),
        MakeRecord(2026, 6, 28, 7, 30, 0, EVT_PROBLEM_2),  // still running
    });
    const ProcessResult r = Vlnlog({"stats"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only the time of this record is used, hence the code 0. The expected date and time go
    // through the platform's own formatting, so the test does not fix one locale's spelling.
    const EventTime last = MakeRecord(2026, 6, 28, 7, 30, 0, 0).time;
    const EventTime selfTest = MakeRecord(2026, 6, 20, 18, 40, 0, 0).time;
    EXPECT_EQ(Lines(r.out),
              (std::vector<std::string>{
                  "count.1: 1",
                  "count.2: 1",
                  "count.3: 2",
                  "count.4: 0",
                  "count.total: 4",
                  "seconds.1: 90",
                  "seconds.2: 0",
                  "seconds.3: 98700",
                  "seconds.4: 0",
                  "seconds.total: 98790",
                  "duration.1: 1 minute and 30 seconds",
                  "duration.2: None",
                  "duration.3: 1 day  and 3 hours",
                  "duration.4: None",
                  "duration.total: 1 day  and 3 hours",
                  "last.kind: 2",
                  "last.date: " + platform::LocaleInfo::FormatShortDate(ToDateTime(last)),
                  "last.time: " + platform::LocaleInfo::FormatTime(ToDateTime(last)),
                  "notices: 2",
                  "selftest.flag: 0",
                  "selftest.date: " + platform::LocaleInfo::FormatShortDate(ToDateTime(selfTest)),
              }));
}

TEST_F(VlnlogTest, StatsPeriodChoosesTheDaysCounted) {
    env.system.env.Set("VELUNDER_FAKE_NOW", "2026-06-30T12:00:00");
    // The ages are chosen to tell the periods apart: 0 leaves out the record of 10 days back, 1
    // and 2 take it in but not the one of 121 days, and 3 counts all three. The records are
    // deliberately comparable in kind, so count.4 alone gives the answer.
    env.WriteLog({MakeRecord(2026, 6, 20, 12, 0, 0, EVT_PROBLEM_4),    // 10 days back
                  MakeRecord(2026, 3, 1, 12, 0, 0, EVT_PROBLEM_4),     // 121 days back
                  MakeRecord(2026, 6, 29, 12, 0, 0, EVT_PROBLEM_4)});  // 1 day back
    for (const auto& [period, count] : std::vector<std::pair<std::string, std::string>>{
             {"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "3"}}) {
        const ProcessResult r = Vlnlog({"stats", "--period", period});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The figures are printed in a fixed order, so index 3 is count.4, after the counts of
        // kinds 1 to 3.
        EXPECT_EQ(Lines(r.out)[3], "count.4: " + count) << "period " << period;
    }
    EXPECT_EQ(Lines(Vlnlog({"stats"}).out)[3], "count.4: 2") << "period 1 by default";
    // No self-test was logged, so the last line has words in place of a date.
    EXPECT_EQ(Lines(Vlnlog({"stats"}).out).back(), "selftest.date: Not available");
}

// The words are the resource bundle's beside the program; without it the figures stay.
TEST_F(VlnlogTest, StatsWithoutTheResourceBundleWarnsAndStillGivesTheFigures) {
    env.system.env.Set("VELUNDER_FAKE_NOW", "2026-06-30T12:00:00");
    // Points the program at the test's temporary folder, where it finds no bundle.
    env.system.env.Set("VELUNDER_RESOURCE_PATH", env.system.dir.Path().string());
    env.WriteLog({MakeRecord(2026, 6, 10, 9, 0, 0, EVT_PROBLEM_1),
                  MakeRecord(2026, 6, 10, 9, 1, 30, EVT_END_2)});
    const ProcessResult r = Vlnlog({"stats"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "vlnlog: Unable to load resource dll. Please reinstall Velunder\n");
    const std::vector<std::string> lines = Lines(r.out);
    // Checked before indexing: five counts, five sums of seconds, five durations and six single
    // figures make 21 lines, the same as with the bundle.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "count.1: 1");
    EXPECT_EQ(lines[10], "duration.1: 1  30 ");  // "%ld %s%s %ld %s" with empty words
    // "None" is one of the bundle's words too, so a duration of zero has nothing left after its
    // name. The same goes for "Not available" in the last line.
    EXPECT_EQ(lines[11], "duration.2: ");
    EXPECT_EQ(lines.back(), "selftest.date: ");
}

TEST_F(VlnlogTest, BadInputIsRefusedAndLeavesTheLogUnchanged) {
    // Gives the log something to lose; on an empty one, a refused "clear now" that deleted anyway
    // could go unnoticed.
    AppendNumbered(0);
    const std::vector<std::uint8_t> before = env.ReadLogBytes();
    // Most entries break one rule next to a form that is accepted: 4294967296 is one above the
    // largest code, 2026-02-30 is no real day, hour 24 is out of range, and --at wants a space
    // where history wants a T and a closing Z.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"append"},
        {"append", "abc"},
        {"append", "-1"},
        {"append", "0x"},
        {"append", "4294967296"},
        {"append", "174", "175"},
        {"append", "174", "--at"},
        {"append", "174", "--at", "2026-02-30 00:00:00"},
        {"append", "174", "--at", "2026-01-01T00:00:00"},
        {"append", "174", "--at", "2026-01-01 24:00:00"},
        {"append", "174", "--at", "2026-01-01 00:00:00", "--at", "2026-01-02 00:00:00"},
        {"stats", "--period", "4"},
        {"stats", "--period", "-1"},
        {"stats", "--period"},
        {"stats", "--period", "1x"},
        {"stats", "extra"},
        {"dump", "extra"},
        {"clear", "now"},
        {"history"},
        {"history", "2026-01-01T00:00:00Z", "2026-01-02T00:00:00Z"},
        {"history", "--csv", "2026-01-01T00:00:00Z"},
        {"history", "--csv", "2026-01-01 00:00:00", "2026-01-02T00:00:00Z"},
        {"history", "--csv", "2026-02-30T00:00:00Z", "2026-03-02T00:00:00Z"},
        {"history", "--csv", "2026-01-01T24:00:00Z", "2026-01-02T00:00:00Z"},
        {"history", "--csv", "2026-01-01T00:00:00", "2026-01-02T00:00:00Z"},
        {"history", "--csv", "2026-01-01T00:00:00Z", "2026-01-02T00:00:00Zx"},
    };
    for (const std::vector<std::string>& args : cases) {
        const ProcessResult r = Vlnlog(args);
        std::string shown;
        for (const std::string& a : args) shown += " " + a;
        // 2 is for a command line that cannot be accepted; a well-formed command that fails at its
        // work gives 1, as the tests below expect.
        EXPECT_EQ(r.exitCode, 2) << "vlnlog" << shown;
        // With a start position of 0, rfind can match only at the very beginning, so this checks
        // the prefix.
        EXPECT_EQ(r.err.rfind("vlnlog: ", 0), 0u) << "vlnlog" << shown << ": " << r.err;
        EXPECT_EQ(env.ReadLogBytes(), before) << "vlnlog" << shown;
    }
}

// The minutes of a range, oldest first, in UTC whatever the local zone; absent values as empty
// fields. No history at all is an error, not an empty table.
TEST_F(VlnlogTest, HistoryExportsTheMinutesOfARangeAsCsv) {
    env.system.env.Set("TZ", "America/New_York");
    // Has to run before any sample is stored, since it checks the answer when there is no history.
    EXPECT_EQ(Vlnlog({"history", "--csv", "2026-01-01T00:00:00Z", "2026-01-02T00:00:00Z"}).exitCode,
              1);
    auto writer = powerhistory::OpenRootHistoryWriter(10);
    // The writer is dereferenced below, so the test cannot go on without one.
    ASSERT_TRUE(writer);
    const std::int64_t midnight = 1'767'225'600;  // 2026-01-01T00:00:00Z
    // One minute before the range, two inside it and one exactly at its end. Only the middle two
    // are expected, so the start is included and the end is not.
    for (std::int64_t minute : {midnight - 60, midnight, midnight + 60, midnight + 120}) {
        powerhistory::PowerSample sample;
        sample.minuteStart = minute;
        sample.polls = 12;
        // These fractions are exact in binary, so they print as written, without rounding digits.
        // Load and runtime are left unset to get the empty fields.
        sample.inputVoltage = powerhistory::ValueRange{118, 121.5f, 119.25f};
        sample.charge = powerhistory::ValueRange{100, 100, 100};
        ASSERT_TRUE(writer->Append(sample, 97, 127));
    }
    const ProcessResult r =
        Vlnlog({"history", "--csv", "2026-01-01T00:00:00Z", "2026-01-01T00:02:00Z"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "time_utc,polls,voltage_min,voltage_max,voltage_mean,load_min,"
                                "load_max,load_mean,charge_min,charge_max,charge_mean,runtime_min,"
                                "runtime_max,runtime_mean",
                                "2026-01-01T00:00:00Z,12,118,121.5,119.25,,,,100,100,100,,,",
                                "2026-01-01T00:01:00Z,12,118,121.5,119.25,,,,100,100,100,,,",
                            }));
}

TEST_F(VlnlogTest, UnreadableLocationFailsEveryCommandWithAClearError) {
    env.DeleteMachineValue(settings::kEventloggingKey, settings::kImagePath);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"append", "174"}, {"dump"}, {"stats"}, {"clear"}}) {
        const ProcessResult r = Vlnlog(args);
        // Root's writer keeps to its own log and needs no ImagePath.
        if ((args[0] == "append" || args[0] == "clear") && ::geteuid() == 0) {
            // Even for root, dump and stats read the log that ImagePath names, so those two fall
            // through to the failure checks.
            EXPECT_EQ(r.exitCode, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_NE(r.err.find("ImagePath"), std::string::npos) << r.err;
        // A failed dump or stats must not look like an empty log, so nothing may reach standard
        // output.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(VlnlogTest, ClearDeletesTheLogAndAMissingLogIsEmpty) {
    AppendNumbered(0);
    EXPECT_EQ(Vlnlog({"clear"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(env.LogPath()));
    // Clearing again succeeds: a log that is already gone is the wanted state, not an error.
    EXPECT_EQ(Vlnlog({"clear"}).exitCode, 0);
    const ProcessResult dump = Vlnlog({"dump"});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_TRUE(dump.out.empty());
    const ProcessResult stats = Vlnlog({"stats"});
    EXPECT_EQ(stats.exitCode, 0);
    // stats prints its full list even without a log; index 4 is the total after the four kinds.
    EXPECT_EQ(Lines(stats.out)[4], "count.total: 0");
}

}  // namespace
