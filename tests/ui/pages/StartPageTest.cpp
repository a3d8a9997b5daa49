// The start page's task links: where they sit with English and with translated texts, which show
// for which UPS, and where they lead.

#include <QDir>

#include "UiTestSupport.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/Rect.h"
#include "ui/pages/CStartUP.h"

namespace {

using Link = CStartUP::Link;

// Runs each story twice: with the parameter true on the English texts, with false on a translated
// bundle, where the feedback link is missing. SetUp settles the language, starts the program and
// fetches the page, in that order. A story then hands a status word straight to the page through
// Update, or lets Tick poll the simulated UPS, and reads the outcome from which links show or
// which page is in front. TearDown unloads the resource library so that a translated bundle is not
// left loaded for the next test.
class StartPageTest : public uitest::UiTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        if (!English()) UseTranslatedBundle();
        // GTEST_SKIP leaves only the function it stands in, so a skip inside UseTranslatedBundle
        // still returns here and has to be asked for before the program starts.
        if (IsSkipped()) return;
        ASSERT_TRUE(StartApp());
        m_page = dynamic_cast<CStartUP*>(Pages().Page(PageStart));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        uitest::UiTest::TearDown();
        UnloadResourceLibrary();
    }
    static bool English() { return GetParam(); }
    void UseTranslatedBundle() {
        const QString dir = QStringLiteral(VELUNDER_TEST_NON_ENGLISH_DIR);
        if (!QDir(dir).exists(QStringLiteral("vlnres.dll"))) GTEST_SKIP() << "no translated bundle";
        // What is loaded so far goes first; the load below then looks in the translated folder
        // alone.
        UnloadResourceLibrary();
        SetResourceLibrarySearchPath({dir});
        ASSERT_TRUE(LoadResourceLibrary());
        // Without this check a fall back to English texts would have the translated cases compare
        // the wrong layout.
        ASSERT_FALSE(IsEnglishUi());
    }

    // Plays one poll for the page: no events, the main frame's present snapshot and generator, and
    // a status word of the test's choosing. This way a test can offer capabilities the simulated
    // UPS does not have.
    void Update(std::uint32_t word) {
        CEvents none;
        m_page->OnUpsUpdate(none, App().MainFrame()->Snapshot(), App().MainFrame()->Generator(),
                            word);
    }
    // isVisibleTo asks whether the link would show if the page did, so the answer holds while
    // another page is in front. The link must exist; ShownLinks checks the pointer first for that
    // reason.
    bool Shown(Link link) const { return m_page->TaskLink(link)->isVisibleTo(m_page); }
    // Which links show, runtime first; the feedback link counts as hidden where there is none.
    std::vector<bool> ShownLinks() const {
        std::vector<bool> shown;
        for (int i = 0; i < CStartUP::kLinkCount; ++i) {
            const Link link = static_cast<Link>(i);
            shown.push_back(m_page->TaskLink(link) && Shown(link));
        }
        return shown;
    }

    CStartUP* m_page = nullptr;
};

// Each row holds two places because the links after the missing feedback link move up by one step
// of 25: performance starts at 170 in English and at 145 in a translation.
TEST_P(StartPageTest, LinksTakeTheirPlacesAndCommands) {
    const struct {
        Link link;
        int text;
        int command;
        QRect english;
        QRect other;
    } kLinks[] = {
        {CStartUP::Runtime, IDS_TASK_RUNTIME, ID_MENU_RUNTIME, RectFromLTRB(255, 120, 770, 140),
         RectFromLTRB(255, 120, 770, 140)},
        {CStartUP::Feedback, IDS_TASK_FEEDBACK, ID_MENU_FEEDBACK, RectFromLTRB(255, 145, 900, 165),
         QRect()},
        {CStartUP::Performance, IDS_TASK_PERFORMANCE, ID_MENU_PERFORMANCE,
         RectFromLTRB(255, 170, 900, 190), RectFromLTRB(255, 145, 900, 165)},
        {CStartUP::Status, IDS_TASK_STATUS, ID_MENU_STATUS, RectFromLTRB(255, 195, 900, 215),
         RectFromLTRB(255, 170, 900, 190)},
        {CStartUP::Alarm, IDS_TASK_ALARM, ID_MENU_ALARM, RectFromLTRB(255, 220, 900, 240),
         RectFromLTRB(255, 195, 900, 215)},
        {CStartUP::SelfTest, IDS_TASK_SELFTEST, ID_MENU_SELFTEST, RectFromLTRB(255, 245, 900, 265),
         RectFromLTRB(255, 220, 900, 240)},
        {CStartUP::Outlets, IDS_TASK_OUTLETS, ID_MENU_OUTLETS, RectFromLTRB(255, 270, 900, 290),
         RectFromLTRB(255, 245, 900, 265)},
    };
    for (const auto& l : kLinks) {
        CTaskLink* link = m_page->TaskLink(l.link);
        if (!English() && l.link == CStartUP::Feedback) {
            EXPECT_EQ(link, nullptr) << "translated texts have no feedback link";
            continue;
        }
        ASSERT_NE(link, nullptr) << l.text;
        EXPECT_EQ(link->geometry(), English() ? l.english : l.other) << l.text;
        EXPECT_EQ(link->text(), LoadText(l.text));
        EXPECT_EQ(ControlId(link), l.command);
    }
    // Before the first poll every link shows but the outlets.
    EXPECT_EQ(ShownLinks(), (std::vector<bool>{true, English(), true, true, true, true, false}));
}

