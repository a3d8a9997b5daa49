// The self-test page as a user meets it on the simulated UPS: a test started, passed, failed or
// never answered, the UPS lost while it runs, the start button's rule, and the page left and
// found again.

#include <memory>

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "platform/LocaleInfo.h"
#include "tests/support/Files.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/framework/CLoadBar.h"
#include "ui/pages/CTest.h"

namespace {

// The simulated UPS runs a test this long unless a test says otherwise: it never answers by
// itself, so each story decides when and how the UPS reports.
constexpr const char* kNeverEnds = "3600000";
// The length is given so that exactly these three bytes are matched. StartRecords counts this run
// of bytes in the usage file, so one click on the start button must add one match.
const QByteArray kStartRecord("\x05\x07\x12", 3);

// Each test sets up the simulated UPS and the settings, starts the program through Begin, and then
// alternates between changing something and calling Tick, which stands for one poll. Nothing moves
// between two Ticks except by a click or command, so the checks can name exact values. The page's
// counter is 1 after a start and grows by one with each poll, while the bar shows ten times the
// number of polls: after two polls the counter is 3 and the bar 20.
class SelfTestPageTest : public uitest::UiTest {
protected:
    // Starts the program with the self-test page in front, after one poll.
    void Begin(const char* selfTestMs = kNeverEnds) {
        // Set before StartApp, so that the program has the duration from its start.
        SetEnv("DEVGATE_SIM_SELFTEST_MS", selfTestMs);
        ASSERT_TRUE(StartApp());
        m_page = dynamic_cast<CTest*>(Pages().Page(PageTest));
        ASSERT_NE(m_page, nullptr);
        Pages().ShowPage(PageTest, false);
        Tick();
    }

    // Goes through the button as a user would. AStartWhileOneRunsOnlyLeavesItsUsageRecord calls
    // OnCommand instead, because the button is disabled while a test runs.
    void ClickStart() { m_page->StartButton()->click(); }
    // The UPS reports the end of its test as a real one does, in its test result.
    void UpsReports(const std::string& result) {
        // The result line is appended to a healthy UPS, so the result is what a test varies here.
        // The page learns of it at the next Tick, not at this call.
        WriteUps(std::string(uitest::kHealthyUps) + "ups.test.result: " + result + "\n");
    }
    // A file that cannot be read counts as empty, so a search in it finds nothing and the check
    // fails instead of the helper.
    std::string Device() const { return testenv::ReadFile(m_system.DeviceFile()).value_or(""); }
    qsizetype StartRecords() const {
        const QByteArray usage =
            QByteArray::fromStdString(testenv::ReadFile(m_system.UsageFile()).value_or(""));
        return usage.count(kStartRecord);
    }
    // Runs no Tick, so the counter and the bar must read the same before and after it.
    void LeaveAndComeBack() {
        Pages().ShowPage(PageStatus, false);
        Pages().ShowPage(PageTest, false);
    }

    // isVisibleTo asks whether the widget would show if the page did, so the answer does not
    // depend on the page being in front or its window being on screen.
    bool Shown(QWidget* w) const { return w->isVisibleTo(m_page); }
    bool ResultAreaShown() const {
        // The date, the result and their two labels must be shown or hidden together. One of them
        // out of step fails the test here, whichever answer the caller expects.
        const bool shown = Shown(m_page->DateValue());
        EXPECT_EQ(Shown(m_page->ResultValue()), shown);
        EXPECT_EQ(Shown(m_page->DateLabel()), shown);
        EXPECT_EQ(Shown(m_page->ResultLabel()), shown);
        return shown;
    }
    int Progress() const { return m_page->ProgressBar()->Position(); }
    QString Date() const { return m_page->DateValue()->Text(); }
    QString Result() const { return m_page->ResultValue()->Text(); }

