/*
 * A CTextControl with a fixed look and a font of height 21 in the weight it was created with.
 */
#include "ui/controls/CBannerTxt.h"

#include "ui/controls/ControlColors.h"

CBannerTxt::CBannerTxt() : CTextControl(Look{colors::kWhite, QColor(), false, true, false}) {}

FontSpec CBannerTxt::ChooseFont() const { return LocaleFont(kFaceArial, 21, CreatedWeight()); }
