// The questions, about and support pages: every element where the layout puts it, the questions'
// links leading to the pages and help topics that answer them, and the about page's links opening
// the maker's addresses with their usage records.

#include <QPlainTextEdit>
#include <memory>

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "tests/support/Files.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CMainMenuLink.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/CNoteTxt.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"
#include "ui/pages/CFaq.h"
#include "ui/pages/COVRAAbout.h"
#include "ui/pages/CSupport.h"
#include "ui/pages/CTechData.h"

namespace {

// Checks the information pages in two ways. Most tests start the whole program, bring one page to
// the front, click its links and read the effect from the current page, the help requests, the
// launcher or the usage file. The last two build pages directly on a fake host, which lets them
// set the UPS's presence and see that nothing was asked of the host. The helpers look at state
// that grows during a test, so when they are called matters.
class InfoPagesTest : public uitest::UiTest {
protected:
    // The program past its first poll with the page in front.
    template <class Page>
    Page* StartOn(int index) {
        // Not an ASSERT, which needs a function returning void. The cast gives null when the page
        // at this index has another type, so callers check the result before using it.
        EXPECT_TRUE(StartApp());
        Tick();
        Pages().ShowPage(index, false);
        return dynamic_cast<Page*>(Pages().Page(index));
    }

    // The usage records written since the start records, three bytes each.
    std::string UsageRecords() const {
        const std::string file = testenv::ReadFile(m_system.UsageFile()).value_or("");
        // Skips the first 84 + 17 + 17 = 118 bytes. A missing file reads as empty, and the size
        // check keeps substr from throwing on a file shorter than that; exactly 118 bytes also
        // gives an empty string.
        return file.size() > 84 + 17 + 17 ? file.substr(84 + 17 + 17) : std::string();
    }
    std::string HelpTopicShown() const {
        if (m_help.requests.empty()) return "(none)";
        // Only the newest request counts, so call this right after the click under test. The topic
        // is what follows the last "::/": a request ending in "::/faq_battery_backup.html" gives
        // "faq_battery_backup.html".
        const std::string& last = m_help.requests.back();
        return last.substr(last.rfind("::/") + 3);
    }
};

TEST_F(InfoPagesTest, QuestionsAreTenLinksOneUnderTheOther) {
    CFaq* page = StartOn<CFaq>(PageFaq);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* text;
        QRect rect;
        int command;
    };
    // A command does not identify a link: 4 and 7 share 32796, 5 and 8 share 32793, 6 and 9 share
    // 32798. The last two rows are 25 high instead of 20, so row 8 ends at 345 where row 9 begins;
    // the overlap check below needs that edge to belong to one of them only.
    const Case kCases[CFaq::kLinkCount] = {
        {"How do I configure my battery backup?", RectFromLTRB(340, 120, 750, 140), 32792},
        {"How do I turn off the batter backup alarm?", RectFromLTRB(340, 145, 750, 165), 32795},
        {"How do I perform a manual self-test?", RectFromLTRB(340, 170, 750, 190), 32791},
        {"When should I replace my battery?", RectFromLTRB(340, 195, 750, 215), 32802},
        {"How can I order a new battery?", RectFromLTRB(340, 220, 750, 240), 32796},
        {"How do I learn more about my battery backup?", RectFromLTRB(340, 245, 750, 265), 32793},
        {"What is surge protection?", RectFromLTRB(340, 270, 750, 290), 32798},
        {"How can QEL help me to protect my home appliances?", RectFromLTRB(340, 295, 750, 315),
         32796},
        {"How can I learn more about QEL's product and services?", RectFromLTRB(340, 320, 750, 345),
         32793},
        {"How can I upgrade my battery backup?", RectFromLTRB(340, 345, 750, 370), 32798},
    };
    for (int i = 0; i < CFaq::kLinkCount; ++i) {
        const CTaskLink* link = page->Link(i);
        EXPECT_EQ(link->text(), QString::fromUtf8(kCases[i].text)) << i;
        EXPECT_EQ(link->geometry(), kCases[i].rect) << i;
        EXPECT_EQ(ControlId(link), kCases[i].command) << i;
        EXPECT_TRUE(link->isVisibleTo(page)) << i;
        // Each highlights on its own: no two links share a pixel.
        for (int j = 0; j < i; ++j) {
            EXPECT_FALSE(link->geometry().intersects(page->Link(j)->geometry())) << i << " " << j;
        }
    }
    EXPECT_EQ(page->PageTitle()->Text(), QStringLiteral("Frequently Asked Questions"));
}

