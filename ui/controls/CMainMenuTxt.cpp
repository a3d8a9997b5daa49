/*
 * Sets up an unfilled heading that takes the pointer itself, so a press on it stops there even
 * without Notify.
 */
#include "ui/controls/CMainMenuTxt.h"

#include "ui/controls/ControlColors.h"

CMainMenuTxt::CMainMenuTxt() : CMainMenuTxt(false) {}

CMainMenuTxt::CMainMenuTxt(bool handCursor)
    : CTextControl(Look{colors::kWhite, QColor(), false, true, handCursor}) {}

FontSpec CMainMenuTxt::ChooseFont() const { return LocaleFont(kFaceArial, 19, kWeightBold); }
