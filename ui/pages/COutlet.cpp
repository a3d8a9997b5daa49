#include "ui/pages/COutlet.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

COutlet::COutlet(QWidget* parent) : CConfigure(parent) { SetHelpTopic("ov_ra_118.html"); }

void COutlet::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_OUTLETS), IDB_TITLE_OUTLETS, PageMenu::Outlets});
}
