#pragma once
// A bold menu heading drawn straight on the page's ground. It lets the pointer through to the
// page unless created with ctlstyle::Notify; then it shows the hand.

#include "ui/controls/CTextControl.h"

class CMenuTxt : public CTextControl {
    Q_OBJECT
public:
    CMenuTxt();

protected:
    FontSpec ChooseFont() const override;
};
