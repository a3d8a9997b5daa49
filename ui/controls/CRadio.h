#pragma once
// The pages' radio button; pages create it without ctlstyle::AutoCheck and check it themselves.

#include <QRadioButton>

#include "ui/controls/CheckControl.h"

class CRadio : public CheckControl<QRadioButton> {
    Q_OBJECT
public:
    CRadio() = default;
};
