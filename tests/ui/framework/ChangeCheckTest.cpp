// The unsaved-changes check: two pages holding edits, answered Yes, No, or Yes after the UPS is
// gone; and the close box.

#include <QSignalSpy>

#include "UiTestSupport.h"

namespace {

// A page with edits whose Apply result the test chooses; it notes each call in a shared log.
class CEditedPage : public CVelunderView {
public:
    // The slot serves only to mark this page's lines in the log.
    CEditedPage(QWidget* parent, PageHost& host, int slot)
        : CVelunderView(parent, host), m_slot(slot) {}

    void OnInitialUpdate() override {
        CVelunderView::OnInitialUpdate();
        CreateFooterControls();
    }
    bool HasChanges() override { return m_changes; }
    // Logs the call before deciding, so a refused Apply is seen too. A refusal keeps the edits,
    // and HasChanges goes on answering true.
    bool Apply() override {
        Log().push_back("apply " + std::to_string(m_slot));
        if (m_applyResult) m_changes = false;
        return m_applyResult;
    }
    void Revert() override {
        Log().push_back("revert " + std::to_string(m_slot));
        m_changes = false;
    }

    // One log for both pages, so that the order of calls between them can be checked. It outlives
    // a single test and has to be cleared at the start of each.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }

    bool m_changes = false;
    bool m_applyResult = true;

private:
    int m_slot;
};

// The slot is a template argument because the page table's functions take only a parent and a
// host. Each slot thus gets a function of its own.
template <int Slot>
CVelunderView* MakeEdited(QWidget* parent, PageHost& host) {
    return new CEditedPage(parent, host, Slot);
}

// The first result belongs to the alarm page, the second to the voltage page.
struct AnswerCase {
    const char* name;
    int answer;
    bool firstApplies;
    bool secondApplies;
    std::vector<std::string> expectedCalls;
    bool switched;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// The alarm page logs as 4 and the voltage page as 7. Both are applied even when the first
// refuses, and the second result decides: false then true switches, true then false stays.
const AnswerCase kAnswerCases[] = {
    {"YesAppliesBoth", IDYES, true, true, {"apply 4", "apply 7"}, true},
    {"YesSecondResultAllowsTheSwitch", IDYES, false, true, {"apply 4", "apply 7"}, true},
    {"YesSecondResultStopsTheSwitch", IDYES, true, false, {"apply 4", "apply 7"}, false},
    {"NoRevertsBoth", IDNO, true, true, {"revert 4", "revert 7"}, true},
};

class ChangeCheckTest : public uitest::UiTest {
protected:
    void StartWithEditsOnAlarmAndVoltage() {
        // The two pages are replaced in the table before StartApp, which builds the pages from it.
        PageClassTable pages = VelunderPageClasses();
        pages[PageAlarm] = MakeEdited<PageAlarm>;
        pages[PageVoltage] = MakeEdited<PageVoltage>;
        ASSERT_TRUE(StartApp(pages));
        Tick();
        ASSERT_EQ(Pages().CurrentPage(), PageStart);
        // Set only after the poll has brought up the start page, so the question cannot come
        // before the test's own switch.
        Edited(PageAlarm)->m_changes = true;
        Edited(PageVoltage)->m_changes = true;
        CEditedPage::Log().clear();
    }
    // Gives null for a slot whose page was not replaced; only the alarm and voltage slots may be
    // asked for.
    CEditedPage* Edited(int slot) { return dynamic_cast<CEditedPage*>(Pages().Page(slot)); }
};

class ChangeCheckAnswerTest : public ChangeCheckTest,
                              public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ChangeCheckAnswerTest, EveryPageWithEditsIsAppliedOrRevertedInSlotOrder) {
    const AnswerCase& c = GetParam();
    StartWithEditsOnAlarmAndVoltage();
    Edited(PageAlarm)->m_applyResult = c.firstApplies;
    Edited(PageVoltage)->m_applyResult = c.secondApplies;
    m_modal.answers = {c.answer};

    Pages().ShowPage(PageStatus, true);

    // One question covers both pages, however many hold edits.
    ASSERT_EQ(m_modal.shown.size(), 1u);
    EXPECT_EQ(m_modal.shown[0], LoadText(IDS_ASK_APPLY_CHANGES));
    EXPECT_EQ(CEditedPage::Log(), c.expectedCalls);
    EXPECT_EQ(Pages().CurrentPage(), c.switched ? PageStatus : PageStart);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangeCheckAnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeCheckTest, YesAfterTheUpsWentAwayAppliesNothingAndSwitches) {
    StartWithEditsOnAlarmAndVoltage();
    m_modal.answers = {IDYES};
    m_modal.whileOpen = [this] { UnplugUps(); };

    Pages().ShowPage(PageStatus, true);

    // The question comes first, then the notice that nothing can be applied. Neither Apply nor
    // Revert is called, so both pages keep their edits although the switch goes ahead.
    ASSERT_EQ(m_modal.shown.size(), 2u);
    EXPECT_EQ(m_modal.shown[1], LoadText(IDS_NO_UPS_CANNOT_APPLY));
    EXPECT_TRUE(CEditedPage::Log().empty());
    EXPECT_EQ(Pages().CurrentPage(), PageStatus);
    EXPECT_TRUE(Edited(PageAlarm)->HasChanges());
    EXPECT_TRUE(Edited(PageVoltage)->HasChanges());
}

TEST_F(ChangeCheckTest, NoEditsAsksNothing) {
    StartWithEditsOnAlarmAndVoltage();
    Edited(PageAlarm)->m_changes = false;
    Edited(PageVoltage)->m_changes = false;
    Pages().ShowPage(PageStatus, true);
    EXPECT_TRUE(m_modal.shown.empty());
    EXPECT_EQ(Pages().CurrentPage(), PageStatus);
}

TEST_F(ChangeCheckTest, APollDuringTheQuestionLeavesOnePageInFront) {
    StartWithEditsOnAlarmAndVoltage();
    // Passing false skips the check, so the edits raise no question here and are still there for
    // the switch under test.
    Pages().ShowPage(PageOptions, false);
    m_modal.answers = {IDNO};
    // The UPS goes while the question is open: the poll inside it shows the about page.
    m_modal.whileOpen = [this] {
        UnplugUps();
        // This poll switches pages inside the unfinished ShowPage. When the outer call goes on,
        // the options page it started from is no longer in front, and it must hide the about page
        // instead.
        Tick();
    };
    Pages().ShowPage(PageStatus, true);

    int visible = 0;
    // Each visible page adds one, so a page left behind by either switch would make the sum 2.
    for (int slot = 0; slot < kPageSlotCount; ++slot) visible += Pages().Page(slot)->isVisible();
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(Front(), Pages().Page(PageStatus));
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
}

TEST_F(ChangeCheckTest, TheCloseBoxClosesOnlyWhenTheCheckLetsIt) {
    StartWithEditsOnAlarmAndVoltage();
    QSignalSpy quit(App().MainFrame(), &CMainFrame::QuitRequested);
    // The alarm page applies and loses its edits, while the voltage page refuses and keeps its
    // own. That refusal holds the window open, and the second attempt still has something to ask
    // about.
    Edited(PageVoltage)->m_applyResult = false;
    m_modal.answers = {IDYES};
    EXPECT_FALSE(App().MainFrame()->close());
    EXPECT_EQ(quit.count(), 0);

    m_modal.answers = {IDNO};
    EXPECT_TRUE(App().MainFrame()->close());
    ASSERT_EQ(quit.count(), 1);
    EXPECT_EQ(quit.at(0).at(0).toInt(), 0);
}

}  // namespace
