#pragma once
// An entry of the page frame's menu: a CGenTxt that the frame sets to weight 700 while its page
// is shown. Created with ctlstyle::Notify, a click sends the entry's command.

#include "ui/controls/CGenTxt.h"

class CMenuItemTxt : public CGenTxt {
    Q_OBJECT
public:
    CMenuItemTxt() = default;
};