TEST_F(InfoPagesTest, QuestionsLeadToThePagesThatAnswerThem) {
    CFaq* page = StartOn<CFaq>(PageFaq);
    ASSERT_NE(page, nullptr);
    // Links 5 and 8 are left out because they open help topics and keep the questions page in
    // front; the next test covers them.
    const std::pair<int, int> kCases[] = {{0, PageStatus}, {1, PageRuntime}, {2, PagePerformance},
                                          {4, PageAlarm},  {6, PageOutlet},  {7, PageAlarm},
                                          {9, PageOutlet}};
    for (const auto& [link, shown] : kCases) {
        // Going back first gives each click the same start. A link that did nothing would leave
        // PageFaq in front, which no row expects.
        Pages().ShowPage(PageFaq, false);
        page->Link(link)->click();
        EXPECT_EQ(Pages().CurrentPage(), shown) << "link " << link;
    }
}

TEST_F(InfoPagesTest, LearnMoreLinksOpenTheirHelpTopicsAndNeverStartASelfTest) {
    CFaq* page = StartOn<CFaq>(PageFaq);
    ASSERT_NE(page, nullptr);
    page->Link(5)->click();
    EXPECT_EQ(HelpTopicShown(), "faq_battery_backup.html");
    // This link carries the same command number as link 5 yet must open another topic, so the
    // number alone cannot decide which topic is shown.
    page->Link(8)->click();
    EXPECT_EQ(HelpTopicShown(), "faq_products_services.html");
    // The command alone, as another route might post it, still stays on this page.
    Front()->OnCommand(ID_FAQ_LEARN_MORE, kBnClicked);
    // Two clicks and one bare command make three requests, so the bare command has to open help
    // too and not merely be ignored.
    EXPECT_EQ(m_help.requests.size(), 3u);
    EXPECT_EQ(Pages().CurrentPage(), PageFaq);

    // The UPS was never asked for a test: none runs, none finished.
    Tick();
    const std::string device = testenv::ReadFile(m_system.DeviceFile()).value_or("");
    EXPECT_EQ(device.find("sim.selftest.started"), std::string::npos) << device;
    EXPECT_EQ(device.find("ups.test.result"), std::string::npos) << device;
}

TEST_F(InfoPagesTest, AboutPageShowsTheProgramAndItsMakersLinks) {
    COVRAAbout* page = StartOn<COVRAAbout>(PageAbout);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Note(0)->Text(), LoadText(IDS_ABOUT_NOTE_1));
    EXPECT_EQ(page->Note(0)->geometry(), RectFromLTRB(255, 110, 770, 130));
    EXPECT_EQ(page->Note(1)->Text(), LoadText(IDS_ABOUT_NOTE_2));
    EXPECT_EQ(page->Note(1)->geometry(), RectFromLTRB(255, 135, 770, 155));
    // The body is one control holding three texts joined by single spaces, so a change to how they
    // are joined shows up here even if the texts stay the same.
    EXPECT_EQ(page->Body()->Text(), LoadText(IDS_ABOUT_BODY_1) + u' ' + LoadText(IDS_ABOUT_BODY_2) +
                                        u' ' + LoadText(IDS_ABOUT_BODY_3));
    EXPECT_EQ(page->Body()->geometry(), RectFromLTRB(255, 165, 770, 300));
    EXPECT_EQ(page->Body()->UsedFont().weight, kWeightNormal);
    EXPECT_EQ(page->PageTitle()->Text(), LoadText(IDS_ABOUT_TITLE));
}

TEST_F(InfoPagesTest, AboutLinksOpenTheirAddressesAndAreRecorded) {
    COVRAAbout* page = StartOn<COVRAAbout>(PageAbout);
    ASSERT_NE(page, nullptr);
    struct Case {
        int text;
        int command;
        int address;
        const char* record;
    };
    // Neither the commands nor the last record byte follow the order on the page: the first two
    // commands are 32842 and 32841, and the fifth link's record ends in 0x26, between those of the
    // second and third. Keep each row together when links are moved.
    const Case kCases[COVRAAbout::kLinkCount] = {
        {IDS_ABOUT_LINK_WEB, 32842, IDS_URL_WEB, "\x05\x0f\x24"},
        {IDS_ABOUT_LINK_REGISTER, 32841, IDS_URL_REGISTER, "\x05\x0f\x25"},
        {IDS_ABOUT_LINK_BATTERY, 32843, IDS_URL_BATTERY, "\x05\x0f\x27"},
        {IDS_ABOUT_LINK_WARRANTY, 32844, IDS_URL_WARRANTY, "\x05\x0f\x28"},
        {IDS_ABOUT_LINK_SUPPORT, 32845, IDS_URL_SUPPORT, "\x05\x0f\x26"},
    };
    // Taken once the page is in front, so whatever was recorded on the way there is not counted
    // against the clicks.
    const std::string before = UsageRecords();
    std::vector<std::string> addresses;
    std::string records;
    for (int i = 0; i < COVRAAbout::kLinkCount; ++i) {
        const CTaskLink* link = page->Link(i);
        EXPECT_EQ(link->text(), LoadText(kCases[i].text)) << i;
        EXPECT_EQ(ControlId(link), kCases[i].command) << i;
        // Rows of 20 touch one another, starting at 300 where the body text ends; the fifth link,
        // i = 4, spans 380 to 400.
        const int top = 300 + 20 * i;
        EXPECT_EQ(link->geometry(), RectFromLTRB(255, top, 900, top + 20)) << i;
        page->Link(i)->click();
        addresses.push_back(LoadText(kCases[i].address).toStdString());
        records += std::string(kCases[i].record, 3);
    }
    // Comparing the full lists after the loop also catches a wrong order, a repeated opening or an
    // extra record, which a check of the latest entry would miss.
    EXPECT_EQ(m_launcher.opened, addresses);
    EXPECT_EQ(UsageRecords(), before + records);
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
}

