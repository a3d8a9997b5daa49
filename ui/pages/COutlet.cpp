#include "ui/pages/COutlet.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

COutlet::COutlet(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_118.html");
}

void COutlet::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_OUTLETS), IDB_TITLE_OUTLETS, PageMenu::Outlets});
}
