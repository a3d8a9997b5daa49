#pragma once
// A blue help text that shows the hand; clicks reach the page with ctlstyle::Notify.

#include "ui/controls/CTextControl.h"

class CHelpTxt : public CTextControl {
    Q_OBJECT
public:
    CHelpTxt();

protected:
    FontSpec ChooseFont() const override;
};
