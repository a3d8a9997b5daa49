// Every slot holds its page class on its proper base, which shows its title, picture and bold
// menu entry when it comes to the front.

#include "UiTestSupport.h"
#include "ui/controls/CMainMenuLink.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/framework/CPicture.h"

namespace {

// Compares the pages of the running application with a table, slot by slot, and then checks the
// back button on single pages. A row is found by its position alone, so the table must stay in
// slot order and hold a row for every slot. Each test starts the application and lets one Tick
// pass before it switches pages. What a page displays is read only after ShowPage has brought it
// to the front.
struct SlotCase {
    const char* className;
    const char* baseName;
    QString title;
    int pictureId;
    int boldItem;  // -1: the page has no menu entry of its own
};

// Pictures repeat: CFaq and CSupport share IDB_TITLE_HELP, and CStatus and COVRAAbout share
// IDB_TITLE_STATUS. The picture alone therefore does not tell two pages apart; class name and
// title do.
std::vector<SlotCase> SlotCases() {
    return {
        {"CStartUP", "CMainMenu", LoadText(IDS_HOME), IDB_TITLE_START, -1},
        {"CPerformance", "CMonitorSystem", LoadText(IDS_MENU_PERFORMANCE), IDB_TITLE_MONITOR,
         PageMenu::Performance},
        {"CStatus", "CMonitorSystem", LoadText(IDS_MENU_STATUS), IDB_TITLE_STATUS,
         PageMenu::Status},
        {"CTest", "CMonitorSystem", LoadText(IDS_MENU_SELFTEST), IDB_TITLE_SELFTEST,
         PageMenu::SelfTest},
        {"CAlarm", "CConfigure", LoadText(IDS_MENU_ALARM), IDB_TITLE_ALARM, PageMenu::Alarm},
        {"CRuntime", "CConfigure", LoadText(IDS_MENU_RUNTIME), IDB_TITLE_RUNTIME,
         PageMenu::Runtime},
        {"CSensitivity", "CConfigure", LoadText(IDS_MENU_SENSITIVITY), IDB_TITLE_SENSITIVITY,
         PageMenu::Sensitivity},
        {"CVoltage", "CConfigure", LoadText(IDS_MENU_VOLTAGE), IDB_TITLE_VOLTAGE,
         PageMenu::Voltage},
        {"COutlet", "CConfigure", LoadText(IDS_MENU_OUTLETS), IDB_TITLE_OUTLETS, PageMenu::Outlets},
        {"CFaq", "CHelp", QStringLiteral("Frequently Asked Questions"), IDB_TITLE_HELP, -1},
        {"CTechData", "CHelp", LoadText(IDS_MENU_TECHDATA), IDB_TITLE_TECHDATA, PageMenu::TechData},
        {"CSupport", "CHelp", LoadText(IDS_SUPPORT_TITLE), IDB_TITLE_HELP, -1},
        {"COVRAAbout", "CHelp", LoadText(IDS_ABOUT_TITLE), IDB_TITLE_STATUS, PageMenu::About},
        {"COptions", "CMainMenu", LoadText(IDS_MENU_OPTIONS), IDB_TITLE_OPTIONS, PageMenu::Options},
    };
}

class PageClassesTest : public uitest::UiTest {};

TEST_F(PageClassesTest, EachSlotShowsItsTitlePictureAndBoldEntry) {
    ASSERT_TRUE(StartApp());
    Tick();
    const std::vector<SlotCase> cases = SlotCases();
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        const SlotCase& c = cases[static_cast<size_t>(slot)];
        CVelunderView* page = Pages().Page(slot);
        ASSERT_NE(page, nullptr) << slot;
        // The class name must match exactly, while inherits accepts an ancestor at any depth.
        EXPECT_STREQ(page->metaObject()->className(), c.className) << slot;
        EXPECT_TRUE(page->inherits(c.baseName)) << c.className;

        Pages().ShowPage(slot, true);
        ASSERT_EQ(Front(), page) << c.className;
        EXPECT_EQ(page->PageTitle()->Text(), c.title) << c.className;
        // QPixmap has no equality operator, so both sides become a QImage, which compares by
        // content.
        EXPECT_EQ(page->PagePicture()->Picture().toImage(), LoadPicture(c.pictureId).toImage())
            << c.className;
        for (int item = 0; item < PageMenu::kItemCount; ++item) {
            const int weight =
                page->Menu().ItemControl(static_cast<PageMenu::Item>(item))->UsedFont().weight;
            // Comparing two truth values checks both directions: the page's own entry must have
            // weight 700 and the others must not. With boldItem -1 no item matches, so a single
            // bold entry fails.
            EXPECT_EQ(weight == 700, item == c.boldItem) << c.className << " item " << item;
        }
        ASSERT_TRUE(page->Footer().StatusLine() != nullptr) << c.className;
        // One footer: a second one would leave the first's controls behind, drawn over it.
        const QRect statusLine = page->Footer().StatusLine()->geometry();
        // Geometry is relative to the parent, so only direct children are comparable. Each match
        // adds 1: the status line itself gives 1, and a second control at the same rectangle would
        // give 2.
        int atStatusLine = 0;
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            atStatusLine += child->geometry() == statusLine;
        }
        EXPECT_EQ(atStatusLine, 1) << c.className;
    }
}

TEST_F(PageClassesTest, MenuPagesReadBackAndTheStartPageHidesTheBackButton) {
    ASSERT_TRUE(StartApp());
    Tick();
    Pages().ShowPage(PageOptions, true);
    EXPECT_EQ(Front()->BackLink()->Text(), LoadText(IDS_BACK));
    EXPECT_TRUE(Front()->BackButton()->isVisible());
    Pages().ShowPage(PageStart, true);
    EXPECT_FALSE(Front()->BackButton()->isVisible());
}

TEST_F(PageClassesTest, InformationPagesOfferBackOnlyWhileAUpsIsPresent) {
    ASSERT_TRUE(StartApp());
    Tick();
    Pages().ShowPage(PageTechData, true);
    EXPECT_TRUE(Front()->BackButton()->isVisible());

    // The Tick after each change of the UPS lets the application notice it before the page is
    // shown again.
    UnplugUps();
    Tick();
    Pages().ShowPage(PageTechData, true);
    EXPECT_FALSE(Front()->BackButton()->isVisible());
    EXPECT_FALSE(Front()->BackLink()->isVisible());

    WriteUps(uitest::kHealthyUps);
    Tick();
    // The detour over PageFaq makes the next call a real switch to PageTechData, whichever page
    // the poll left in front.
    Pages().ShowPage(PageFaq, true);
    Pages().ShowPage(PageTechData, true);
    EXPECT_TRUE(Front()->BackButton()->isVisible());
}

}  // namespace
