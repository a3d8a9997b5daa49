// The link buttons' look in each state, sampled from grabbed images.

#include <gtest/gtest.h>

#include <QPixmap>

#include "ControlTestSupport.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CStatusLink.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

using namespace controltest;

namespace {

// Creates link buttons on an active page, puts them into a state with synthetic pointer events or
// direct setters, and then judges them by pixels. A test grabs the control into an image and
// counts or locates exact colours in it, so the caption, the hover colour and the icon must each
// have a colour of their own. Hover depends on the page being the active window, which the fixture
// ensures before each test body runs. The icon test also needs the resource library loaded before
// it asks for an icon by id.
constexpr QColor kIconColour{200, 30, 30};
constexpr unsigned kLinkStyle = ctlstyle::Visible | ctlstyle::TabStop;

// A function and not a constant, because a QPixmap may only be made once the application object
// exists. The solid fill lets the search for the icon's colour find its exact corner.
QPixmap Icon() {
    QPixmap icon(16, 16);
    icon.fill(kIconColour);
    return icon;
}

class LinkButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallTestFonts(); }
    void SetUp() override { ASSERT_TRUE(page.ShowActive()); }

    TestPage page;
};

TEST_F(LinkButtonTest, TaskLinkCaptionStartsAtFiftyWithOrWithoutIcon) {
    for (const bool withIcon : {false, true}) {
        SCOPED_TRACE(withIcon ? "with icon" : "without icon");
        CTaskLink link;
        link.Create("How do I perform a manual self-test?", kLinkStyle,
                    RectFromLTRB(340, 170, 750, 190), &page, 32791);
        if (withIcon) link.SetIcon(Icon());
        const QImage image = Grab(&link);

        const auto text = InkTopLeft(image, colors::kLinkDarkBlue);
        ASSERT_TRUE(text);
        EXPECT_GE(text->x(), 50);
        // The first stroke of a letter may start a pixel or two right of the text origin, hence
        // the small range.
        EXPECT_LE(text->x(), 52);
        const auto icon = InkTopLeft(image, kIconColour);
        EXPECT_EQ(withIcon, icon.has_value());
        if (icon) {
            EXPECT_EQ(QPoint(3, 2), *icon);  // 3 from the left, centred in 20 pixels
        }
    }
}

TEST_F(LinkButtonTest, TaskLinkTurnsBlueWhileHoveredAndBackWhenLeft) {
    CTaskLink link;
    link.Create("Runtime settings", kLinkStyle, RectFromLTRB(255, 120, 770, 140), &page, 32795);
    EXPECT_EQ(0, CountColour(Grab(&link), colors::kLinkBlue));
    EXPECT_GT(CountColour(Grab(&link), colors::kLinkDarkBlue), 20);
    EXPECT_EQ(Qt::PointingHandCursor, link.cursor().shape());

    PointAt(&link, {100, 10});
    EXPECT_TRUE(link.IsHovered());
    const QImage hovered = Grab(&link);
    EXPECT_GT(CountColour(hovered, colors::kLinkBlue), 20);
    EXPECT_EQ(0, CountColour(hovered, colors::kLinkDarkBlue));

    PointerLeaves(&link);
    EXPECT_FALSE(link.IsHovered());
    EXPECT_EQ(0, CountColour(Grab(&link), colors::kLinkBlue));
}

TEST_F(LinkButtonTest, TaskLinkStaysOutWhenEnteredWithTheButtonHeldOrTheWindowInactive) {
    CTaskLink link;
    link.Create("Runtime settings", kLinkStyle, RectFromLTRB(255, 120, 770, 140), &page, 32795);
    // A drag that started elsewhere arrives with the button held.
    MoveTo(&link, {100, 10}, Qt::LeftButton);
    // The move came without an enter event and with the left button down. The same position with
    // no button held does hover, as the next step shows.
    EXPECT_FALSE(link.IsHovered());

    PointAt(&link, {100, 10});
    ASSERT_TRUE(link.IsHovered());
    TestPage other;
    ASSERT_TRUE(other.ShowActive());
    EXPECT_FALSE(page.isActiveWindow());
    // The pointer never left the link: losing the active window is enough to end the hover, and
    // entering again does not bring it back while the page is inactive.
    EXPECT_FALSE(link.IsHovered());
    PointAt(&link, {100, 10});
    EXPECT_FALSE(link.IsHovered());
}

