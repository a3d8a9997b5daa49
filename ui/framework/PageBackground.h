#pragma once
// The ground every page is painted on before its controls: the banner, the menu column with a
// panel per menu group, the white content area, the footer band, the power panels and the two
// logos.

class QPainter;
class QRect;

struct PageGround {
    bool advancedMenu = true;  // three menu groups, else two
    bool englishUi = true;     // the information group holds the Feedback entry
    bool powerPanelsShown = false;
};

void DrawPageBackground(QPainter& painter, const QRect& client, const PageGround& ground);