TEST_F(InfoPagesTest, SupportPageHoldsItsFormAndSendsNothing) {
    // Declared before the page, so it is destroyed after it and the reference given to the page
    // stays valid throughout.
    uitest::FakePageHost host;
    CSupport page(nullptr, host);
    page.OnInitialUpdate();
    page.OnActivateView();
    EXPECT_EQ(page.Intro()->Text(), LoadText(IDS_SUPPORT_INTRO));
    EXPECT_EQ(page.Intro()->geometry(), RectFromLTRB(255, 100, 770, 140));
    const int topics[] = {IDS_SUPPORT_TOPIC_UPS, IDS_SUPPORT_TOPIC_SOFTWARE,
                          IDS_SUPPORT_TOPIC_OTHER};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.Topic(i)->text(), LoadText(topics[i])) << i;
        // The three topics fill 140 to 200, directly below the intro, which ends at 140.
        EXPECT_EQ(page.Topic(i)->geometry(), RectFromLTRB(255, 140 + 20 * i, 770, 160 + 20 * i));
    }
    EXPECT_EQ(page.Message()->geometry(), RectFromLTRB(255, 220, 750, 370));
    EXPECT_EQ(ControlId(page.Message()), 1);
    EXPECT_EQ(page.AttachData()->text(), LoadText(IDS_SUPPORT_ATTACH_DATA));
    EXPECT_EQ(page.AttachData()->geometry(), RectFromLTRB(255, 375, 700, 395));
    EXPECT_EQ(page.ContactMe()->text(), LoadText(IDS_SUPPORT_CONTACT_ME));
    EXPECT_EQ(page.ContactMe()->geometry(), RectFromLTRB(255, 395, 700, 415));
    EXPECT_EQ(page.PageTitle()->Text(), LoadText(IDS_SUPPORT_TITLE));

    // One topic at a time; what the user writes and chooses stays on the page.
    page.Topic(0)->click();
    page.Topic(2)->click();
    EXPECT_FALSE(page.Topic(0)->isChecked());
    EXPECT_TRUE(page.Topic(2)->isChecked());
    page.Message()->setPlainText(QStringLiteral("The alarm sounds at night."));
    page.AttachData()->click();
    page.ContactMe()->click();
    EXPECT_TRUE(page.ContactMe()->isChecked());
    // Read after the form has been filled in and its boxes clicked, so none of those actions may
    // open a document, change the page or launch anything.
    EXPECT_TRUE(host.openedDocuments.empty());
    EXPECT_TRUE(host.shownPages.empty());
    EXPECT_TRUE(m_launcher.opened.empty() && m_launcher.spawned.empty());
}

// Without a UPS, Back could only lead to the about page itself: the information pages hide it.
TEST_F(InfoPagesTest, InformationPagesOfferBackOnlyWhileAUpsIsPresent) {
    uitest::FakePageHost host;
    std::vector<std::unique_ptr<CHelp>> pages;
    pages.push_back(std::make_unique<CFaq>(nullptr, host));
    pages.push_back(std::make_unique<COVRAAbout>(nullptr, host));
    pages.push_back(std::make_unique<CSupport>(nullptr, host));
    pages.push_back(std::make_unique<CTechData>(nullptr, host));
    for (const auto& page : pages) {
        page->OnInitialUpdate();
        // Both states run on the same page object, absent first, so activation has to bring Back
        // out again after hiding it and cannot settle the matter once at creation.
        for (bool present : {false, true}) {
            host.devicePresent = present;
            page->OnActivateView();
            // These pages are never shown on screen, so isVisible would be false in both cases.
            // isHidden tells whether the control itself was hidden.
            EXPECT_EQ(page->BackLink()->isHidden(), !present) << page->metaObject()->className();
            EXPECT_EQ(page->BackButton()->isHidden(), !present) << page->metaObject()->className();
        }
    }
}

}  // namespace
