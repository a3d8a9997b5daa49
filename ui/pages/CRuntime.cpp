#include "ui/pages/CRuntime.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CRuntime::CRuntime(QWidget* parent) : CConfigure(parent) { SetHelpTopic("ov_ra_119.html"); }

void CRuntime::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_RUNTIME), IDB_TITLE_RUNTIME, PageMenu::Runtime});
}
