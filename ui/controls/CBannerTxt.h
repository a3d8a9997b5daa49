#pragma once
// The banner title: large white text on the dark banner.

#include "ui/controls/CTextControl.h"

class CBannerTxt : public CTextControl {
    Q_OBJECT
public:
    CBannerTxt();

protected:
    FontSpec ChooseFont() const override;
};
