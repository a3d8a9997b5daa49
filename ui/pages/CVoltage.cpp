#include "ui/pages/CVoltage.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CVoltage::CVoltage(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void CVoltage::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_VOLTAGE), IDB_TITLE_VOLTAGE, PageMenu::Voltage});
}
