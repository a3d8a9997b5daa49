#include "ui/controls/CWebLink.h"

#include "ui/controls/ControlColors.h"

CWebLink::CWebLink() : CTextControl(Look{colors::kWebLinkGreen, QColor(), false, false, true}) {}

// A copy of the font the window has from its dialog, underlined and 14 pixels high.
FontSpec CWebLink::ChooseFont() const {
    const QFont own = parentWidget() ? parentWidget()->font() : font();
    FontSpec spec = LocaleFont(own.family(), 14, own.weight());
    spec.italic = own.italic();
    spec.underline = true;
    return spec;
}
