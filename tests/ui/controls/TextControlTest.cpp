// The page texts' colours, grounds and font changes, sampled from grabbed images.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ControlTestSupport.h"
#include "ui/controls/CBannerTxt.h"
#include "ui/controls/CGenTxt.h"
#include "ui/controls/CHelpTxt.h"
#include "ui/controls/CMainMenuLink.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CMenuTxt.h"
#include "ui/controls/CNoteTxt.h"
#include "ui/controls/CPanelTxt.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/controls/CWebLink.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

using namespace controltest;

namespace {

// A page ground none of the controls uses, so that transparent texts show it.
constexpr QColor kPageGround{40, 160, 60};
// Spelled out as numbers, so a change to the controls' own colour makes these tests fail.
constexpr QColor kDarkBlue{11, 14, 79};

// The page is shown but need not become the active window, since nothing here depends on hover or
// focus.
class TextControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallTestFonts(); }
    void SetUp() override { page.show(); }
    // The page's pixels under the control, so that transparent texts show the page.
    QImage GrabOnPage(QWidget* control) {
        // Grabs the page and not the control, because a transparent text grabbed alone would lack
        // the ground behind it. The image is cut to the control's rectangle, so pixel positions
        // count from the control's own corner.
        return page.grab(control->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    TestPage page{kPageGround};
};

// Returns the new control as its base class so that one table can hold all the classes. The caller
// takes ownership.
template <class T>
std::function<CTextControl*()> Make() {
    return [] { return new T; };
}

TEST_F(TextControlTest, EachClassHasItsTextGroundAndCursor) {
    struct Case {
        const char* name;
        std::function<CTextControl*()> make;
        QColor text;
        std::optional<QColor> ground;  // none: the page shows through
        bool hand;
    };
    const Case cases[] = {
        {"CStanTxt", Make<CStanTxt>(), kDarkBlue, QColor(255, 255, 255), false},
        {"CNoteTxt", Make<CNoteTxt>(), kDarkBlue, QColor(255, 255, 255), false},
        {"CPanelTxt", Make<CPanelTxt>(), kDarkBlue, QColor(204, 211, 237), false},
        {"CStatusTxt", Make<CStatusTxt>(), QColor(255, 255, 255), QColor(102, 123, 158), false},
        {"CMenuTxt", Make<CMenuTxt>(), kDarkBlue, std::nullopt, true},
        {"CGenTxt", Make<CGenTxt>(), kDarkBlue, std::nullopt, true},
        {"CMenuItemTxt", Make<CMenuItemTxt>(), kDarkBlue, std::nullopt, true},
        {"CMainMenuTxt", Make<CMainMenuTxt>(), QColor(255, 255, 255), std::nullopt, false},
        {"CMainMenuLink", Make<CMainMenuLink>(), QColor(255, 255, 255), std::nullopt, true},
        {"CBannerTxt", Make<CBannerTxt>(), QColor(255, 255, 255), std::nullopt, false},
        {"CHelpTxt", Make<CHelpTxt>(), QColor(0, 0, 255), std::nullopt, true},
        {"CWebLink", Make<CWebLink>(), QColor(115, 146, 82), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTextControl> text(c.make());
        // Each case gets Notify, yet some classes must still show the arrow: the style alone does
        // not bring the hand.
        text->Create("HHHH IIII", ctlstyle::Visible | ctlstyle::Notify,
                     RectFromLTRB(255, 110, 555, 140), &page);
        const QImage image = GrabOnPage(text.get());
        // The control is 300 by 30 pixels, so this point lies near the right edge, clear of the
        // caption.
        EXPECT_EQ(c.ground.value_or(kPageGround), image.pixelColor(290, 20));
        // Thin stems of the 14-pixel fonts are rarely whole pixels: allow some anti-aliasing.
        EXPECT_GT(CountColour(image, c.text, 24), 20);
        EXPECT_EQ(c.hand ? Qt::PointingHandCursor : Qt::ArrowCursor, text->cursor().shape());
    }
}

TEST_F(TextControlTest, GenTxtPaintsItsGroundOnlyWithTheTransparentFlagCleared) {
    CGenTxt text;
    text.Create("Performance", ctlstyle::Visible, RectFromLTRB(70, 133, 240, 148), &page);
    EXPECT_EQ(kPageGround, GrabOnPage(&text).pixelColor(160, 7));
    // Clearing the flag brings out the ground colour the class already has; the colour set
    // afterwards then replaces it.
    text.SetTransparent(false);
    EXPECT_EQ(QColor(220, 230, 246), GrabOnPage(&text).pixelColor(160, 7));
    text.SetGroundColor(QColor(1, 2, 3));
    EXPECT_EQ(QColor(1, 2, 3), GrabOnPage(&text).pixelColor(160, 7));
}

TEST_F(TextControlTest, MenuItemSetToWeight700RepaintsBoldAtOnce) {
    CMenuItemTxt item;
    item.Create("Performance", ctlstyle::Visible | ctlstyle::Notify,
                RectFromLTRB(70, 133, 240, 148), &page, 32791);
    // Counting against the page's colour works because the item is transparent, so whatever
    // differs from it is text.
    const int normalInk = CountInk(GrabOnPage(&item), kPageGround);
    item.SetWeight(kWeightBold);
    EXPECT_EQ(kWeightBold, item.UsedFont().weight);
    EXPECT_EQ(QFont::Bold, item.font().weight());
    const int boldInk = CountInk(GrabOnPage(&item), kPageGround);
    // Bold must add more than a tenth: with 200 pixels of normal ink it needs at least 221. The
    // product is taken before the division to keep the integer arithmetic from losing the tenth.
    EXPECT_GT(boldInk, normalInk * 11 / 10);
    item.SetWeight(kWeightNormal);
    // The exact count must come back, so no bold pixels may remain from the earlier drawing.
    EXPECT_EQ(normalInk, CountInk(GrabOnPage(&item), kPageGround));
}

TEST_F(TextControlTest, GenTxtHeightAndUnderlineRemakeTheFont) {
    CGenTxt link;
    link.Create("Switch on hibernation", ctlstyle::Visible, RectFromLTRB(255, 390, 440, 430), &page,
                32850);
    // The setters run one after another and the checks come after the last, so each has to keep
    // what the earlier ones set: the weight must survive the new height and the underline.
    link.SetWeight(kWeightBold);
    link.SetHeight(15);
    link.SetUnderline(true);
    link.SetTextColor(QColor(0, 0, 255));
    EXPECT_EQ(13, link.font().pixelSize()) << "a 15-pixel cell";
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(QFont::Bold, link.font().weight());
    EXPECT_GT(CountColour(GrabOnPage(&link), QColor(0, 0, 255)), 20);
}

TEST_F(TextControlTest, StanTxtColoursRepaintAtOnce) {
    CStanTxt text;
    text.Create("Mmm", ctlstyle::Visible, RectFromLTRB(255, 110, 555, 140), &page);
    text.SetTextColor(QColor(200, 0, 0));
    text.SetGroundColor(QColor(0, 0, 200));
    const QImage image = GrabOnPage(&text);
    EXPECT_EQ(QColor(0, 0, 200), image.pixelColor(290, 20));
    // Small text is smoothed: its strokes are the colour give or take the edge blending.
    EXPECT_GT(CountColour(image, QColor(200, 0, 0), 60), 10);
}

TEST_F(TextControlTest, AlignmentFollowsTheStyle) {
    struct Case {
        unsigned style;
        int minLeft, maxLeft;
    };
    // The control is 300 pixels wide. Centred text has to begin left of the middle at 150, and
    // right-aligned text late enough to end at the edge. The three ranges do not overlap, so one
    // alignment cannot pass for another.
    for (const Case& c :
         {Case{0, 0, 2}, Case{ctlstyle::Center, 100, 150}, Case{ctlstyle::Right, 220, 290}}) {
        CStanTxt text;
        text.Create("Mmm", ctlstyle::Visible | c.style, RectFromLTRB(255, 110, 555, 140), &page);
        // The tolerance lets smoothed strokes count as ink; a search for the exact colour could
        // miss the edge of the first letter.
        const auto ink = InkTopLeft(GrabOnPage(&text), kDarkBlue, 60);
        ASSERT_TRUE(ink);
        EXPECT_GE(ink->x(), c.minLeft);
        EXPECT_LE(ink->x(), c.maxLeft);
    }
}

TEST_F(TextControlTest, DisabledTextIsEmbossedGrey) {
    CStanTxt text;
    // Disabled is part of the style here, so the text must be grey from its first painting,
    // without a later setEnabled call. The last argument asks for bold.
    text.Create("Mmm", ctlstyle::Visible | ctlstyle::Disabled, RectFromLTRB(623, 292, 660, 313),
                &page, kNoControlId, true);
    const QImage image = GrabOnPage(&text);
    // No pixel may keep the normal text colour, so the grey has to replace the caption and not
    // just be drawn beside it.
    EXPECT_EQ(0, CountColour(image, kDarkBlue));
    EXPECT_GT(CountColour(image, QColor(128, 128, 128)), 10);
}

}  // namespace
