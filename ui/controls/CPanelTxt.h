#pragma once
// Text on the lilac panels of the page frame.

#include "ui/controls/CTextControl.h"

class CPanelTxt : public CTextControl {
    Q_OBJECT
public:
    CPanelTxt();

protected:
    FontSpec ChooseFont() const override;
};
