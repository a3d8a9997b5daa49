// The gradient button's face and inner frames, sampled from grabbed images.

#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

using namespace controltest;

namespace {

// Checks what the button paints by grabbing it into an image and comparing single pixels with
// BandColor or with the fixed frame colours below. The fixture puts a 110 by 25 button on a shown
// page; each frame helper grabs anew, so a test first changes hover, focus or the enabled state
// and then samples. The sample positions depend on that size: two rows at the top and two at the
// bottom enclose a 21-row face.
constexpr QColor kHoverLeft{250, 196, 88};
constexpr QColor kHoverRight{251, 202, 106};
constexpr QColor kFocusLeft{153, 198, 252};
constexpr QColor kFocusRight{162, 189, 252};

class XPButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallTestFonts(); }
    void SetUp() override {
        ASSERT_TRUE(page.ShowActive());
        // The technical data page's save button.
        button.Create("Save", ctlstyle::Visible | ctlstyle::TabStop,
                      RectFromLTRB(650, 410, 760, 435), &page, 32837);
    }
    QColor LeftFrame() { return Grab(&button).pixelColor(2, button.height() / 2); }
    QColor RightFrame() {
        return Grab(&button).pixelColor(button.width() - 3, button.height() / 2);
    }

    // Declared before the button and so destroyed after it: the button is given a pointer to this
    // page.
    TestPage page;
    CXPButton button;
};

// In these cases red and green are equal: b without hover, a with it. Blue is c at rest; when
// pressed or focused it is whichever of a and b the other channels do not use, so band 63 gives
// (234, 234, 240) unhovered and (240, 240, 234) hovered.
TEST(XPButtonBands, ComponentsFollowTheFourLooks) {
    struct Case {
        int band;
        bool hovered, pressedOrFocused;
        QColor colour;
    };
    // band 63: a = 240, b = 234, c = 243; band 12: a = 252, b = 251, c = 253.
    const Case cases[] = {
        {0, false, false, {255, 255, 255}}, {63, false, false, {234, 234, 243}},
        {63, false, true, {234, 234, 240}}, {63, true, false, {240, 240, 243}},
        {63, true, true, {240, 240, 234}},  {12, false, false, {251, 251, 253}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour, CXPButton::BandColor(c.band, c.hovered, c.pressedOrFocused))
            << c.band << " " << c.hovered << c.pressedOrFocused;
    }
}

TEST_F(XPButtonTest, FaceIsSixtyFourBandsFromTopToBottomInsideTheOutline) {
    const QImage image = Grab(&button);
    const int h = button.height() - 4;
    for (int y = 0; y < h; ++y) {
        // With h = 21 each row moves on by three bands: row 0 is band 0, row 1 band 3, row 20 band
        // 60. Column 6 lies clear of the inner frame, which is sampled at column 2.
        const int band = std::min(63, y * 63 / h);
        ASSERT_EQ(CXPButton::BandColor(band, false, false), image.pixelColor(6, 2 + y)) << y;
    }
    EXPECT_EQ(QColor(0, 0, 0), image.pixelColor(button.width() / 2, 0));
    EXPECT_EQ(QColor(0, 0, 0), image.pixelColor(button.width() / 2, button.height() - 1));
}

TEST_F(XPButtonTest, FocusedButNotHoveredShowsTheBlueInnerFrame) {
    // Row 12 is row 10 of the 21-row face: band 10 * 63 / 21 = 30.
    EXPECT_EQ(CXPButton::BandColor(30, false, false), LeftFrame()) << "no frame at first";
    button.setFocus();
    ASSERT_TRUE(button.hasFocus());
    EXPECT_EQ(kFocusLeft, LeftFrame());
    EXPECT_EQ(kFocusRight, RightFrame());
}

TEST_F(XPButtonTest, HoveredShowsTheOrangeInnerFrameFocusedOrNot) {
    // The unfocused pass has to come first, as nothing takes the focus away again. The check after
    // the loop relies on the focus left by the second pass.
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused);
        if (focused) button.setFocus();
        PointAt(&button, {20, 10});
        ASSERT_TRUE(button.IsHovered());
        EXPECT_EQ(kHoverLeft, LeftFrame());
        EXPECT_EQ(kHoverRight, RightFrame());
        PointerLeaves(&button);
        EXPECT_FALSE(button.IsHovered());
    }
    EXPECT_EQ(kFocusLeft, LeftFrame()) << "the blue frame returns when the pointer leaves";
}

TEST_F(XPButtonTest, PressedOrDefaultSwapsTheGradient) {
    button.setDown(true);
    const QImage pressed = Grab(&button);
    EXPECT_EQ(CXPButton::BandColor(0, false, true), pressed.pixelColor(6, 2));
    EXPECT_EQ(CXPButton::BandColor(63 * 20 / 21, false, true), pressed.pixelColor(6, 22));

    // Neither pressed nor focused: the DefaultButton style alone must give the swapped blue
    // channel.
    CXPButton defaultButton;
    defaultButton.Create("Start", ctlstyle::Visible | ctlstyle::DefaultButton,
                         RectFromLTRB(255, 220, 440, 245), &page, 32793);
    EXPECT_EQ(CXPButton::BandColor(63 * 20 / 21, false, true),
              Grab(&defaultButton).pixelColor(6, 22));
}

TEST_F(XPButtonTest, CaptionIsBlackAndEmbossedGreyWhenDisabled) {
    const int enabledBlack = CountColour(Grab(&button), QColor(0, 0, 0));
    button.setEnabled(false);
    const QImage disabled = Grab(&button);
    // Compared with the enabled count and not with zero, because black can also come from the
    // outline.
    EXPECT_LT(CountColour(disabled, QColor(0, 0, 0)), enabledBlack);
    EXPECT_GT(CountColour(disabled, QColor(128, 128, 128)), 10);
}

}  // namespace
