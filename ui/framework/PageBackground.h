#pragma once
// The ground every page is painted on before its controls: the banner, the menu column with a
// panel per menu group, the white content area, the footer band, the power panels and the two
// logos.

#include <QRect>
#include <array>

class QPainter;

struct PageGround {
    bool advancedMenu = true;  // three menu groups, else two
    bool englishUi = true;     // the information group holds the Feedback entry
    // The basic layout holds Outlets below Runtime: its settings panel is a row longer and the
    // information group a row lower.
    bool basicOutletsRow = false;
    bool powerPanelsShown = false;

    bool operator==(const PageGround&) const = default;
};

void DrawPageBackground(QPainter& painter, const QRect& client, const PageGround& ground);

// The part of the page's ground picture, drawn at the client's top-left corner beneath the
// ground, that can show: DrawPageBackground covers all the rest with opaque colour, so a page
// need keep only this part of the picture.
QRect GroundPictureArea(const QRect& client);

// The panel of each menu group (monitoring, settings, information) on that ground; empty for a
// group the layout does not show. Every entry of a group lies inside its panel.
std::array<QRect, 3> MenuGroupPanels(const PageGround& ground);

// The parts of the ground that differ between the two grounds, to be repainted after a change.
QRect MenuColumnArea(const QRect& client);
QRect PowerPanelArea(const QRect& client);
