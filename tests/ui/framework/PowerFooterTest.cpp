// The runtime panel's text and what the footer of a page shows after a poll.

#include "UiTestSupport.h"
#include "ui/controls/CPanelTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/framework/CPicture.h"
#include "ui/framework/PowerFooter.h"
#include "ui/framework/TextFormat.h"

namespace {

// Tests the step from a runtime in seconds to its wording, then the footer that shows such
// wording. The first test calls RuntimeText directly. The footer tests start the application,
// change the UPS reading or the service state, and call Tick, so that a poll carries the change to
// the pages before the footer is read. The order matters: without a Tick after the change, the
// footer still shows the earlier poll.
class RuntimeTextTest : public uitest::UiTest {};

TEST_F(RuntimeTextTest, SecondsGiveNoneUnderAMinuteOneMinuteOrMinutes) {
    // The pairs sit on both sides of each limit, and the upper limit belongs to the lower text: 60
    // is still under a minute and 120 still one minute. From 121 on, whole minutes count, so 121 /
    // 60 gives 2 and 1500 / 60 gives 25.
    const std::pair<unsigned, QString> kCases[] = {
        {0, LoadText(IDS_RUNTIME_NONE)},
        {1, LoadText(IDS_RUNTIME_UNDER_1_MIN)},
        {60, LoadText(IDS_RUNTIME_UNDER_1_MIN)},
        {61, LoadText(IDS_RUNTIME_1_MIN)},
        {120, LoadText(IDS_RUNTIME_1_MIN)},
        {121, FormatText(LoadText(IDS_FMT_MINUTES), {2LL})},
        {1500, FormatText(LoadText(IDS_FMT_MINUTES), {25LL})},
    };
    for (const auto& [seconds, text] : kCases) {
        EXPECT_EQ(RuntimeText(seconds, true), text) << seconds << " s";
        // With false as the second argument the seconds do not matter: even 1500 gives the text
        // for no runtime.
        EXPECT_EQ(RuntimeText(seconds, false), LoadText(IDS_RUNTIME_NONE)) << seconds << " s";
    }
}

class FooterTest : public uitest::UiTest {
protected:
    // The ending "-cu" selects the status page, but the switch comes with the first poll, hence
    // the Tick before the page is checked.
    void StartOnStatusPage() {
        ASSERT_TRUE(StartApp(VelunderPageClasses(), "Velunder -cu"));
        Tick();
        ASSERT_EQ(Pages().CurrentPage(), PageStatus);
    }
    PowerFooter& Footer() { return Front()->Footer(); }
};

TEST_F(FooterTest, UtilityPowerShowsTheRuntimeLeftAndTheUtilityPictures) {
    StartOnStatusPage();
    EXPECT_EQ(Footer().StatusLine()->Text(), LoadText(IDS_STATUS_NORMAL));
    EXPECT_EQ(Footer().PowerSourceValue()->Text(), LoadText(IDS_UTILITY_POWER));
    EXPECT_EQ(Footer().RuntimeLabel()->Text(), LoadText(IDS_PANEL_RUNTIME_UTILITY));
    EXPECT_EQ(Footer().RuntimeValue()->Text(), FormatText(LoadText(IDS_FMT_MINUTES), {25LL}));
    EXPECT_TRUE(Footer().RuntimeValue()->isVisibleTo(Front()));
    EXPECT_EQ(Footer().PowerSourcePictureId(), IDB_FOOTER_SOURCE_UTILITY);
    EXPECT_EQ(Footer().RuntimePictureId(), IDB_FOOTER_RUNTIME_UTILITY);
}

TEST_F(FooterTest, OnBatteryEveryPageShowsBatteryPowerAndTheRuntimeOnBattery) {
    StartOnStatusPage();
    // 610 seconds are 10 minutes and 10 seconds; the rest is dropped, so the footers below must
    // read 10 minutes.
    WriteUps("ups.status: OB\nbattery.charge: 80\nbattery.runtime: 610\nups.load: 30\n");
    Tick();
    // Hidden pages are checked too, because a later page switch must not bring up a footer with
    // old values.
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        PowerFooter& footer = Pages().Page(slot)->Footer();
        EXPECT_EQ(footer.PowerSourceValue()->Text(), LoadText(IDS_BATTERY_POWER)) << slot;
        EXPECT_EQ(footer.RuntimeLabel()->Text(), LoadText(IDS_PANEL_RUNTIME_BATTERY)) << slot;
        EXPECT_EQ(footer.RuntimeValue()->Text(), FormatText(LoadText(IDS_FMT_MINUTES), {10LL}));
        EXPECT_EQ(footer.PowerSourcePictureId(), IDB_FOOTER_SOURCE_BATTERY) << slot;
        EXPECT_EQ(footer.RuntimePictureId(), IDB_FOOTER_RUNTIME_BATTERY) << slot;
    }
}

TEST_F(FooterTest, OnBatteryWithoutARuntimeShowsNoRuntime) {
    StartOnStatusPage();
    // There is no battery.runtime line, so the value is absent rather than 0.
    WriteUps("ups.status: OB\nbattery.charge: 80\nups.load: 30\n");
    Tick();
    EXPECT_EQ(Footer().RuntimeValue()->Text(), LoadText(IDS_RUNTIME_NONE));
}

TEST_F(FooterTest, StoppedServiceWarnsOnEveryPageAndShowsNoRuntime) {
    StartOnStatusPage();
    m_service.running = false;
    Tick();
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        PowerFooter& footer = Pages().Page(slot)->Footer();
        EXPECT_EQ(footer.StatusLine()->Text(), LoadText(IDS_STATUS_NOT_PROTECTED)) << slot;
        EXPECT_EQ(footer.RuntimeValue()->Text(), LoadText(IDS_RUNTIME_NONE)) << slot;
    }
    EXPECT_EQ(m_service.asked.back(), "QEL UPS Service");

    // The UPS reading has not changed since the warning, so the service's return alone must bring
    // the normal text back.
    m_service.running = true;
    Tick();
    EXPECT_EQ(Footer().StatusLine()->Text(), LoadText(IDS_STATUS_NORMAL));
}

TEST_F(FooterTest, WithoutAPowerSourceTheRuntimePanelIsHidden) {
    StartOnStatusPage();
    // Without ups.status neither utility nor battery power can be told.
    WriteUps("battery.charge: 80\nups.load: 30\n");
    Tick();
    EXPECT_FALSE(Front()->ArePowerPanelsShown());
    EXPECT_FALSE(Footer().RuntimeValue()->isVisibleTo(Front()));
    EXPECT_FALSE(Footer().RuntimePicture()->isVisibleTo(Front()));
}

}  // namespace
