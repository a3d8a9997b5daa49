#include "ui/pages/CVoltage.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CVoltage::CVoltage(QWidget* parent) : CConfigure(parent) { SetHelpTopic("ov_ra_117.html"); }

void CVoltage::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_VOLTAGE), IDB_TITLE_VOLTAGE, PageMenu::Voltage});
}
