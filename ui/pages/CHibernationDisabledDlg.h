#pragma once
// The question before hibernation is switched on from the runtime page: the bundle's dialog
// 6181, closed with OK (1) or Cancel (2). It has no behaviour of its own.

#include "ui/base/ResourceIds.h"
#include "ui/base/TemplateDialog.h"

class CHibernationDisabledDlg : public TemplateDialog {
public:
    explicit CHibernationDisabledDlg(QWidget* parent)
        : TemplateDialog(IDD_HIBERNATION_DISABLED, parent) {}
};
