#pragma once
// Base of the pages that watch the UPS (status, performance, self-test): the common page with
// the monitoring title picture.

#include "ui/framework/CVelunderView.h"

class CMonitorSystem : public CVelunderView {
    Q_OBJECT
public:
    CMonitorSystem(QWidget* parent, PageHost& host) : CVelunderView(parent, host) {}

    // Clears the page title and shows the monitoring picture.
    void OnActivateView() override;
};
