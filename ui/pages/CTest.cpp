#include "ui/pages/CTest.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CTest::CTest(QWidget* parent) : CMonitorSystem(parent) { SetHelpTopic("ov_ra_112.html"); }

void CTest::OnInitialUpdate() {
    CMonitorSystem::OnInitialUpdate();
    CreateFooterControls();
}

void CTest::OnActivateView() {
    CMonitorSystem::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_SELFTEST), IDB_TITLE_SELFTEST, PageMenu::SelfTest});
}
