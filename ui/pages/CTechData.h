#pragma once
// The technical data page: the facts about the UPS and this computer, saved as a report.

#include "ui/pages/CHelp.h"

class CTechData : public CHelp {
    Q_OBJECT
public:
    CTechData(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
