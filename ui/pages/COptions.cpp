#include "ui/pages/COptions.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

COptions::COptions(QWidget* parent) : CMainMenu(parent) { SetHelpTopic("ov_ra_117.html"); }

void COptions::OnActivateView() {
    CMainMenu::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_OPTIONS), IDB_TITLE_OPTIONS, PageMenu::Options});
}
