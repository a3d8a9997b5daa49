#pragma once
// The performance page: how often and how long power problems occurred in a chosen period.

#include "ui/framework/CMonitorSystem.h"

class CPerformance : public CMonitorSystem {
    Q_OBJECT
public:
    CPerformance(QWidget* parent, PageHost& host);

    // The common controls, then the footer.
    void OnInitialUpdate() override;
    void OnActivateView() override;
};
