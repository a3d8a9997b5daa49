// The switch's answers to each word over a scripted power stand-in: what it prints, how it exits,
// what it asked the stand-in to do, and that the privilege is switched on first and off last.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dormex/DormexCommand.h"

namespace {

class ScriptedPower : public platform::PowerInfo {
public:
    std::optional<platform::PowerCapabilities> ReadCapabilities() override {
        calls.push_back("read");
        return caps;
    }
    bool ReserveHibernationFile() override {
        calls.push_back("reserve");
        return actionSucceeds;
    }
    bool ReleaseHibernationFile() override {
        calls.push_back("release");
        return actionSucceeds;
    }
    // The call is logged even when it is set to fail. Two flags are needed because a raise may
    // succeed and the later drop fail.
    bool SetSwapPrivilege(bool enabled) override {
        calls.push_back(enabled ? "raise" : "drop");
        return enabled ? raiseSucceeds : dropSucceeds;
    }

    // Only the first flag is given. Enable on this default goes on to reserve, which the
    // failing-drop test relies on.
    std::optional<platform::PowerCapabilities> caps = platform::PowerCapabilities{true};
    bool actionSucceeds = true;
    bool raiseSucceeds = true;
    bool dropSucceeds = true;
    std::vector<std::string> calls;
};

// In order, the flags say that S4 is supported, that the file is reserved, that it is in use, and
// that some trace of it exists. Query looks at the second. Enable has work unless the second and
// third are both set; Disable has work as soon as the fourth is.
constexpr platform::PowerCapabilities kNotReserved{true, false, false, false};
// Reserved but off, as after a restart before its unit ran.
constexpr platform::PowerCapabilities kReservedOff{true, true, false, true};
constexpr platform::PowerCapabilities kReserved{true, true, true, true};
// A file or boot record left without the rest (an earlier version's file, a reserve cut short).
constexpr platform::PowerCapabilities kTracesOnly{true, false, false, true};
constexpr platform::PowerCapabilities kNoS4{false, false, false, false};

struct Row {
    const char* what;
    std::vector<std::string> words;  // after the program name
    platform::PowerCapabilities caps;
    // Answers for reserve and release alike; a row reaches at most one of them.
    bool actionSucceeds;
    std::string output;
    // Query uses it as its answer too: 0 for enabled, 1 for disabled, so 1 is not always a
    // failure.
    int exitCode;
    std::vector<std::string> calls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace. Without
// it a failure would show the raw bytes of the row.
void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

class DormexRowTest : public ::testing::TestWithParam<Row> {};

TEST_P(DormexRowTest, PrintsAndExitsAsItsTableSays) {
    const Row& row = GetParam();
    ScriptedPower power;
    power.caps = row.caps;
    power.actionSucceeds = row.actionSucceeds;
    // The first element is the program name, so a row with no words passes a list of one.
    std::vector<std::string> args = {"Dormex"};
    args.insert(args.end(), row.words.begin(), row.words.end());
    // The callback adds the line end, so a printed empty line would show as "\n" and differ from
    // printing nothing.
    std::string output;
    const int code =
        dormex::Run(args, power, [&](const std::string& line) { output += line + "\n"; });
    EXPECT_EQ(output, row.output);
    EXPECT_EQ(code, row.exitCode);
    // The whole list is compared, so an extra call or a changed order fails the row.
    EXPECT_EQ(power.calls, row.calls);
}

// Also the answer to a known word with nothing to do, such as Enable when the file is reserved and
// in use, or Disable when nothing is left. Both exit with 1.
const std::string kUsage = "Usage: Dormex.exe [Enable|Disable]\n";
// Support is checked before the word: without S4, even a call with no word gets this line and not
// the usage.
const std::string kNoS4Line = "System does not support S4\n";
const std::vector<std::string> kJustRead = {"raise", "read", "drop"};
// The same list serves success and failure: a failed reserve exits with 1 and prints nothing, but
// the privilege is still dropped.
const std::vector<std::string> kReserve = {"raise", "read", "reserve", "drop"};
const std::vector<std::string> kRelease = {"raise", "read", "release", "drop"};

INSTANTIATE_TEST_SUITE_P(
    Words, DormexRowTest,
    ::testing::Values(
        Row{"no word", {}, kNotReserved, true, kUsage, 1, kJustRead},
        Row{"unknown word", {"hibernate"}, kReserved, true, kUsage, 1, kJustRead},
        Row{"query, reserved",
            {"query"},
            kReserved,
            true,
            "Reserved Hibernation File Enabled\n",
            0,
            kJustRead},
        Row{"query, not reserved",
            {"Query"},
            kNotReserved,
            true,
            "Reserved Hibernation File Disabled\n",
            1,
            kJustRead},
        Row{"ENABLE in capitals", {"ENABLE"}, kNotReserved, true, "", 0, kReserve},
        Row{"enable fails", {"enable"}, kNotReserved, false, "", 1, kReserve},
        Row{"enable when reserved and in use", {"enable"}, kReserved, true, kUsage, 1, kJustRead},
        Row{"enable when reserved but off", {"enable"}, kReservedOff, true, "", 0, kReserve},
        Row{"query, reserved but off",
            {"query"},
            kReservedOff,
            true,
            "Reserved Hibernation File Enabled\n",
            0,
            kJustRead},
        Row{"disable when reserved but off", {"disable"}, kReservedOff, true, "", 0, kRelease},
        Row{"disable what is left", {"disable"}, kTracesOnly, true, "", 0, kRelease},
        Row{"query, only traces left",
            {"query"},
            kTracesOnly,
            true,
            "Reserved Hibernation File Disabled\n",
            1,
            kJustRead},
        Row{"disable", {"Disable"}, kReserved, true, "", 0, kRelease},
        Row{"disable fails", {"disable"}, kReserved, false, "", 1, kRelease},
        Row{"disable when not reserved", {"disable"}, kNotReserved, true, kUsage, 1, kJustRead},
        Row{"only the first word counts",
            {"enable", "disable"},
            kNotReserved,
            true,
            "",
            0,
            kReserve},
        Row{"no S4, no word", {}, kNoS4, true, kNoS4Line, 1, kJustRead},
        Row{"no S4, query", {"query"}, kNoS4, true, kNoS4Line, 1, kJustRead},
        Row{"no S4, enable", {"enable"}, kNoS4, true, kNoS4Line, 1, kJustRead},
        Row{"no S4, disable", {"disable"}, kNoS4, true, kNoS4Line, 1, kJustRead}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest allows letters, digits and underscores in these names and needs them unique.
        // "no S4, query" becomes "no_S4__query", so two rows must differ in more than punctuation.
        for (char& c : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(DormexPrivilegeTest, UnreadableCapabilitiesExitWithFourAfterDroppingThePrivilege) {
    ScriptedPower power;
    power.caps = std::nullopt;
    std::string output;
    // "enable" is used because it would reserve if the failed read were taken for a state with no
    // file; the log shows that it does not.
    EXPECT_EQ(dormex::Run({"Dormex", "enable"}, power, [&](const auto& l) { output += l; }), 4);
    EXPECT_EQ(output, "");
    EXPECT_EQ(power.calls, kJustRead);
}

TEST(DormexPrivilegeTest, AFailedPrivilegeSwitchExitsWithThree) {
    ScriptedPower raiseFails;
    raiseFails.raiseSucceeds = false;
    EXPECT_EQ(dormex::Run({"Dormex", "enable"}, raiseFails, [](const auto&) {}), 3);
    // With nothing raised there is nothing to drop, so the run ends before the read.
    EXPECT_EQ(raiseFails.calls, std::vector<std::string>{"raise"}) << "touched nothing";

    ScriptedPower dropFails;
    dropFails.dropSucceeds = false;
    // The file has been reserved by now, yet the failed drop turns the exit code from 0 into 3.
    EXPECT_EQ(dormex::Run({"Dormex", "enable"}, dropFails, [](const auto&) {}), 3);
    EXPECT_EQ(dropFails.calls, kReserve);

    ScriptedPower dropFailsUnreadable;
    dropFailsUnreadable.caps = std::nullopt;
    dropFailsUnreadable.dropSucceeds = false;
    // Both the read and the drop fail here; 3 for the privilege wins over 4 for the read.
    EXPECT_EQ(dormex::Run({"Dormex", "query"}, dropFailsUnreadable, [](const auto&) {}), 3);
}

}  // namespace