    // Null until Begin has run, so helpers that read the page need Begin first. A test that starts
    // the program again must call Begin again, which looks the page up anew.
    CTest* m_page = nullptr;
};

TEST_F(SelfTestPageTest, AStartedTestPassesAtTheFourthPoll) {
    Begin();
    ASSERT_TRUE(m_page->StartButton()->isEnabled());
    ClickStart();
    // No Tick has run yet: the click itself must write the trigger to the UPS.
    EXPECT_NE(Device().find("ups.test.result: In progress"), std::string::npos)
        << "the trigger reached the UPS";
    EXPECT_EQ(StartRecords(), 1);
    EXPECT_FALSE(m_page->StartButton()->isEnabled());
    EXPECT_EQ(m_page->RunningText()->Text(), LoadText(IDS_SELFTEST_RUNNING));
    EXPECT_TRUE(Shown(m_page->ProgressBar()));
    EXPECT_EQ(m_page->ProgressBar()->BarColor(), QColor(25, 140, 25));
    EXPECT_FALSE(ResultAreaShown());
    // The start itself counts as 1; the polls add to it from here.
    EXPECT_EQ(m_page->ProgressCounter(), 1u);

    // The bar goes 10, 20, 30 while the UPS has not reported.
    for (int poll = 1; poll <= 3; ++poll) {
        Tick();
        EXPECT_EQ(Progress(), poll * 10);
        EXPECT_FALSE(ResultAreaShown());
        EXPECT_FALSE(m_page->StartButton()->isEnabled()) << "no second start while one runs";
    }

    // Written before the fourth Tick, so that poll finds the result and sets the bar back to 0
    // instead of moving it to 40.
    UpsReports("Done and passed");
    Tick();
    EXPECT_EQ(Progress(), 0);
    EXPECT_FALSE(Shown(m_page->ProgressBar()));
    EXPECT_TRUE(ResultAreaShown());
    // The test ended just now, so today's date is expected, in the short form of the locale.
    EXPECT_EQ(Date(), QString::fromStdString(
                          platform::LocaleInfo::FormatShortDate(platform::Clock::LocalNow())));
    EXPECT_EQ(Result(), LoadText(IDS_SELFTEST_PASSED));
    EXPECT_TRUE(m_page->StartButton()->isEnabled());
    EXPECT_TRUE(m_page->RunningText()->Text().isEmpty());
    EXPECT_EQ(m_page->ProgressCounter(), 0u);
    EXPECT_FALSE(m_page->IsOutcomePending());

    // Idle again: further polls leave the result alone.
    Tick();
    EXPECT_TRUE(ResultAreaShown());
    EXPECT_EQ(Result(), LoadText(IDS_SELFTEST_PASSED));
}

// The simulated UPS ends the test by itself at once, with the outcome its file asks for.
TEST_F(SelfTestPageTest, TheUpsOutcomeShowsAtTheNextPoll) {
    // Both outcomes must end the wait in the same way and differ in the result text alone.
    const struct {
        const char* deviceLine;
        int resultText;
    } kCases[] = {{"sim.selftest.result: passed\n", IDS_SELFTEST_PASSED},
                  {"sim.selftest.result: failed\n", IDS_SELFTEST_FAILED}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.deviceLine);
        WriteUps(std::string(uitest::kHealthyUps) + c.deviceLine);
        // With a duration of 0 the outcome is there by the first poll after the click.
        Begin("0");
        ClickStart();
        Tick();
        EXPECT_EQ(Result(), LoadText(c.resultText));
        EXPECT_TRUE(ResultAreaShown());
        EXPECT_FALSE(Shown(m_page->ProgressBar()));
        EXPECT_EQ(m_page->ProgressCounter(), 0u);
        EXPECT_TRUE(m_page->StartButton()->isEnabled());
        // Ends the program, so that the next case starts a fresh one on its own device file.
        m_app.reset();
    }
}

TEST_F(SelfTestPageTest, WithoutAnAnswerTheWaitEndsAfterTenPolls) {
    Begin();
    ClickStart();
    for (int poll = 1; poll <= 10; ++poll) {
        Tick();
        // ASSERT stops at the first poll that is wrong; the later ones would only repeat the
        // failure. The tenth poll still shows a full bar of 100 and no message.
        ASSERT_EQ(Progress(), poll * 10);
        ASSERT_TRUE(Shown(m_page->ProgressBar()));
        ASSERT_FALSE(Shown(m_page->MessageText()));
    }
    // The eleventh poll after the start is the one that gives up and replaces the bar with the
    // message.
    Tick();
    EXPECT_TRUE(Shown(m_page->MessageText()));
    EXPECT_EQ(m_page->MessageText()->Text(), LoadText(IDS_SELFTEST_TIMED_OUT));
    EXPECT_FALSE(Shown(m_page->ProgressBar()));
    EXPECT_EQ(Progress(), 0);
    EXPECT_FALSE(ResultAreaShown());
    EXPECT_TRUE(m_page->StartButton()->isEnabled());
    EXPECT_TRUE(m_page->RunningText()->Text().isEmpty());
    EXPECT_EQ(m_page->ProgressCounter(), 0u);
    EXPECT_FALSE(m_page->IsOutcomePending());

    // The message stays until the user leaves; coming back shows the last result again.
    Tick();
    EXPECT_TRUE(Shown(m_page->MessageText()));
    LeaveAndComeBack();
    EXPECT_FALSE(Shown(m_page->MessageText()));
    EXPECT_TRUE(ResultAreaShown());
    // The unanswered test left no result behind, so the page falls back to the text for no
    // self-test.
    EXPECT_EQ(Result(), LoadText(IDS_NO_SELFTEST));
}

