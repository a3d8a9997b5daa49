/*
 * A CTextControl with a fixed look and a font of height 15 in its created weight.
 */
#include "ui/controls/CHelpTxt.h"

#include "ui/controls/ControlColors.h"

CHelpTxt::CHelpTxt() : CTextControl(Look{colors::kLinkBlue, QColor(), false, true, true}) {}

FontSpec CHelpTxt::ChooseFont() const { return LocaleFont(kFaceArial, 15, CreatedWeight()); }
