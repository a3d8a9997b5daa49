#include "ui/controls/CWebLink.h"

#include "ui/controls/ControlColors.h"

CWebLink::CWebLink() : CTextControl(Look{colors::kWebLinkGreen, QColor(), false, false, true}) {}

// A copy of the font the window has from its dialog, underlined and 14 pixels high.
FontSpec CWebLink::ChooseFont() const {
    const QFont own = parentWidget() ? parentWidget()->font() : font();
    FontSpec wanted = LocaleFont(own.family(), 14, own.weight());
    wanted.italic = own.italic();
    wanted.underline = true;
    return wanted;
}
