#pragma once
// Base of the menu pages (start and options): the common page whose Back link reads "Back".

#include "ui/framework/CVelunderView.h"

class CMainMenu : public CVelunderView {
    Q_OBJECT
public:
    CMainMenu(QWidget* parent, PageHost& host) : CVelunderView(parent, host) {}

    // The common controls, then the footer.
    void OnInitialUpdate() override;
    void OnActivateView() override;
};
