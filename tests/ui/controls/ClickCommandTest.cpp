// Clicks and selection changes reach the page as (control id, notification code).

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "ControlTestSupport.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CGenTxt.h"
#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusLink.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

using namespace controltest;

namespace {

using Commands = std::vector<std::pair<int, int>>;
constexpr unsigned kStyle = ctlstyle::Visible | ctlstyle::TabStop;
const QRect kRect = RectFromLTRB(255, 150, 770, 170);

// Each test gets a fresh fixture and so a page with an empty command list. The page outlives the
// controls declared in a test body; a control that dies first takes itself off its Qt parent, so
// nothing is deleted twice.
class ClickCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallTestFonts(); }
    void SetUp() override { ASSERT_TRUE(page.ShowActive()); }
    // A left click in the middle of the widget, with its press and release.
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    TestPage page;
};

// A control of class T on the page with id 32792.
template <class T>
std::function<QWidget*(QWidget*)> Make(unsigned style) {
    // The style is captured by value because the function runs later, from the case table. The
    // caller owns the returned control and must delete it before the page goes.
    return [style](QWidget* parent) {
        auto* control = new T;
        control->Create("Status", style, kRect, parent, 32792);
        return control;
    };
}

TEST_F(ClickCommandTest, EveryButtonKindSendsItsIdAsAClick) {
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget* parent)> make;
    };
    const Case cases[] = {
        {"CTaskLink", Make<CTaskLink>(kStyle)},
        {"CStatusLink", Make<CStatusLink>(kStyle)},
        {"CXPButton", Make<CXPButton>(kStyle)},
        {"CCheckBox", Make<CCheckBox>(kStyle | ctlstyle::AutoCheck)},
        {"CRadio", Make<CRadio>(kStyle)},
        {"CMenuItemTxt with Notify", Make<CMenuItemTxt>(ctlstyle::Visible | ctlstyle::Notify)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is shared by the cases; without this the second case would find two commands
        // instead of one.
        page.commands.clear();
        std::unique_ptr<QWidget> control(c.make(&page));
        Click(control.get());
        EXPECT_EQ((Commands{{32792, kBnClicked}}), page.commands);
    }
}

// The panel is a plain QWidget and no CommandTarget, so the link's direct parent cannot take the
// command; it has to travel further up to the page.
TEST_F(ClickCommandTest, CommandReachesThePageThroughPlainWindowsBetween) {
    QWidget panel(&page);
    panel.setGeometry(page.rect());
    panel.show();
    CTaskLink link;
    link.Create("Status", kStyle, kRect, &panel, 32792);
    Click(&link);
    EXPECT_EQ((Commands{{32792, kBnClicked}}), page.commands);
}

TEST_F(ClickCommandTest, LinkTakesTheFocusAndADoubleClickCountsTwice) {
    CTaskLink link;
    link.Create("Status", ctlstyle::Visible, kRect, &page, 32792);
    Click(&link);
    EXPECT_TRUE(link.hasFocus());
    // The single click sent one command and the helper adds two, one for each press of the pair,
    // which makes three.
    DoubleClick(&link);
    EXPECT_EQ((Commands{{32792, 0}, {32792, 0}, {32792, 0}}), page.commands);
}

TEST_F(ClickCommandTest, RadioLeavesTheCheckToThePageAndAutoCheckBoxTogglesItself) {
    CRadio radio;
    radio.Create("Always on", kStyle, RectFromLTRB(255, 170, 770, 200), &page, 32806);
    CRadio other;
    other.Create("Always off", kStyle, RectFromLTRB(255, 210, 770, 240), &page, 32807);
    CCheckBox box;
    box.Create("Quiet hours", kStyle | ctlstyle::AutoCheck, RectFromLTRB(290, 290, 510, 310), &page,
               32809);

    Click(&radio);
    EXPECT_FALSE(radio.isChecked());
    // Set from code, as a page would in answer to the command. Neither call sends anything: the
    // list checked at the end holds just the two clicks.
    radio.setChecked(true);
    other.setChecked(true);
    EXPECT_TRUE(radio.isChecked()) << "checking one radio button leaves the others to the page";

    Click(&box);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ((Commands{{32806, kBnClicked}, {32809, kBnClicked}}), page.commands);
}

TEST_F(ClickCommandTest, WholeCheckBoxWindowIsClickable) {
    CCheckBox box;
    box.Create("Quiet hours", kStyle | ctlstyle::AutoCheck, RectFromLTRB(255, 100, 770, 118), &page,
               32829);
    // The control is 515 by 18 pixels, so this point is 15 pixels short of its right edge and
    // halfway down.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(500, 9));
    EXPECT_TRUE(box.isChecked());
}

TEST_F(ClickCommandTest, ListReportsTheUsersChoiceOnly) {
    CQelCombo list;
    list.Create(kStyle, RectFromLTRB(510, 290, 620, 400), &page, 32810);
    for (int hour = 0; hour < 24; ++hour) list.addItem(QString("%1:00").arg(hour));
    // Each row holds its own hour, so this picks 20:00. Filling the list and selecting from code
    // must stay silent; the Down key then moves from 20 to 21 and sends the one command.
    list.setCurrentIndex(20);
    EXPECT_TRUE(page.commands.empty());

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(21, list.currentIndex());
    EXPECT_EQ((Commands{{32810, kCbnSelChange}}), page.commands);
}

TEST_F(ClickCommandTest, TextsReportClicksOnlyWithNotify) {
    CGenTxt plain;
    plain.Create("Plain", ctlstyle::Visible, RectFromLTRB(0, 0, 100, 20), &page, 32850);
    CStanTxt label;
    label.Create("Label", ctlstyle::Visible, RectFromLTRB(0, 30, 100, 50), &page, kNoControlId);
    CGenTxt link;
    link.Create("Switch on hibernation", ctlstyle::Visible | ctlstyle::Notify,
                RectFromLTRB(255, 390, 440, 430), &page, 32850);

    Click(&plain);
    Click(&label);
    // Checked before the link is clicked: plain and link share the id 32850, so their commands
    // could not be told apart afterwards.
    EXPECT_TRUE(page.commands.empty());
    EXPECT_TRUE(plain.testAttribute(Qt::WA_TransparentForMouseEvents))
        << "a text without Notify lets the pointer through to the page";

    DoubleClick(&link);
    EXPECT_EQ((Commands{{32850, kStnClicked}, {32850, kStnDblClk}}), page.commands);
}

TEST_F(ClickCommandTest, ControlsAreFoundByIdAndAnInvertedRectangleCoversNoArea) {
    CStanTxt back;
    // The width is 10 - 37 = -27 and the height 60 - 67 = -7. The control still exists and is
    // found by its id.
    back.Create("", ctlstyle::Visible, RectFromLTRB(37, 67, 10, 60), &page, 32775);
    EXPECT_EQ(&back, FindControl(&page, 32775));
    EXPECT_EQ(nullptr, FindControl(&page, 32776));
    EXPECT_TRUE(back.geometry().isEmpty());
}

}  // namespace
