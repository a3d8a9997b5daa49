#pragma once
// The status line: white bold text on the grey-blue footer band.

#include "ui/controls/CTextControl.h"

class CStatusTxt : public CTextControl {
    Q_OBJECT
public:
    CStatusTxt();

protected:
    FontSpec ChooseFont() const override;
};
