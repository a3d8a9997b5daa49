#include "ui/pages/CRuntime.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CRuntime::CRuntime(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_119.html");
}

void CRuntime::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_RUNTIME), IDB_TITLE_RUNTIME, PageMenu::Runtime});
}
