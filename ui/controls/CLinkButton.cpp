/*
 * Paints a flat button from a snapshot of its state. paintEvent gathers pressed, focused, disabled
 * and hovered once and hands them to four virtual steps, each drawing over the one before. Derived
 * classes supply PlaceCaption and report hovering through SetHover; the setters here only store
 * values and ask for a repaint.
 */
#include "ui/controls/CLinkButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ui/base/ResourceLibrary.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/DisabledText.h"

namespace {

// The ground is white in every situation; only the caption changes colour.
constexpr QColor kGround = colors::kWhite;
constexpr QColor kTextIn = colors::kLinkBlue;
constexpr QColor kTextOut = colors::kLinkDarkBlue;
constexpr QPoint kPressedOffset{1, 1};
constexpr int kIconMarginLeft = 3;
constexpr int kWrappedCentred = Qt::AlignCenter | Qt::TextWordWrap;

}  // namespace

void CLinkButton::SetIcon(int inId, int outId) {
    // An outId of 0 leaves the second picture null, and IconFor then uses the first in every
    // state.
    SetIcon(LoadPicture(inId), outId ? LoadPicture(outId) : QPixmap());
}

// Replaces both pictures: a call with only the first drops an earlier second one.
void CLinkButton::SetIcon(const QPixmap& in, const QPixmap& out) {
    m_iconIn = in;
    m_iconOut = out;
    update();
}

FontSpec CLinkButton::TextFont(LocaleClass localeClass) {
    if (localeClass == LocaleClass::Japanese) return LocaleFont(kFaceJapanese, 13, kWeightBold);
    return LocaleFont(kFaceArial, 15, kWeightBold);
}

void CLinkButton::SetHover(bool hover) {
    // Saves a repaint when the state has not changed.
    if (m_hover == hover) return;
    m_hover = hover;
    update();
}

void CLinkButton::paintEvent(QPaintEvent*) {
    PaintState state;
    state.pressed = isDown();
    state.focused = hasFocus();
    state.disabled = !isEnabled();
    state.hovered = m_hover;

    QPainter painter(this);
    // Must run first, as it fills the whole button and would cover the other steps.
    DrawBackground(painter, state);
    DrawBorder(painter, state);
    DrawIcon(painter, state);
    DrawCaption(painter, state);
    // Focus rectangles are not drawn: the buttons are flat.
}

void CLinkButton::DrawBackground(QPainter& painter, const PaintState&) {
    painter.fillRect(rect(), kGround);
}

void CLinkButton::DrawBorder(QPainter& painter, const PaintState& state) {
    if (!m_drawBorder || !(state.hovered || state.pressed)) return;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // Pressing swaps the light and dark edges, so the raised border looks sunken.
    const QColor topLeft = state.pressed ? colors::k3dShadow : colors::k3dHighlight;
    const QColor bottomRight = state.pressed ? colors::k3dHighlight : colors::k3dShadow;
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// The second picture shows only when the button is neither hovered nor pressed and that picture
// exists.
const QPixmap& CLinkButton::IconFor(const PaintState& state) const {
    const bool in = state.hovered || state.pressed;
    return (!in && !m_iconOut.isNull()) ? m_iconOut : m_iconIn;
}

void CLinkButton::DrawIcon(QPainter& painter, const PaintState& state) {
    // A copy, so that the greyed version below does not replace the stored picture.
    QPixmap icon = IconFor(state);
    if (icon.isNull()) return;
    // Layout units, not pixels: a 32-pixel picture with a device ratio of 2 counts as 16.
    const QSize size = icon.deviceIndependentSize().toSize();
    // In a 100 by 30 button a 16 by 16 icon lands at (3, 7) beside a caption and at (42, 7)
    // without one.
    QPoint at(text().isEmpty() ? (width() - size.width()) / 2 : kIconMarginLeft,
              (height() - size.height()) / 2);
    if (state.pressed) at += kPressedOffset;
    if (state.disabled) {
        QStyleOption option;
        option.initFrom(this);
        icon = style()->generatedIconPixmap(QIcon::Disabled, icon, &option);
    }
    painter.drawPixmap(at, icon);
}

void CLinkButton::DrawCaption(QPainter& painter, const PaintState& state) {
    if (text().isEmpty()) return;
    painter.setFont(MakeFont(TextFont(GetLocaleClass())));
    const QPoint offset = state.pressed ? kPressedOffset : QPoint();
    if (state.disabled) {
        // A disabled caption is centred in the whole button and does not use PlaceCaption.
        DrawDisabledText(painter, rect().translated(offset), kWrappedCentred, text());
        return;
    }
    const CaptionPlace place = PlaceCaption(rect());
    // A pressed button keeps the hover colour even when the hover flag is off.
    painter.setPen((state.hovered || state.pressed) ? kTextIn : kTextOut);
    painter.drawText(place.rect.translated(offset), place.flags, text());
}
