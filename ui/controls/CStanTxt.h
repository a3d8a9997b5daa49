#pragma once
// The body text of the pages: dark blue on white; the text and ground colours can be changed.

#include "ui/controls/CTextControl.h"

class CStanTxt : public CTextControl {
    Q_OBJECT
public:
    CStanTxt();

    // Both repaint at once.
    using CTextControl::SetGroundColor;
    using CTextControl::SetTextColor;

protected:
    FontSpec ChooseFont() const override;
};
