#pragma once
// The options page: notification sounds, the tray program and consent to data collection.

#include "ui/framework/CMainMenu.h"

class COptions : public CMainMenu {
    Q_OBJECT
public:
    COptions(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
