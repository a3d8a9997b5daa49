// Which notices successive observations give: once per state, never while it lasts, and none
// made up from a UPS that stopped answering.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tray/NoticePlanner.h"

namespace {

using tray::Notice;
using tray::NoticePlanner;
using tray::NoticeText;
using tray::Observation;

// Feeds hand-built observations to a NoticePlanner and checks the NoticeTexts that each Observe
// returns. The planner remembers what it saw, so a result depends on the calls before it; a test
// that needs a known start observes utility power first. Utility, Battery and Missing build the
// observations, and Notices and Withdrawn split a result into what is shown and what is taken
// away. The time is part of the observation, so the countdown is tested without waiting.
Observation Utility() {
    Observation seen;
    seen.present = true;
    seen.data.UtilityPower = 1;
    seen.data.BatteryCharge = 100;
    seen.data.RuntimeRemaining = 1500;
    seen.now = 1'000'000;
    return seen;
}

// Differs from Utility in the power flag alone, so a notice that follows the switch can only come
// from that flag.
Observation Battery() {
    Observation seen = Utility();
    seen.data.UtilityPower = 0;
    return seen;
}

// Sets only the time. The other fields keep their defaults, which here stand for a UPS that does
// not answer.
Observation Missing() {
    Observation seen;
    seen.now = 1'000'000;
    return seen;
}

// The notices shown, and apart from them those taken away.
std::vector<Notice> Notices(const std::vector<NoticeText>& texts) {
    std::vector<Notice> notices;
    for (const NoticeText& text : texts) {
        // Keeps the planner's order, so the lists compared in the tests fix the order of the
        // notices too.
        if (!text.withdraw) notices.push_back(text.notice);
    }
    return notices;
}

std::vector<Notice> Withdrawn(const std::vector<NoticeText>& texts) {
    std::vector<Notice> notices;
    for (const NoticeText& text : texts) {
        if (text.withdraw) notices.push_back(text.notice);
    }
    return notices;
}

TEST(NoticePlannerTest, GivesEachNoticeOnceWhileItsStateLasts) {
    NoticePlanner planner;
    // The first sight of utility power is only the starting state: without an earlier loss there
    // is nothing that came back.
    EXPECT_TRUE(planner.Observe(Utility()).empty());
    const std::vector<NoticeText> lost = planner.Observe(Battery());
    // ASSERT, because lost[0] is read next and would be out of range on an empty result.
    ASSERT_EQ(Notices(lost), std::vector<Notice>{Notice::UtilityLost});
    EXPECT_FALSE(lost[0].replacesShown);
    // The 1500 s set in Utility are 1500 / 60 = 25 minutes.
    EXPECT_NE(lost[0].body.find("Runtime left: 25 min."), std::string::npos) << lost[0].body;
    for (int poll = 0; poll < 10; ++poll) EXPECT_TRUE(planner.Observe(Battery()).empty());
    const std::vector<NoticeText> back = planner.Observe(Utility());
    EXPECT_EQ(Notices(back), std::vector<Notice>{Notice::UtilityBack});
    // The power-lost notice never expires by itself; it goes when the power is back.
    EXPECT_EQ(Withdrawn(back), std::vector<Notice>{Notice::UtilityLost});
    EXPECT_TRUE(planner.Observe(Utility()).empty());
}

// A loose cable on battery is not the power coming back, and the UPS answering again on battery
// is not a second power failure.
TEST(NoticePlannerTest, AUpsThatStopsAnsweringChangesNoPowerState) {
    NoticePlanner planner;
    planner.Observe(Utility());
    planner.Observe(Battery());
    const std::vector<NoticeText> missing = planner.Observe(Missing());
    EXPECT_EQ(Notices(missing), std::vector<Notice>{Notice::CommunicationLost});
    // The power-lost notice stays up, since a silent UPS says nothing about the power.
    EXPECT_TRUE(Withdrawn(missing).empty());
    EXPECT_TRUE(planner.Observe(Missing()).empty());
    // The planner still holds the battery state from before the gap, so only the communication
    // notice comes here, and utility power afterwards still counts as a return.
    EXPECT_EQ(Notices(planner.Observe(Battery())), std::vector<Notice>{Notice::CommunicationFound});
    EXPECT_EQ(Notices(planner.Observe(Utility())), std::vector<Notice>{Notice::UtilityBack});
}

TEST(NoticePlannerTest, AUpsNotYetSeenIsNeitherLostNorFound) {
    NoticePlanner planner;
    EXPECT_TRUE(planner.Observe(Missing()).empty());
    EXPECT_TRUE(planner.Observe(Utility()).empty());
}

// The countdown is one notice: it appears once and then only changes in place.
TEST(NoticePlannerTest, TheCountdownReplacesItsOwnNotice) {
    NoticePlanner planner;
    planner.Observe(Utility());
    Observation seen = Battery();
    seen.service.pending = tray::ProtectAction::Hibernate;
    // protectAt is a moment on the same clock as now, not a duration: 1'000'000 + 30 = 1'000'030.
    seen.service.protectAt = seen.now + 30;
    const std::vector<NoticeText> first = planner.Observe(seen);
    // One observation can give several notices. Their order matters here, as the countdown's body
    // is read at index 1.
    ASSERT_EQ(Notices(first),
              (std::vector<Notice>{Notice::UtilityLost, Notice::ProtectionStarting}));
    EXPECT_NE(first[1].body.find("hibernate in 30 s"), std::string::npos) << first[1].body;
    // Leaves 1'000'030 - 1'000'003 = 27 s, so the text changes and the notice is sent again as a
    // replacement.
    seen.now += 3;
    const std::vector<NoticeText> later = planner.Observe(seen);
    ASSERT_EQ(Notices(later), std::vector<Notice>{Notice::ProtectionStarting});
    EXPECT_TRUE(later[0].replacesShown);
    EXPECT_NE(later[0].body.find("hibernate in 27 s"), std::string::npos) << later[0].body;
    EXPECT_TRUE(planner.Observe(seen).empty()) << "an unchanged text is not sent again";
}

// Another computer's forced shutdown is its own notice, not the local countdown.
TEST(NoticePlannerTest, ProtectionOrderedByTheUpsManagerIsToldOnce) {
    NoticePlanner planner;
    planner.Observe(Utility());
    // Utility power is on and nothing is pending, so the notice can only come from the protection
    // already under way and its cause.
    Observation seen = Utility();
    seen.service.protecting = tray::ProtectAction::PowerOff;
    seen.service.cause = tray::ProtectCause::Fsd;
    EXPECT_EQ(Notices(planner.Observe(seen)), std::vector<Notice>{Notice::ProtectionByFsd});
    EXPECT_TRUE(planner.Observe(seen).empty());
}

TEST(NoticePlannerTest, UpsFlagsAndEventsGiveTheirNotices) {
    struct Case {
        const char* name;
        void (*change)(Observation&);
        Notice notice;
    };
    const Case cases[] = {
        {"low battery", [](Observation& s) { s.data.ConditionFlagB = 1; }, Notice::BatteryLow},
        {"overload", [](Observation& s) { s.data.OverloadFlag = 1; }, Notice::Overload},
        {"replace battery", [](Observation& s) { s.data.ReplaceBatteryFlag = 1; },
         Notice::ReplaceBattery},
        {"self-test passed", [](Observation& s) { s.events = EventSelfTestPassed; },
         Notice::SelfTestPassed},
        {"self-test failed", [](Observation& s) { s.events = EventSelfTestFailed; },
         Notice::SelfTestFailed},
    };
    for (const Case& c : cases) {
        // A new planner for each case, or the state left by one case would decide what the next
        // one gives.
        NoticePlanner planner;
        planner.Observe(Utility());
        Observation seen = Utility();
        c.change(seen);
        EXPECT_EQ(Notices(planner.Observe(seen)), std::vector<Notice>{c.notice}) << c.name;
        // An event belongs to a single observation and is cleared, while the flags set by the
        // other cases stay on. The second call thus checks both that a lasting flag is not told
        // again and that the end of an event gives nothing.
        seen.events = 0;
        EXPECT_TRUE(planner.Observe(seen).empty()) << c.name;
    }
}

}  // namespace
