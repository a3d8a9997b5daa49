/*
 * Reports the user's choices as commands and splits one rectangle between the closed box and the
 * open list.
 */
#include "ui/controls/CQelCombo.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/controls/CommandTarget.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/ControlStyle.h"

CQelCombo::CQelCombo() {
    // activated is emitted for the user's choices only, as the selection-change notification is.
    connect(this, &QComboBox::activated, this, [this] { SendCommand(this, kCbnSelChange); });
}

void CQelCombo::Create(unsigned style, const QRect& rect, QWidget* parent, int id) {
    SetControlColors(this, colors::kDarkBlue, colors::kWhite);
    setFont(MakeFont(TextFont(GetLocaleClass())));

    // Measured after setFont, because both heights depend on the font.
    const int closedHeight = sizeHint().height();
    const int itemHeight = QFontMetrics(font()).height() + 2;
    // A rectangle 200 high with a closed height of 24 and items of 16 gives (200 - 24) / 16 = 11
    // items; one too short for the list still gives 1.
    setMaxVisibleItems(std::max(1, (rect.height() - closedHeight) / itemHeight));
    PlaceControl(this, style, QRect(rect.topLeft(), QSize(rect.width(), closedHeight)), parent, id);
}

FontSpec CQelCombo::TextFont(LocaleClass localeClass) {
    if (localeClass == LocaleClass::Japanese) return LocaleFont(kFaceJapanese, 13, kWeightBold);
    return LocaleFont(kFaceMsSansSerif, 9, kWeightBold);
}
