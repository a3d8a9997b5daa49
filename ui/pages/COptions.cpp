#include "ui/pages/COptions.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

COptions::COptions(QWidget* parent, PageHost& host) : CMainMenu(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void COptions::OnActivateView() {
    CMainMenu::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_OPTIONS), IDB_TITLE_OPTIONS, PageMenu::Options});
}
