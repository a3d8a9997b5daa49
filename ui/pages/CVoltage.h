#pragma once
// The voltage page: the input voltages at which the UPS switches to battery.

#include "ui/pages/CConfigure.h"

class CVoltage : public CConfigure {
    Q_OBJECT
public:
    explicit CVoltage(QWidget* parent);

    void OnActivateView() override;
};
