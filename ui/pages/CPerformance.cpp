#include "ui/pages/CPerformance.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CPerformance::CPerformance(QWidget* parent) : CMonitorSystem(parent) {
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
