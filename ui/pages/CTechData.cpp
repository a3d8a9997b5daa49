#include "ui/pages/CTechData.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CTechData::CTechData(QWidget* parent) : CHelp(parent) { SetHelpTopic("ov_ra_121.html"); }

void CTechData::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_TECHDATA), IDB_TITLE_TECHDATA, PageMenu::TechData});
}
