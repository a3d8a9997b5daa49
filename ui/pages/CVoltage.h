#pragma once
// The voltage page: the input voltages at which the UPS switches to battery.

#include "ui/pages/CConfigure.h"

class CVoltage : public CConfigure {
    Q_OBJECT
public:
    CVoltage(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