// Performance, status and alarm follow the advanced bit, outlets its own bit alone, and the
// self-test link needs both the self-test and the advanced bit. With StatusSelfTestInUse alone
// only runtime and, in English, feedback remain.
TEST_P(StartPageTest, CapabilitiesDecideWhichLinksShow) {
    const bool fb = English();
    const struct {
        const char* what;
        std::uint32_t word;
        std::vector<bool>
            shown;  // runtime, feedback, performance, status, alarm, self-test, outlets
    } kCases[] = {
        {"basic", StatusNormalVoltageUps, {true, fb, false, false, false, false, false}},
        {"basic with outlets", StatusOutletControl, {true, fb, false, false, false, false, true}},
        {"advanced", StatusAdvancedUps, {true, fb, true, true, true, false, false}},
        {"self-tests without advanced",
         StatusSelfTestInUse,
         {true, fb, false, false, false, false, false}},
        {"advanced with self-tests",
         StatusAdvancedUps | StatusSelfTestInUse,
         {true, fb, true, true, true, true, false}},
        {"everything",
         StatusAdvancedUps | StatusSelfTestInUse | StatusOutletControl,
         {true, fb, true, true, true, true, true}},
    };
    for (const auto& c : kCases) {
        // All cases run on the same page, so links must also disappear again between them. Each
        // word has to differ from the one before it, since a repeated word leaves the links as
        // they are.
        Update(c.word);
        EXPECT_EQ(ShownLinks(), c.shown) << c.what;
    }
}

TEST_P(StartPageTest, OnlyAChangedStatusWordRearrangesTheLinks) {
    // A first poll with a word of 0 equals the page's starting copy.
    Update(0);
    // Had the word 0 been applied, Performance would be hidden, as the advanced bit is missing.
    // That it still shows proves the page did nothing.
    EXPECT_FALSE(Shown(CStartUP::Outlets));
    EXPECT_TRUE(Shown(CStartUP::Performance));

    Update(StatusAdvancedUps);
    // Something else shows or hides links: the same word again leaves them so.
    m_page->TaskLink(CStartUP::Performance)->hide();
    // Both links now stand opposite to what StatusAdvancedUps asks for, so a rearrangement by the
    // repeated word could not go unnoticed.
    m_page->TaskLink(CStartUP::Outlets)->show();
    Update(StatusAdvancedUps);
    EXPECT_FALSE(Shown(CStartUP::Performance));
    EXPECT_TRUE(Shown(CStartUP::Outlets));

    // One more bit makes the word a new one, and the page sets the links again, undoing both
    // changes made by hand.
    Update(StatusAdvancedUps | StatusSelfTestInUse);
    EXPECT_TRUE(Shown(CStartUP::Performance));
    EXPECT_FALSE(Shown(CStartUP::Outlets));
}

TEST_P(StartPageTest, TheSimulatedUpsShowsItsLinksAtTheFirstPoll) {
    // The fixture's UPS is advanced and offers self-tests; it has no outlet control.
    Pages().ShowPage(PageStart, false);
    Tick();
    EXPECT_EQ(ShownLinks(), (std::vector<bool>{true, English(), true, true, true, true, false}));
    // The usage setting is read again at the next poll; 0 takes the self-test capability away and
    // its link with it.
    SetDword(settings::kTechnicalDataKey, settings::kTestUsage, 0);
    Tick();
    EXPECT_FALSE(Shown(CStartUP::SelfTest));
}

TEST_P(StartPageTest, EachLinkLeadsToItsPage) {
    // Every capability is offered so that each link in the table shows before it is clicked.
    // Feedback is not in the table: with translated texts there is no such link to click.
    Update(StatusAdvancedUps | StatusSelfTestInUse | StatusOutletControl);
    const struct {
        Link link;
        int page;
    } kCases[] = {{CStartUP::Runtime, PageRuntime}, {CStartUP::Performance, PagePerformance},
                  {CStartUP::Status, PageStatus},   {CStartUP::Alarm, PageAlarm},
                  {CStartUP::SelfTest, PageTest},   {CStartUP::Outlets, PageOutlet}};
    for (const auto& c : kCases) {
        // Back to the start page before each click, so that the page reached by the previous case
        // cannot satisfy the check.
        Pages().ShowPage(PageStart, false);
        m_page->TaskLink(c.link)->click();
        EXPECT_EQ(Pages().CurrentPage(), c.page) << c.link;
    }
}

// The names become the suffix of each test, so a failure tells which layout it belongs to.
INSTANTIATE_TEST_SUITE_P(Layouts, StartPageTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "English" : "Translated"; });

}  // namespace