TEST_F(SelfTestPageTest, LeavingThePageDuringATestKeepsItsProgress) {
    Begin();
    ClickStart();
    Tick();
    Tick();
    LeaveAndComeBack();
    EXPECT_TRUE(Shown(m_page->ProgressBar()));
    // Two polls make 20, and leaving adds nothing; the next Tick goes on to 30 instead of starting
    // again from 10.
    EXPECT_EQ(Progress(), 20);
    EXPECT_FALSE(ResultAreaShown());
    EXPECT_FALSE(Shown(m_page->MessageText()));
    EXPECT_EQ(m_page->RunningText()->Text(), LoadText(IDS_SELFTEST_RUNNING));
    Tick();
    EXPECT_EQ(Progress(), 30);
}

// A test the UPS ran on its own while the page was never shown: the page shows its outcome when
// the user first comes to it, as it does when it was in front.
TEST_F(SelfTestPageTest, AnOutcomeThatCameBeforeThePageWasFirstShownShowsOnIt) {
    ASSERT_TRUE(StartApp());
    Tick();
    UpsReports("Done and passed");
    Tick();
    Pages().ShowPage(PageTest, false);
    m_page = dynamic_cast<CTest*>(Pages().Page(PageTest));
    ASSERT_NE(m_page, nullptr);
    EXPECT_TRUE(ResultAreaShown());
    EXPECT_EQ(Date(), QString::fromStdString(
                          platform::LocaleInfo::FormatShortDate(platform::Clock::LocalNow())));
    EXPECT_EQ(Result(), LoadText(IDS_SELFTEST_PASSED));
}

// Losing the UPS, or finding it again, shows texts but does not end the wait: only a result or
// the tenth poll does.
TEST_F(SelfTestPageTest, TheUpsLostWhileATestRunsDoesNotEndTheWait) {
    Begin();
    ClickStart();
    Tick();
    // From here the poll finds no UPS. The link texts take the place of the bar, yet the counter
    // still goes from 2 to 3.
    UnplugUps();
    Tick();
    EXPECT_EQ(Date(), LoadText(IDS_SELFTEST_LINK_LOST_DATE));
    EXPECT_EQ(Result(), LoadText(IDS_SELFTEST_LINK_LOST_RESULT));
    EXPECT_FALSE(Shown(m_page->ProgressBar()));
    EXPECT_TRUE(m_page->RunningText()->Text().isEmpty());
    EXPECT_EQ(m_page->ProgressCounter(), 3u);
    EXPECT_TRUE(m_page->IsOutcomePending());

    WriteUps(uitest::kHealthyUps);
    Tick();
    EXPECT_EQ(Date(), LoadText(IDS_SELFTEST_NEVER)) << "the last result from the log again";
    EXPECT_EQ(Result(), LoadText(IDS_NO_SELFTEST));
    // Finding the UPS clears the pending mark, but the counter steps on to 4, so the wait is still
    // running behind the result shown.
    EXPECT_FALSE(m_page->IsOutcomePending());
    EXPECT_EQ(m_page->ProgressCounter(), 4u);

    // Three polls have passed since the start, two of them around the lost link. Seven more make
    // ten, which must not bring the message yet; the Tick after them does.
    for (int poll = 4; poll <= 10; ++poll) Tick();
    EXPECT_FALSE(Shown(m_page->MessageText()));
    Tick();
    EXPECT_TRUE(Shown(m_page->MessageText()));
    EXPECT_EQ(m_page->MessageText()->Text(), LoadText(IDS_SELFTEST_TIMED_OUT));
}

TEST_F(SelfTestPageTest, AStartWhileOneRunsOnlyLeavesItsUsageRecord) {
    Begin();
    ClickStart();
    Tick();
    Tick();
    // Kept to compare the whole device file, so a second trigger would be noticed whatever it
    // changed.
    const std::string device = Device();
    // Sends the button's command directly, since the disabled button cannot stand for a second
    // start. The counter stays at 3 and the bar at 20, but the usage record is written before or
    // apart from the refusal, so two are found.
    m_page->OnCommand(ID_SELFTEST_START, kBnClicked);
    EXPECT_EQ(m_page->ProgressCounter(), 3u);
    EXPECT_EQ(Progress(), 20);
    EXPECT_EQ(Device(), device) << "no second trigger";
    EXPECT_EQ(StartRecords(), 2);
}

