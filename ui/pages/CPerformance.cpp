#include "ui/pages/CPerformance.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CPerformance::CPerformance(QWidget* parent, PageHost& host) : CMonitorSystem(parent, host) {
    SetHelpTopic("ov_ra_16.html");
}

void CPerformance::OnInitialUpdate() {
    CMonitorSystem::OnInitialUpdate();
    CreateFooterControls();
}

void CPerformance::OnActivateView() {
    CMonitorSystem::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_PERFORMANCE), IDB_TITLE_MONITOR, PageMenu::Performance});
}
