#include "ui/pages/CSensitivity.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CSensitivity::CSensitivity(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void CSensitivity::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_SENSITIVITY), IDB_TITLE_SENSITIVITY, PageMenu::Sensitivity});
}
