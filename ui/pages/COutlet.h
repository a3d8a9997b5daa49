#pragma once
// The outlet page: which groups of outlets the UPS keeps on.

#include "ui/pages/CConfigure.h"

class COutlet : public CConfigure {
    Q_OBJECT
public:
    explicit COutlet(QWidget* parent);

    void OnActivateView() override;
};
