#pragma once
// A large white bold heading on the dark banner.

#include "ui/controls/CTextControl.h"

class CMainMenuTxt : public CTextControl {
    Q_OBJECT
public:
    CMainMenuTxt();

protected:
    // For kin that share the font and colours but not the cursor.
    explicit CMainMenuTxt(bool handCursor);

    FontSpec ChooseFont() const override;
};
