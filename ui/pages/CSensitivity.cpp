#include "ui/pages/CSensitivity.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CSensitivity::CSensitivity(QWidget* parent) : CConfigure(parent) { SetHelpTopic("ov_ra_117.html"); }

void CSensitivity::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_SENSITIVITY), IDB_TITLE_SENSITIVITY, PageMenu::Sensitivity});
}
