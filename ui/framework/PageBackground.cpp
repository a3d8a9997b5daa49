#include "ui/framework/PageBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/Rect.h"
#include "ui/framework/PageMenu.h"

namespace {

constexpr QColor kBanner{25, 57, 109};
constexpr QColor kNearWhite{255, 255, 252};
constexpr QColor kGroupBandRight{212, 214, 237};
constexpr int kPanelOutline = 3;

void FillLTRB(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour) {
    painter.fillRect(RectFromLTRB(left, top, right, bottom), colour);
}

// A menu group's panel from y top to y bottom: a shaded header band, five short lines to its
// left, and the body below.
void DrawGroupPanel(QPainter& painter, int top, int bottom) {
    const QRect band = RectFromLTRB(50, top, 240, top + 30);
    QLinearGradient shade(band.topLeft(), band.topRight());
    shade.setColorAt(0.0, kNearWhite);
    shade.setColorAt(1.0, kGroupBandRight);
    painter.fillRect(band, shade);
    painter.setPen(QPen(kNearWhite, 1));
    for (int x = 45; x <= 49; ++x) painter.drawLine(x, top, x, top + 29);
    // The body starts two pixels below the 30 pixel band, leaving a strip of the column's ground
    // between them.
    FillLTRB(painter, 55, top + 32, 240, bottom, colors::kMenuGround);
}

void DrawPanel(QPainter& painter, int left, int top, int right, int bottom) {
    painter.setPen(QPen(colors::kStatusGround, kPanelOutline));
    painter.setBrush(colors::kPanelGround);
    painter.drawRoundedRect(RectFromLTRB(left, top, right, bottom), 7.5, 7.5);
    painter.setBrush(Qt::NoBrush);
}

struct GroundFill {
    QRect area;
    QColor colour;
};

// The opaque fills that the ground begins with: the menu column, the banner, the status band,
// the content area and the footer band.
std::array<GroundFill, 5> GroundFills(const QRect& client) {
    const int right = client.right() + 1;
    const int bottom = client.bottom() + 1;
    return {{{RectFromLTRB(0, 90, 240, bottom), colors::kPanelGround},
             {RectFromLTRB(0, 0, right, 60), kBanner},
             {RectFromLTRB(0, 60, right, 90), colors::kStatusGround},
             {RectFromLTRB(240, 90, 800, 475), colors::kWhite},
             {RectFromLTRB(0, bottom - 30, right, bottom), colors::kStatusGround}}};
}

}  // namespace

QRect GroundPictureArea(const QRect& client) {
    QRegion showing(client);
    for (const GroundFill& fill : GroundFills(client)) showing -= fill.area;
    return showing.boundingRect();
}

std::array<QRect, 3> MenuGroupPanels(const PageGround& ground) {
    // A panel runs from its five short lines at x 45 to the menu column's edge.
    auto panel = [](int top, int bottom) { return RectFromLTRB(45, top, 240, bottom); };
    // The last panel ends just below About: with Feedback shown, About ends at 461 inside 465;
    // without it, About moves up and ends at 442 inside 450.
    if (ground.advancedMenu) {
        return {panel(96, 190), panel(198, 345), panel(353, ground.englishUi ? 465 : 450)};
    }
    const int shift = ground.basicOutletsRow ? PageMenu::kRowPitch : 0;
    // The empty first slot keeps the other groups at their indexes; the drawing skips it.
    return {QRect(), panel(96, 170 + shift),
            panel(178 + shift, (ground.englishUi ? 300 : 275) + shift)};
}

QRect MenuColumnArea(const QRect& client) {
    return RectFromLTRB(0, 90, 240, client.bottom() + 1 - 30);
}

QRect PowerPanelArea(const QRect& client) {
    // For a client 800 wide the panel spans 396 to 596 and this area 393 to 599.
    const int right = client.right() + 1;
    // The outline's pen reaches half its width beyond the panel on every side.
    return RectFromLTRB(right - 404 - kPanelOutline, 450 - kPanelOutline,
                        right - 204 + kPanelOutline, client.bottom() + 1 - 10 + kPanelOutline);
}

void DrawPageBackground(QPainter& painter, const QRect& client, const PageGround& ground) {
    const int right = client.right() + 1;
    const int bottom = client.bottom() + 1;
    for (const GroundFill& fill : GroundFills(client)) painter.fillRect(fill.area, fill.colour);

    for (const QRect& panel : MenuGroupPanels(ground)) {
        if (!panel.isEmpty()) DrawGroupPanel(painter, panel.top(), panel.bottom() + 1);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawPanel(painter, right - 200, 450, right - 3, bottom - 10);
    if (ground.powerPanelsShown) DrawPanel(painter, right - 404, 450, right - 204, bottom - 10);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.drawPixmap(right - 110, 10, LoadPicture(IDB_MAKER_LOGO));
    painter.drawPixmap(5, 5, LoadPicture(IDB_PRODUCT_LOGO));
}
