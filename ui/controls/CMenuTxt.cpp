/*
 * Sets up an unfilled heading that leaves the client flag off, so only Notify makes it take the
 * pointer.
 */
#include "ui/controls/CMenuTxt.h"

#include "ui/controls/ControlColors.h"

CMenuTxt::CMenuTxt() : CTextControl(Look{colors::kDarkBlue, QColor(), false, false, true}) {}

FontSpec CMenuTxt::ChooseFont() const { return LocaleFont(kFaceArial, 15, kWeightBold); }
