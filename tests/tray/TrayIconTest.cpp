// The tray icon's state and tooltip for each power state, and the menu, on the offscreen platform.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <map>
#include <string>

#include "tests/support/TestEnv.h"
#include "tray/TrayProgram.h"

namespace {

using tray::PowerState;

// Runs TrayProgram inside the test process against a simulated UPS. A test writes a device file,
// calls Poll itself instead of waiting for a timer, and then reads the state, tooltip and icon
// that result. The constructor sets the environment before a test creates its program, so the
// program starts with these settings.
class TrayIconTest : public ::testing::Test {
protected:
    TrayIconTest() {
        system.env.Set("VELUNDER_RUN_DIR", system.dir.Path().string());
        // The notices these polls give reach no desktop, the developer's least of all.
        system.env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + system.dir.File("no-bus"));
    }

    testenv::IsolatedSystem system;
};

TEST_F(TrayIconTest, ShowsEachPowerStateWithItsIconAndTooltip) {
    struct Case {
        const char* device;
        PowerState state;
        const char* tooltip;
    };
    // Runtime is rounded down to whole minutes: 610 s gives 10 min, and 45 s gives under a minute.
    // A key left out reads as unknown, not as 0. OVER and ALARM win over the power source for the
    // state, while the tooltip still names the source.
    const Case cases[] = {
        {"ups.status: OL\nbattery.charge: 100\nups.load: 30\nbattery.runtime: 1500\n",
         PowerState::Utility,
         "Velunder\nPower source: utility power\nBattery charge: 100 %\nLoad: 30 %\n"
         "Runtime left: 25 min"},
        {"ups.status: OB\nbattery.charge: 80\nups.load: 31\nbattery.runtime: 610\n",
         PowerState::Battery,
         "Velunder\nPower source: battery\nBattery charge: 80 %\nLoad: 31 %\n"
         "Runtime left: 10 min"},
        {"ups.status: OB LB\nbattery.charge: 9\nups.load: 31\nbattery.runtime: 45\n",
         PowerState::LowBattery,
         "Velunder\nPower source: battery\nBattery charge: 9 %\nLoad: 31 %\n"
         "Runtime left: under a minute"},
        {"ups.status: OL OVER\nbattery.charge: 100\nups.load: 120\n", PowerState::Fault,
         "Velunder\nPower source: utility power\nBattery charge: 100 %\nLoad: 120 %\n"
         "Runtime left: unknown"},
        {"ups.status: OB ALARM\nups.load: 20\n", PowerState::Fault,
         "Velunder\nPower source: battery\nBattery charge: unknown\nLoad: 20 %\n"
         "Runtime left: unknown"},
        {"sim.link: unplugged\n", PowerState::NoUps, "Velunder\nNo UPS found"},
    };
    // Written before the program exists, so there is a UPS to find whenever it first looks.
    ASSERT_TRUE(system.WriteDevice(cases[0].device));
    tray::TrayProgram program;
    program.Start();
    std::map<PowerState, QImage> icons;
    for (const Case& c : cases) {
        ASSERT_TRUE(system.WriteDevice(c.device));
        program.Poll();
        EXPECT_EQ(program.State(), c.state) << c.device;
        EXPECT_EQ(program.Tooltip().toStdString(), c.tooltip) << c.device;
        // QIcon has no comparison of its own, so the icon is drawn at a fixed size and compared by
        // its pixels.
        const QImage icon = program.TrayIcon().icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(icon.isNull()) << c.device;
        // emplace keeps the first image of a state, so the second Fault case adds nothing and the
        // six cases leave five icons.
        icons.emplace(c.state, icon);
    }
    for (const auto& [state, icon] : icons) {
        for (const auto& [other, otherIcon] : icons) {
            if (state != other) {
                EXPECT_NE(icon, otherIcon) << tray::PowerStateName(state);
            }
        }
    }
}

// The history window is connected by the program's main; until then its entry stays hidden.
TEST_F(TrayIconTest, TheHistoryEntryCallsWhatItIsGiven) {
    tray::TrayProgram program;
    EXPECT_FALSE(program.HistoryEntryShown());
    int opened = 0;
    program.SetOpenHistory([&] { ++opened; });
    EXPECT_TRUE(program.HistoryEntryShown());
    // Triggers the entry through the menu, as a click would. If no entry had this text, opened
    // would stay 0 and the last check would fail.
    for (QAction* action : program.TrayIcon().contextMenu()->actions()) {
        if (action->text() == "Power history") action->trigger();
    }
    EXPECT_EQ(opened, 1);
}

}  // namespace
