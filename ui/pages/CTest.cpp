/*
 * Starts a battery self-test and follows it to a result, a lost link or a time-out. m_counter is
 * the state: 0 means idle, 1 to kPollsToWait means waiting, and anything above means the wait is
 * over. StartSelfTest sets it to 1, OnUpsUpdate advances it once per update, and ShowOutcome and
 * GiveUpWaiting set it back to 0. m_outcomePending tells OnActivateView whether a wait owns the
 * display. The result rows, the progress bar and the time-out message share one strip of the page,
 * so the methods hide one before showing another.
 */
#include "ui/pages/CTest.h"

#include "core/OsHelpers.h"
#include "core/StatusWord.h"
#include "devgate/Devgate.h"
#include "maker/UsageRecorder.h"
#include "platform/Clock.h"
#include "platform/LocaleInfo.h"
#include "records/PowerEventStats.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CLoadBar.h"

namespace {

constexpr QColor kProgressColour{25, 140, 25};
constexpr int kProgressFull = 100;
constexpr std::uint8_t kUsageScreen = 7;
constexpr std::uint8_t kUsageStart = 18;

// A missing snapshot or a missing reading counts as no battery, so a test is not offered on
// unknown data.
bool BatteryConnected(const CUPSData* snapshot) {
    return snapshot && snapshot->BatteryConnected && *snapshot->BatteryConnected != 0.0;
}

// A UPS on battery or without one cannot test it, and only a user who may change settings
// starts a test of a UPS that offers one.
bool MayStart(const CUPSData* snapshot, std::uint32_t statusWord) {
    // Only a reported 0 means on battery; a missing reading does not block the test here, unlike
    // in BatteryConnected.
    const bool onBattery = snapshot && snapshot->UtilityPower && *snapshot->UtilityPower == 0.0;
    const std::uint32_t needed = StatusSelfTestInUse | StatusMayChangeSettings;
    // Comparing with the whole mask demands both bits; a plain non-zero test would accept either
    // one.
    return !onBattery && (statusWord & needed) == needed && BatteryConnected(snapshot);
}

// A stringId of 0 makes an empty text, for controls whose words are set later.
CStanTxt* MakeText(QWidget* page, int stringId, unsigned style, const QRect& rect,
                   int id = kNoControlId, bool bold = false) {
    auto* text = new CStanTxt;
    text->Create(stringId ? LoadText(stringId) : QString(), style, rect, page, id, bold);
    return text;
}

}  // namespace

CTest::CTest(QWidget* parent, PageHost& host) : CMonitorSystem(parent, host) {
    SetHelpTopic("ov_ra_112.html");
}

void CTest::OnInitialUpdate() {
    const bool mayChange = MayChangeSettings();
    CMonitorSystem::OnInitialUpdate();

    constexpr unsigned kShown = ctlstyle::Visible;
    m_startButton = new CXPButton;
    m_startButton->Create(LoadText(IDS_MENU_SELFTEST), kShown | ctlstyle::TabStop,
                          RectFromLTRB(255, 220, 440, 245), this, ID_SELFTEST_START);
    m_runningText = MakeText(this, 0, kShown, RectFromLTRB(460, 225, 795, 245), ID_SELFTEST_START);
    m_progress = new CLoadBar;
    // Style 0 keeps the bar hidden until StartSelfTest shows it; it lies across the lines of the
    // date and result rows.
    m_progress->Create(0, RectFromLTRB(285, 275, 740, 285), this, kNoControlId);
    MakeText(this, IDS_SELFTEST_INTRO, kShown, RectFromLTRB(255, 120, 770, 180));
    m_secondText = MakeText(this, IDS_SELFTEST_NOTE, kShown, RectFromLTRB(255, 180, 770, 220));
    m_dateLabel = MakeText(this, IDS_SELFTEST_DATE, kShown | ctlstyle::Right,
                           RectFromLTRB(245, 260, 500, 280));
    m_resultLabel = MakeText(this, IDS_SELFTEST_RESULT, kShown | ctlstyle::Right,
                             RectFromLTRB(245, 280, 500, 300));
    // Has the same top and left edge as the date row, so it starts hidden and takes that row's
    // place after a time-out.
    m_messageText = MakeText(this, 0, 0, RectFromLTRB(255, 260, 770, 280), kNoControlId, true);
    m_dateValue = MakeText(this, 0, kShown, RectFromLTRB(505, 260, 770, 280), kNoControlId, true);
    m_resultValue = MakeText(this, 0, kShown, RectFromLTRB(505, 280, 770, 300), kNoControlId, true);

    m_progress->SetBarColor(kProgressColour);
    ShowLastSelfTest();
    m_progress->SetRange(0, kProgressFull);
    if (!mayChange) {
        for (QWidget* w :
             {static_cast<QWidget*>(m_secondText), static_cast<QWidget*>(m_startButton),
              static_cast<QWidget*>(m_dateLabel), static_cast<QWidget*>(m_resultLabel),
              static_cast<QWidget*>(m_dateValue), static_cast<QWidget*>(m_resultValue)}) {
            w->setEnabled(false);
        }
    }
    CreateFooterControls();
}

void CTest::OnActivateView() {
    CMonitorSystem::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_SELFTEST), IDB_TITLE_SELFTEST, PageMenu::SelfTest});
    // A wait in progress keeps its display; otherwise a time-out message makes way for the
    // last result.
    if (!m_outcomePending && m_messageText) {
        m_messageText->hide();
        ShowResultArea(true);
    }
}

