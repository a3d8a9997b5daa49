// The settings-page contract: the buttons' rule, their place after a resize, and their commands.

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/Rect.h"
#include "ui/pages/CConfigure.h"

namespace {

// Drives the settings-page base through a test page that answers the two questions about its
// copies from plain flags and logs each operation by name instead of doing it. The fixture builds
// that page on a fake host, gives it an empty area and runs its initial update, so a test begins
// with buttons that no resize has placed yet. The tests then set flags, resize or send commands,
// and read the outcome off the buttons or the log.
class CSettingsPage : public CConfigure {
public:
    explicit CSettingsPage(PageHost& host) : CConfigure(nullptr, host) {}
    bool HasChanges() override { return changes; }
    bool DiffersFromDefaults() override { return differs; }
    void OnApplyButton() override { calls.push_back("apply"); }
    void Revert() override { calls.push_back("cancel"); }
    void RestoreDefaults() override { calls.push_back("defaults"); }

    bool changes = false;
    bool differs = false;
    std::vector<std::string> calls;
};

class ConfigureTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // As in the page set: made with no area, then given the client area when shown.
        m_page.setGeometry(QRect());
        m_page.OnInitialUpdate();
    }
    uitest::FakePageHost m_host;
    CSettingsPage m_page{m_host};
};

TEST_F(ConfigureTest, ButtonsFollowTheCopiesAndTheRightToChangeSettings) {
    struct Case {
        bool mayChange, differs, changes;
        bool defaults, applyAndCancel;
    };
    // With the right to change settings, Defaults follows differs while Apply and Cancel follow
    // changes. The last row sets both flags but withholds the right, and all three must be off.
    const Case kCases[] = {
        {true, false, false, false, false}, {true, true, false, true, false},
        {true, false, true, false, true},   {true, true, true, true, true},
        {false, true, true, false, false},
    };
    for (const Case& c : kCases) {
        SetEnv("VELUNDER_IS_ADMIN", c.mayChange ? "1" : "0");
        m_page.differs = c.differs;
        m_page.changes = c.changes;
        m_page.UpdateButtons();
        EXPECT_EQ(m_page.DefaultsButton()->isEnabled(), c.defaults);
        EXPECT_EQ(m_page.ApplyButton()->isEnabled(), c.applyAndCancel);
        EXPECT_EQ(m_page.CancelButton()->isEnabled(), c.applyAndCancel);
    }
}

TEST_F(ConfigureTest, ButtonsKeepToTheBottomRightCorner) {
    EXPECT_EQ(m_page.DefaultsButton()->geometry(), RectFromLTRB(530, 420, 650, 460));
    m_page.show();
    m_page.resize(800, 540);
    // Offsets count from the new corner: 800 - 20 = 780 is the right edge of Cancel and 540 - 70 =
    // 470 the bottom of all three, with gaps of 10. At 1000 by 700 the same offsets give 980 and
    // 630.
    EXPECT_EQ(m_page.DefaultsButton()->geometry(), RectFromLTRB(440, 445, 560, 470));
    EXPECT_EQ(m_page.ApplyButton()->geometry(), RectFromLTRB(570, 445, 670, 470));
    EXPECT_EQ(m_page.CancelButton()->geometry(), RectFromLTRB(680, 445, 780, 470));
    m_page.resize(1000, 700);
    EXPECT_EQ(m_page.CancelButton()->geometry(), RectFromLTRB(880, 605, 980, 630));
}

TEST_F(ConfigureTest, ButtonCommandsReachThePageOperations) {
    m_page.OnCommand(ID_APPLY, 0);
    m_page.OnCommand(ID_CANCEL, 0);
    m_page.OnCommand(ID_DEFAULTS, 0);
    EXPECT_EQ(m_page.calls, (std::vector<std::string>{"apply", "cancel", "defaults"}));
    EXPECT_TRUE(m_page.Apply());
}

}  // namespace
