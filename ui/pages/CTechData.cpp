#include "ui/pages/CTechData.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CTechData::CTechData(QWidget* parent, PageHost& host) : CHelp(parent, host) {
    SetHelpTopic("ov_ra_121.html");
}

void CTechData::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_TECHDATA), IDB_TITLE_TECHDATA, PageMenu::TechData});
}
