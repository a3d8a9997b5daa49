/*
 * Sets up a filled text that takes the pointer; its weight follows the bold flag given to Create.
 */
#include "ui/controls/CPanelTxt.h"

#include "ui/controls/ControlColors.h"

CPanelTxt::CPanelTxt()
    : CTextControl(Look{colors::kDarkBlue, colors::kPanelGround, true, true, false}) {}

FontSpec CPanelTxt::ChooseFont() const { return LocaleFont(kFaceArial, 15, CreatedWeight()); }
