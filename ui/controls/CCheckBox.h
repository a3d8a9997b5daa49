#pragma once
// The pages' check box; pages create it with ctlstyle::AutoCheck.

#include <QCheckBox>

#include "ui/controls/CheckControl.h"

class CCheckBox : public CheckControl<QCheckBox> {
    Q_OBJECT
public:
    CCheckBox() = default;
};
