#pragma once
// The self-test page: starts a self-test of the UPS and shows its progress and result.

#include "ui/framework/CMonitorSystem.h"

class CTest : public CMonitorSystem {
    Q_OBJECT
public:
    CTest(QWidget* parent, PageHost& host);

    // The common controls, then the footer.
    void OnInitialUpdate() override;
    void OnActivateView() override;
};
