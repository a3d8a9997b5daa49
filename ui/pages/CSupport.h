#pragma once
// The support page: a message to the maker's support.

#include "ui/pages/CHelp.h"

class CSupport : public CHelp {
    Q_OBJECT
public:
    CSupport(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
