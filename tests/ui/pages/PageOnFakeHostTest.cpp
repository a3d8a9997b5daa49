// A page needs nothing but its host: built alone on a fake host, with no application object and no
// main window, it sends its page switches, help and documents to that host.

#include <memory>

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "ui/framework/CPicture.h"
#include "ui/pages/COptions.h"
#include "ui/pages/CTechData.h"

namespace {

using Requests = std::vector<std::pair<int, bool>>;

// Drives pages directly through OnCommand and OnActivateView and reads the outcome from the
// records of the fake host. SetUp must run OnInitialUpdate before a test sends commands, and
// flipping devicePresent between two calls plays a UPS that goes away.
class PageOnFakeHostTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_page = std::make_unique<COptions>(nullptr, m_host);
        m_page->OnInitialUpdate();
    }

    // Declared before m_page, so it is destroyed after the page that was given it.
    uitest::FakePageHost m_host;
    std::unique_ptr<CVelunderView> m_page;
};

TEST_F(PageOnFakeHostTest, MenuCommandsAskTheHostForTheirPagesAfterTheChangeCheck) {
    m_page->OnCommand(ID_MENU_STATUS, 0);
    m_page->OnCommand(ID_MENU_OUTLETS, 0);
    m_page->OnCommand(ID_MENU_ABOUT, 0);
    EXPECT_EQ(m_host.shownPages,
              (Requests{{PageStatus, true}, {PageOutlet, true}, {PageAbout, true}}));
}

// The host's list accumulates, so one comparison covers both answers, their order and their
// number.
TEST_F(PageOnFakeHostTest, BackLeadsHomeWithAUpsAndToTheAboutPageWithout) {
    m_page->OnCommand(ID_BACK, 0);
    m_host.devicePresent = false;
    m_page->OnCommand(ID_BACK, 0);
    EXPECT_EQ(m_host.shownPages, (Requests{{PageStart, true}, {PageAbout, true}}));
}

TEST_F(PageOnFakeHostTest, HelpAndTheLogoGoThroughTheHost) {
    m_page->OnCommand(ID_HELP_BUTTON, 0);
    m_host.devicePresent = false;
    m_page->OnCommand(ID_HELP_BUTTON, 0);
    EXPECT_EQ(m_help.requests, (std::vector<std::string>{
                                   Dir() + "\\QEL OVRA.chm::/ov_ra_117.html",
                                   Dir() + "\\QEL OVRA.chm::/" + kNoUpsHelpTopic,
                               }));
    EXPECT_EQ(m_host.lastHelpResult, 1);

    m_page->OnCommand(ID_LOGO, 0);
    EXPECT_EQ(m_host.openedDocuments,
              (std::vector<std::string>{LoadText(IDS_URL_LOGO).toStdString()}));
    // Neither the help button nor the logo may turn into a page switch.
    EXPECT_TRUE(m_host.shownPages.empty());
}

TEST_F(PageOnFakeHostTest, InformationPagesOfferBackOnlyWhileTheHostSeesAUps) {
    CTechData page(nullptr, m_host);
    page.OnInitialUpdate();
    page.OnActivateView();
    // The page is never shown here, so isVisible would be false in both cases; isHidden reports
    // the button's own state. The second OnActivateView makes the page ask the host again.
    EXPECT_FALSE(page.BackButton()->isHidden());
    m_host.devicePresent = false;
    page.OnActivateView();
    EXPECT_TRUE(page.BackButton()->isHidden());
}

}  // namespace
