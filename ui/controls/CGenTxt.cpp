/*
 * Stores weight, height and underline, from which ChooseFont builds the font; each setter saves
 * its value before it calls RemakeFont.
 */
#include "ui/controls/CGenTxt.h"

#include "ui/controls/ControlColors.h"

CGenTxt::CGenTxt()
    : CTextControl(Look{colors::kDarkBlue, colors::kMenuGround, false, false, true}) {}

void CGenTxt::SetWeight(int weight) {
    m_weight = weight;
    RemakeFont();
}

void CGenTxt::SetHeight(int pixels) {
    m_height = pixels;
    RemakeFont();
}

void CGenTxt::SetUnderline(bool underline) {
    m_underline = underline;
    RemakeFont();
}

FontSpec CGenTxt::ChooseFont() const {
    // Until SetWeight is called, the weight from creation applies.
    FontSpec wanted = LocaleFont(kFaceArial, m_height, m_weight.value_or(CreatedWeight()));
    wanted.underline = m_underline;
    return wanted;
}
