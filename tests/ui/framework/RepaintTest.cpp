// What is on screen after the page's ground changes with no page switch: the menu switching
// layouts and the power panels going and coming. The screen is read from the window's backing
// store, where stale drawing stays; QWidget::grab() would repaint everything and hide it.

#include <QCoreApplication>
#include <QScreen>

#include "UiTestSupport.h"

namespace {

class RepaintTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_TRUE(StartApp());
        Tick();
        OnScreen();
    }

    // Delivers the pending paints, then reads the window as it is on the screen.
    QImage OnScreen() {
        QCoreApplication::processEvents();
        QWidget* frame = App().MainFrame();
        return frame->screen()
            ->grabWindow(frame->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The window drawn afresh from nothing.
    QImage Repainted() {
        return App().MainFrame()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Pixels of the screen that differ from a full repaint.
    int StalePixels() {
        const QImage screen = OnScreen();
        const QImage fresh = Repainted();
        if (screen.size() != fresh.size()) return screen.width() * screen.height();
        int stale = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x)
                stale += screen.pixel(x, y) != fresh.pixel(x, y);
        }
        return stale;
    }
};

TEST_F(RepaintTest, SwitchingMenuLayoutsLeavesNoOldPanels) {
    ASSERT_EQ(StalePixels(), 0);
    SetDword(settings::kSettingsKey, settings::kAdvancedUPS, 0);
    Tick();
    ASSERT_FALSE(Front()->IsAdvancedMenu());
    EXPECT_EQ(StalePixels(), 0) << "to the basic layout";

    SetDword(settings::kSettingsKey, settings::kAdvancedUPS, 1);
    Tick();
    ASSERT_TRUE(Front()->IsAdvancedMenu());
    EXPECT_EQ(StalePixels(), 0) << "back to the advanced layout";
}

TEST_F(RepaintTest, PowerPanelsGoingAndComingLeaveNoBrokenFrame) {
    ASSERT_TRUE(Front()->ArePowerPanelsShown());
    std::string withoutStatus = uitest::kHealthyUps;
    withoutStatus.erase(0, withoutStatus.find('\n') + 1);  // no ups.status line
    WriteUps(withoutStatus);
    Tick();
    ASSERT_FALSE(Front()->ArePowerPanelsShown());
    EXPECT_EQ(StalePixels(), 0) << "panels gone";

    WriteUps(uitest::kHealthyUps);
    Tick();
    ASSERT_TRUE(Front()->ArePowerPanelsShown());
    EXPECT_EQ(StalePixels(), 0) << "panels back";
}

// The status page repaints its load section only where something changed: after each poll the
// screen is what a full repaint draws, a load that stays as it was included.
TEST_F(RepaintTest, TheLoadSectionShowsEveryChangeOfLoad) {
    Pages().ShowPage(PageStatus, true);
    Tick();
    for (const char* load : {"85", "85", "20", "0", "20"}) {
        std::string ups = uitest::kHealthyUps;
        ups.replace(ups.find("ups.load: 30"), 12, std::string("ups.load: ") + load);
        WriteUps(ups);
        Tick();
        EXPECT_EQ(StalePixels(), 0) << "load " << load;
    }
}

}  // namespace
