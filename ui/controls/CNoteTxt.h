#pragma once
// A note on a page: as CStanTxt with a smaller font.

#include "ui/controls/CTextControl.h"

class CNoteTxt : public CTextControl {
    Q_OBJECT
public:
    CNoteTxt();

protected:
    FontSpec ChooseFont() const override;
};
