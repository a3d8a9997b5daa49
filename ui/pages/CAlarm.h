#pragma once
// The alarm page: the UPS's audible alarm and its quiet hours.

#include "ui/pages/CConfigure.h"

class CAlarm : public CConfigure {
    Q_OBJECT
public:
    CAlarm(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
