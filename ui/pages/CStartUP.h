#pragma once
// The start page: the first page once a UPS is present, with task links to the main pages.

#include "ui/framework/CMainMenu.h"

class CStartUP : public CMainMenu {
    Q_OBJECT
public:
    CStartUP(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