TEST_F(SelfTestPageTest, WithoutAMainWindowAStartDoesNothing) {
    // The host is declared before the page and so outlives it. Begin is not called: this page is
    // built by hand and m_page stays null.
    uitest::FakePageHost host;
    CTest page(nullptr, host);
    page.OnInitialUpdate();
    page.OnCommand(ID_SELFTEST_START, kBnClicked);
    EXPECT_EQ(page.ProgressCounter(), 0u);
    EXPECT_FALSE(page.ProgressBar()->isVisibleTo(&page));
    EXPECT_TRUE(page.RunningText()->Text().isEmpty());
}

// While idle the button is there only for a UPS on utility power with a battery that tests, and
// for a user who may change settings.
TEST_F(SelfTestPageTest, TheStartButtonFollowsPowerBatteryAndSettings) {
    Begin();
    // The cases run in this order in one program. The last repeats the first, to show that the
    // button comes back after being disabled.
    const struct {
        const char* what;
        std::string device;
        std::uint32_t testUsage;
        bool enabled;
    } kCases[] = {
        {"on utility", uitest::kHealthyUps, 1, true},
        {"on battery", "ups.status: OB\nbattery.charge: 80\nups.load: 30\n", 1, false},
        {"no battery reported", "ups.status: OL\nups.load: 30\n", 1, false},
        {"self-tests not in use", uitest::kHealthyUps, 0, false},
        {"back on utility", uitest::kHealthyUps, 1, true},
    };
    for (const auto& c : kCases) {
        WriteUps(c.device);
        // Written for each case, so the 0 of one case does not carry over into the next. The Tick
        // that follows lets the page take in both changes.
        SetDword(settings::kTechnicalDataKey, settings::kTestUsage, c.testUsage);
        Tick();
        EXPECT_EQ(m_page->StartButton()->isEnabled(), c.enabled) << c.what;
    }
}

TEST_F(SelfTestPageTest, WithoutTheRightToChangeSettingsThePageCannotStartATest) {
    // Must come before Begin, so that the page is created for a user without the right.
    SetEnv("VELUNDER_IS_ADMIN", "0");
    Begin();
    // The casts give the list one element type, which the range-for needs to deduce it from
    // pointers to different classes.
    for (QWidget* w :
         {static_cast<QWidget*>(m_page->StartButton()), static_cast<QWidget*>(m_page->SecondText()),
          static_cast<QWidget*>(m_page->DateLabel()), static_cast<QWidget*>(m_page->ResultLabel()),
          static_cast<QWidget*>(m_page->DateValue()),
          static_cast<QWidget*>(m_page->ResultValue())}) {
        EXPECT_FALSE(w->isEnabled());
    }
}

TEST_F(SelfTestPageTest, TheLastResultComesFromTheLog) {
    EventLogRecord passed = ProblemDaysAgo(2, EVT_SELFTEST_1);
    {
        // The inner scope destroys the store before Begin, so the program starts on a log nobody
        // else has open here.
        EventLogStore store(settings::kEventloggingKey, EventLogStore::Writer::User);
        ASSERT_EQ(store.Append(passed), RESULT_OK);
    }
    Begin();
    // The day of the week stands between the month and the day. The date comes from the stored
    // record, two days back, so today's date would fail the check.
    const platform::DateTime when{
        passed.time.year, passed.time.month,  passed.time.dayOfWeek, passed.time.day,
        passed.time.hour, passed.time.minute, passed.time.second,    0};
    EXPECT_EQ(Date(), QString::fromStdString(platform::LocaleInfo::FormatShortDate(when)));
    EXPECT_EQ(Result(), LoadText(IDS_SELFTEST_PASSED));
}

TEST_F(SelfTestPageTest, SelfTestsNotInUseShowNotAvailableAtCreationAndWhenTheUpsReturns) {
    // Set before Begin, because the first check is about what the page shows from its creation.
    SetDword(settings::kTechnicalDataKey, settings::kTestUsage, 0);
    Begin();
    EXPECT_EQ(Date(), LoadText(IDS_NOT_AVAILABLE));
    EXPECT_EQ(Result(), LoadText(IDS_NOT_AVAILABLE));

    UnplugUps();
    Tick();
    // The lost link takes precedence over "not available", which comes back once the UPS is found.
    EXPECT_EQ(Result(), LoadText(IDS_SELFTEST_LINK_LOST_RESULT));
    WriteUps(uitest::kHealthyUps);
    Tick();
    EXPECT_EQ(Date(), LoadText(IDS_NOT_AVAILABLE));
    EXPECT_EQ(Result(), LoadText(IDS_NOT_AVAILABLE));
    EXPECT_TRUE(ResultAreaShown());
}

}  // namespace
