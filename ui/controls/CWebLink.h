#pragma once
// A web address on a dialog: green and underlined in the font the dialog gives it, at 14 pixels,
// with the hand. A click gets the standard handling only; the dialog decides what opens.

#include "ui/controls/CTextControl.h"

class CWebLink : public CTextControl {
    Q_OBJECT
public:
    CWebLink();

protected:
    FontSpec ChooseFont() const override;
};
