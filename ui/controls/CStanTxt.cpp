/*
 * Sets up a filled text that takes the pointer, asking for size 13 in the Japanese locale class
 * and 15 otherwise.
 */
#include "ui/controls/CStanTxt.h"

#include "ui/controls/ControlColors.h"

CStanTxt::CStanTxt() : CTextControl(Look{colors::kDarkBlue, colors::kWhite, true, true, false}) {}

FontSpec CStanTxt::ChooseFont() const {
    return LocaleFont(kFaceArial, GetLocaleClass() == LocaleClass::Japanese ? 13 : 15,
                      CreatedWeight());
}
