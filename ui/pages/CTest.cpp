#include "ui/pages/CTest.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CTest::CTest(QWidget* parent, PageHost& host) : CMonitorSystem(parent, host) {
    SetHelpTopic("ov_ra_112.html");
}

void CTest::OnInitialUpdate() {
    CMonitorSystem::OnInitialUpdate();
    CreateFooterControls();
}

void CTest::OnActivateView() {
    CMonitorSystem::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_SELFTEST), IDB_TITLE_SELFTEST, PageMenu::SelfTest});
}