bool CTest::OnPageCommand(int id, int) {
    if (id != ID_SELFTEST_START) return false;
    StartSelfTest();
    return true;
}

void CTest::StartSelfTest() {
    m_outcomePending = true;
    CEventGenerator* generator = App().MainGenerator();
    // A counter above 0 means a test is already being waited for, and a second trigger is not
    // sent.
    if (generator && m_counter == 0) {
        m_messageText->hide();
        ShowResultArea(false);
        m_progress->show();
        m_startButton->setEnabled(false);
        m_runningText->SetText(LoadText(IDS_SELFTEST_RUNNING));
        // A UPS that ignores the trigger shows only as the time-out, so the answers are not
        // looked at.
        generator->SetDataItem(SelfTestTrigger, 1);
        // Returning the trigger to 0 lets the next start write a change from 0 to 1 again.
        generator->SetDataItem(SelfTestTrigger, 0);
        // From here OnUpsUpdate does the waiting; this method returns at once.
        m_counter = 1;
        update();
    }
    App().Usage().RecordAction(kUsageScreen, kUsageStart);
}

void CTest::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                        std::uint32_t statusWord) {
    // Updates can arrive before OnInitialUpdate has made the controls; the base class still gets
    // them below.
    if (m_startButton) {
        // While a test is awaited the button stays as StartSelfTest left it, disabled, whatever
        // the status word says.
        if (m_counter == 0) m_startButton->setEnabled(MayStart(snapshot, statusWord));

        // These events are shown even if no test was started from this page. If both are set, the
        // test counts as passed.
        if (events.HasEventTriggered(EventSelfTestPassed) ||
            events.HasEventTriggered(EventSelfTestFailed)) {
            ShowOutcome(events.HasEventTriggered(EventSelfTestPassed), snapshot);
        } else if (events.HasEventTriggered(EventLinkLost)) {
            ShowLinkLost();
        } else if (events.HasEventTriggered(EventLinkMade)) {
            m_progress->SetPosition(0);
            ShowLastSelfTest();
            ShowResultArea(true);
            m_progress->hide();
            m_outcomePending = false;
        }

        // This follows the event handling on purpose: ShowOutcome has already set the counter to
        // 0, so a finished test takes neither branch and its result stays visible.
        if (m_counter >= 1 && m_counter <= kPollsToWait) {
            // The bar moves by 10 for each update: 10 at the first, 20 at the second. The wait is
            // therefore measured in updates, not in seconds.
            m_progress->SetPosition(static_cast<int>(m_counter * 10));
            ++m_counter;
            ShowResultArea(false);
        } else if (m_counter > kPollsToWait) {
            // Reached one update after the counter's last waiting step, so that step still gets a
            // full interval for an answer.
            GiveUpWaiting(snapshot);
        }
    }
    CMonitorSystem::OnUpsUpdate(events, snapshot, generator, statusWord);
}

void CTest::ShowOutcome(bool passed, const CUPSData* snapshot) {
    m_progress->SetPosition(kProgressFull);
    // The date is today's local date as the event arrives, not one read from the log as in
    // ShowLastSelfTest.
    m_dateValue->SetText(
        QString::fromStdString(platform::LocaleInfo::FormatShortDate(platform::Clock::LocalNow())));
    m_resultValue->SetText(LoadText(passed ? IDS_SELFTEST_PASSED : IDS_SELFTEST_FAILED));
    m_startButton->setEnabled(BatteryConnected(snapshot));
    m_counter = 0;
    m_runningText->SetText(QString());
    ShowResultArea(true);
    m_progress->hide();
    m_progress->SetPosition(0);
    m_outcomePending = false;
}

// The wait goes on: the UPS may come back with its result before the time-out.
void CTest::ShowLinkLost() {
    // The date and result fields carry the two halves of the link-lost notice, so the last result
    // has to be loaded again with ShowLastSelfTest when the link returns.
    m_dateValue->SetText(LoadText(IDS_SELFTEST_LINK_LOST_DATE));
    m_resultValue->SetText(LoadText(IDS_SELFTEST_LINK_LOST_RESULT));
    ShowResultArea(true);
    m_progress->hide();
    m_runningText->SetText(QString());
    m_progress->SetPosition(0);
}

void CTest::ShowLastSelfTest() {
    const SelfTestDescription last = App().SharedStats().DescribeLastSelfTest();
    m_dateValue->SetText(QString::fromStdString(last.dateText));
    m_resultValue->SetText(QString::fromStdString(last.resultText));
}

// Puts the time-out message where the result rows were and ends the wait, so a new test can be
// started. StartSelfTest and OnActivateView hide the message again.
void CTest::GiveUpWaiting(const CUPSData* snapshot) {
    m_progress->SetPosition(kProgressFull);
    m_progress->hide();
    ShowResultArea(false);
    m_messageText->SetText(LoadText(IDS_SELFTEST_TIMED_OUT));
    m_messageText->show();
    m_startButton->setEnabled(BatteryConnected(snapshot));
    m_counter = 0;
    m_runningText->SetText(QString());
    m_outcomePending = false;
    update();
    // The bar is reset while hidden, so the next test does not open with a full bar.
    m_progress->SetPosition(0);
}

// Labels and values switch together, so no label is left standing beside the progress bar or the
// message.
void CTest::ShowResultArea(bool show) {
    m_dateLabel->setVisible(show);
    m_resultLabel->setVisible(show);
    m_dateValue->setVisible(show);
    m_resultValue->setVisible(show);
}
