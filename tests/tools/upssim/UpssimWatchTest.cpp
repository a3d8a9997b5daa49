// `upssim watch` in one process while other upssim processes change the UPS, as two shells would.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "devgate/Devgate.h"
#include "tests/tools/upssim/UpssimFixture.h"

namespace {

using namespace std::chrono_literals;
using Poll = std::vector<std::string>;

class UpssimWatch : public UpssimFixture {
protected:
    void SetUp() override {
        env.Set("UPSSIM_WATCH_MS", "300");
        ExpectSucceeds({"plug"});  // the built-in UPS in the device file
    }

    Poll Next(upssimtest::Watcher& watch) {
        auto poll = watch.NextPoll(5s);
        EXPECT_TRUE(poll) << "watch printed no poll";
        return poll.value_or(Poll{});
    }
    // Runs the command right after a poll, then reads polls until one reports events: it must be
    // one of the next two (the change may fall just before a poll starts or just after), and the
    // poll after it must report none.
    Poll Change(upssimtest::Watcher& watch, const std::vector<std::string>& args) {
        Next(watch);
        ExpectSucceeds(args);
        Poll first = Next(watch);
        Poll reporting = Value(first, "events") != "none" ? first : Next(watch);
        EXPECT_EQ(Value(Next(watch), "events"), "none") << "reported more than once";
        return reporting;
    }
    static bool HasLine(const Poll& poll, const std::string& text) {
        return std::find(poll.begin(), poll.end(), text) != poll.end();
    }
    // How watch writes an event bit: 0x and eight hex digits.
    static std::string Hex(EventParam bit) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", bit);
        return text;
    }
    static std::string EventLine(const char* name, EventParam bit) {
        return std::string("  ") + name + " " + Hex(bit);
    }
};

TEST_F(UpssimWatch, ReportsEachChangeOnceAtTheNextPoll) {
    upssimtest::Watcher watch;
    const Poll start = Next(watch);
    EXPECT_EQ(Value(start, "events"), "none");
    EXPECT_EQ(Value(start, "UtilityPower"), "1");

    Poll poll = Change(watch, {"set", "ups.status", "OB DISCHRG"});
    EXPECT_EQ(Value(poll, "events"), Hex(EventUtilityLost));
    EXPECT_TRUE(HasLine(poll, EventLine("EventUtilityLost", EventUtilityLost)));
    EXPECT_EQ(Value(poll, "UtilityPower"), "0");

    poll = Change(watch, {"set", "ups.status", "OL"});
    EXPECT_TRUE(HasLine(poll, EventLine("EventUtilityBack", EventUtilityBack)));

    poll = Change(watch, {"unplug"});
    EXPECT_TRUE(HasLine(poll, EventLine("EventLinkLost", EventLinkLost)));
    EXPECT_EQ(Value(poll, "present"), "no");
    for (const auto& line : poll) {
        if (line.starts_with("  ") && !line.starts_with("  Event")) {
            EXPECT_TRUE(line.ends_with(": absent")) << line;
        }
    }

    poll = Change(watch, {"plug"});
    EXPECT_TRUE(HasLine(poll, EventLine("EventLinkMade", EventLinkMade)));
    EXPECT_EQ(Value(poll, "present"), "yes");
    EXPECT_EQ(Value(poll, "UtilityPower"), "1");

    EXPECT_EQ(watch.Stop(SIGINT), 0);
}

// The program's case: it watches while a test it did not start runs and ends.
TEST_F(UpssimWatch, ReportsTheEndOfATestThatAnotherProcessStarted) {
    env.Set("DEVGATE_SIM_SELFTEST_MS", "1000");
    upssimtest::Watcher watch;
    Next(watch);
    ExpectSucceeds({"selftest"});
    // A second at 300 ms a poll; the rest is room for a busy machine.
    Poll poll = Next(watch);
    for (int polls = 1; polls < 20 && Value(poll, "events") == "none"; ++polls) poll = Next(watch);
    EXPECT_EQ(Value(poll, "events"), Hex(EventSelfTestPassed));
    EXPECT_EQ(Value(Next(watch), "events"), "none") << "reported once";
    EXPECT_EQ(watch.Stop(SIGINT), 0);
}

TEST_F(UpssimWatch, StopsCleanlyOnTerminate) {
    upssimtest::Watcher watch;
    Next(watch);
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

}  // namespace
