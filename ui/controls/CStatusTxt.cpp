/*
 * Sets up a filled text that is bold whatever Create was told, in size 13 for Japanese and 15
 * otherwise.
 */
#include "ui/controls/CStatusTxt.h"

#include "ui/controls/ControlColors.h"

CStatusTxt::CStatusTxt()
    : CTextControl(Look{colors::kWhite, colors::kStatusGround, true, true, false}) {}

FontSpec CStatusTxt::ChooseFont() const {
    return LocaleFont(kFaceArial, GetLocaleClass() == LocaleClass::Japanese ? 13 : 15, kWeightBold);
}
