// Page switching: link events of a poll, the frame commands, and ShowPage's own rules.

#include <QFile>

#include "UiTestSupport.h"
#include "ui/controls/CMenuItemTxt.h"

namespace {

class NavigationTest : public uitest::UiTest {
protected:
    // Started, the UPS seen, then the status page and the alarm page shown in turn.
    void StartOnAlarmAfterStatus() {
        ASSERT_TRUE(StartApp());
        Tick();
        ASSERT_EQ(Pages().CurrentPage(), PageStart);
        Pages().ShowPage(PageStatus, true);
        Pages().ShowPage(PageAlarm, true);
        ASSERT_EQ(Pages().CurrentPage(), PageAlarm);
        ASSERT_EQ(Pages().PreviousPage(), PageStatus);
    }

    static CEvents EventsOf(std::uint32_t bits) {
        CEvents events;
        events.Set(bits);
        return events;
    }
};

TEST_F(NavigationTest, BothLinkMadeEventsInOnePollReturnToThePageInFront) {
    StartOnAlarmAfterStatus();
    Pages().ReactToEvents(EventsOf(EventLinkMade | EventLinkMade2));
    // The first switch goes to the previous page, the second reads the previous page anew.
    EXPECT_EQ(Pages().CurrentPage(), PageAlarm);
    EXPECT_EQ(Pages().PreviousPage(), PageStatus);
    EXPECT_EQ(Front(), Pages().Page(PageAlarm));
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
}

TEST_F(NavigationTest, LinkLostWithLinkMadeShowsThePreviousPageThenTheAboutPage) {
    StartOnAlarmAfterStatus();
    Pages().ReactToEvents(EventsOf(EventLinkLost | EventLinkMade));
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
    EXPECT_EQ(Pages().PreviousPage(), PageStatus);
    EXPECT_EQ(Front(), Pages().Page(PageAbout));
    EXPECT_TRUE(Pages().Page(PageAbout)->isVisible());
    EXPECT_FALSE(Pages().Page(PageStatus)->isVisible());
    EXPECT_FALSE(Pages().Page(PageAlarm)->isVisible());
}

TEST_F(NavigationTest, ShowingThePageInFrontDoesNothingExceptForTheAboutPage) {
    StartOnAlarmAfterStatus();
    Pages().ShowPage(PageAlarm, true);
    EXPECT_EQ(Pages().PreviousPage(), PageStatus);

    Pages().ShowPage(PageAbout, true);
    Pages().ShowPage(PageAbout, true);
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
    EXPECT_EQ(Pages().PreviousPage(), PageAbout);
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
}

TEST_F(NavigationTest, BackLeadsToTheStartPageWithAUpsAndToTheAboutPageWithout) {
    StartOnAlarmAfterStatus();
    Front()->OnCommand(ID_BACK, 0);
    EXPECT_EQ(Pages().CurrentPage(), PageStart);

    Pages().ShowPage(PageStatus, true);
    UnplugUps();
    Front()->OnCommand(ID_BACK, 0);
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
}

TEST_F(NavigationTest, MenuCommandsShowTheirPages) {
    StartOnAlarmAfterStatus();
    const std::pair<int, int> kCommands[] = {
        {ID_MENU_PERFORMANCE, PagePerformance},
        {ID_MENU_STATUS, PageStatus},
        {ID_MENU_SELFTEST, PageTest},
        {ID_MENU_ALARM, PageAlarm},
        {ID_MENU_RUNTIME, PageRuntime},
        {ID_MENU_SENSITIVITY, PageSensitivity},
        {ID_MENU_VOLTAGE, PageVoltage},
        {ID_MENU_OUTLETS, PageOutlet},
        {ID_FAQ, PageFaq},
        {ID_MENU_TECHDATA, PageTechData},
        {ID_MENU_ABOUT, PageAbout},
        {ID_MENU_OPTIONS, PageOptions},
        {ID_OPTIONS, PageOptions},
    };
    for (const auto& [command, page] : kCommands) {
        Front()->OnCommand(command, 0);
        EXPECT_EQ(Pages().CurrentPage(), page) << "command " << command;
    }
}

TEST_F(NavigationTest, UnpluggedUpsBringsTheAboutPageAndDisablesTheUpsEntries) {
    StartOnAlarmAfterStatus();
    UnplugUps();
    Tick();
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
    PageMenu& menu = Front()->Menu();
    for (PageMenu::Item item : {PageMenu::Performance, PageMenu::Status, PageMenu::SelfTest,
                                PageMenu::Options, PageMenu::Runtime, PageMenu::Alarm,
                                PageMenu::Sensitivity, PageMenu::Voltage, PageMenu::Outlets}) {
        EXPECT_FALSE(menu.ItemControl(item)->isEnabled()) << "item " << item;
    }
    for (PageMenu::Item item : {PageMenu::Help, PageMenu::TechData, PageMenu::About}) {
        EXPECT_TRUE(menu.ItemControl(item)->isEnabled()) << "item " << item;
    }

    // Plugged in again: back to the page in front before.
    WriteUps(uitest::kHealthyUps);
    Tick();
    EXPECT_EQ(Pages().CurrentPage(), PageAlarm);
    EXPECT_TRUE(Front()->Menu().ItemControl(PageMenu::Status)->isEnabled());
}

// The page visits, help and the logo link leave their records in the usage file, in order.
TEST_F(NavigationTest, SwitchesHelpAndTheLogoAreRecorded) {
    StartOnAlarmAfterStatus();
    Front()->OnCommand(ID_BACK, 0);
    Pages().ShowPage(PageFaq, true);
    Pages().ShowPage(PageTechData, true);
    Front()->OnCommand(ID_HELP_BUTTON, 0);
    Front()->OnCommand(ID_LOGO, 0);

    QFile file(QString::fromStdString(m_system.UsageFile()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After the header and the two start-time records, three bytes per record.
    const QByteArray records = file.readAll().mid(84 + 17 + 17);
    const QByteArray expected(
        "\x06\x02\x06"   // status page
        "\x06\x03\x08"   // alarm page
        "\x06\x2b\x01"   // Back with a UPS; the start page has no record
        "\x06\x04\x0e"   // technical data; questions have none
        "\x06\x11\x4b"   // help
        "\x05\x29\x4a",  // the logo link
        18);
    EXPECT_EQ(records, expected);
}

TEST_F(NavigationTest, TheLogoOpensTheMakersAddress) {
    StartOnAlarmAfterStatus();
    Front()->OnCommand(ID_LOGO, 0);
    ASSERT_EQ(m_launcher.opened.size(), 1u);
    EXPECT_EQ(QString::fromStdString(m_launcher.opened[0]), LoadText(IDS_URL_LOGO));
}

}  // namespace
