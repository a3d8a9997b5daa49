#pragma once
// The about page: the program and its maker, with links to the maker's web pages. The program
// starts here and comes back here whenever the UPS is lost.

#include "ui/pages/CHelp.h"

class COVRAAbout : public CHelp {
    Q_OBJECT
public:
    COVRAAbout(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
