#pragma once
// The sensitivity page: how sensitive the UPS is to the quality of the utility power.

#include "ui/pages/CConfigure.h"

class CSensitivity : public CConfigure {
    Q_OBJECT
public:
    CSensitivity(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
