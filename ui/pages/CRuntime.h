#pragma once
// The runtime page: when the computer is to be protected during a power failure.

#include "ui/pages/CConfigure.h"

class CRuntime : public CConfigure {
    Q_OBJECT
public:
    CRuntime(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
