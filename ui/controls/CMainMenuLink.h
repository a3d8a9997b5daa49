#pragma once
// A main-menu heading that is a link: as CMainMenuTxt with the hand; clicks reach the page with
// ctlstyle::Notify.

#include "ui/controls/CMainMenuTxt.h"

class CMainMenuLink : public CMainMenuTxt {
    Q_OBJECT
public:
    CMainMenuLink();
};
