/*
 * Sets up a filled text that takes the pointer and follows the bold flag given to Create.
 */
#include "ui/controls/CNoteTxt.h"

#include "ui/controls/ControlColors.h"

CNoteTxt::CNoteTxt() : CTextControl(Look{colors::kDarkBlue, colors::kWhite, true, true, false}) {}

FontSpec CNoteTxt::ChooseFont() const { return LocaleFont(kFaceArial, 14, CreatedWeight()); }