TEST_F(LinkButtonTest, DisabledTaskLinkIsEmbossedGreyAndNeverHovered) {
    CTaskLink link;
    link.Create("Order a new battery", kLinkStyle, RectFromLTRB(255, 120, 770, 140), &page, 32796);
    link.SetIcon(Icon());
    // Hovered first, so that disabling has a hover to clear and the grab below would show a
    // leftover hover colour.
    PointAt(&link, {100, 10});
    ASSERT_TRUE(link.IsHovered());

    link.setEnabled(false);
    EXPECT_FALSE(link.IsHovered());
    PointAt(&link, {100, 10});
    EXPECT_FALSE(link.IsHovered());

    const QImage image = Grab(&link);
    EXPECT_GT(CountColour(image, colors::k3dShadow), 20);
    EXPECT_EQ(0, CountColour(image, colors::kLinkBlue));
    EXPECT_EQ(0, CountColour(image, colors::kLinkDarkBlue));
    EXPECT_EQ(0, CountColour(image, kIconColour)) << "the icon is drawn grayed";
}

TEST_F(LinkButtonTest, StatusLinkTextLeftHasAFloorOfTen) {
    struct Case {
        std::optional<int> set;
        int expectedLeft;
    };
    // The default of 4 lies below the floor, so the floor applies to values passed to SetTextLeft
    // and not to the default: 5 is raised to 10, while 10 and 40 stay as they are.
    for (const Case& c : {Case{std::nullopt, 4}, Case{5, 10}, Case{10, 10}, Case{40, 40}}) {
        SCOPED_TRACE(c.expectedLeft);
        CStatusLink link;
        // The right edge at 850 lies beyond the 800-pixel page. This does not clip the image,
        // since the grab renders the link itself and not the visible part of the page.
        link.Create("On utility power", kLinkStyle, RectFromLTRB(560, 103, 850, 125), &page, 32790);
        if (c.set) link.SetTextLeft(*c.set);
        const auto text = InkTopLeft(Grab(&link), colors::kLinkDarkBlue);
        ASSERT_TRUE(text);
        EXPECT_GE(text->x(), c.expectedLeft);
        EXPECT_LE(text->x(), c.expectedLeft + 2);
        // The caption's line starts 5 pixels down; the capital's top lies within it.
        EXPECT_GE(text->y(), 5);
        EXPECT_LE(text->y(), 9);
    }
}

TEST_F(LinkButtonTest, StatusLinkNeverShowsHoverNorTheHand) {
    CStatusLink link;
    link.Create("On utility power", kLinkStyle, RectFromLTRB(560, 103, 850, 125), &page, 32790);
    link.SetIcon(Icon());
    PointAt(&link, {100, 10});
    EXPECT_FALSE(link.IsHovered());
    EXPECT_EQ(0, CountColour(Grab(&link), colors::kLinkBlue));
    EXPECT_EQ(Qt::ArrowCursor, link.cursor().shape());
}

TEST_F(LinkButtonTest, PressedLinkShowsTheInColourAndShiftsByOnePixel) {
    CTaskLink link;
    link.Create("Runtime settings", kLinkStyle, RectFromLTRB(255, 120, 770, 140), &page, 32795);
    const auto normal = InkTopLeft(Grab(&link), colors::kLinkDarkBlue);
    link.setDown(true);
    const auto pressed = InkTopLeft(Grab(&link), colors::kLinkBlue);
    ASSERT_TRUE(normal && pressed);
    // InkTopLeft gives the smallest x and the smallest y separately, so this compares the corners
    // of the two captions' bounds: a corner at (50, 7) would have to move to (51, 8).
    EXPECT_EQ(*normal + QPoint(1, 1), *pressed);
}

TEST_F(LinkButtonTest, IconsComeFromTheResourceLibraryById) {
    // The test program sits beside the English bundle in bin/.
    SetResourceErrorReporter([](const QString&) {});
    ASSERT_TRUE(LoadResourceLibrary());
    CTaskLink link;
    link.Create("Runtime settings", kLinkStyle, RectFromLTRB(255, 120, 770, 140), &page, 32795);
    // Captions start at x = 50, so the leftmost 40 columns can hold ink from an icon only.
    const int withoutIcon = CountInk(Grab(&link).copy(0, 0, 40, 20), colors::kWhite);
    link.SetIcon(IDI_TASK_LINK);
    const int withIcon = CountInk(Grab(&link).copy(0, 0, 40, 20), colors::kWhite);
    EXPECT_EQ(0, withoutIcon);
    EXPECT_GT(withIcon, 40) << "a 16 x 16 icon at x = 3";
    UnloadResourceLibrary();
    SetResourceErrorReporter({});
}

}  // namespace
