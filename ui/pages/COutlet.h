#pragma once
// The outlet page: which groups of outlets the UPS keeps on.

#include "ui/pages/CConfigure.h"

class COutlet : public CConfigure {
    Q_OBJECT
public:
    COutlet(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
