#pragma once
// The questions-and-answers page: links to the pages that answer common questions.

#include "ui/pages/CHelp.h"

class CFaq : public CHelp {
    Q_OBJECT
public:
    CFaq(QWidget* parent, PageHost& host);

    void OnActivateView() override;
};
