#include "ui/framework/CMainMenu.h"

#include "ui/controls/CMainMenuLink.h"
#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

void CMainMenu::OnInitialUpdate() {
    CVelunderView::OnInitialUpdate();
    CreateFooterControls();
}

void CMainMenu::OnActivateView() {
    if (BackLink()) BackLink()->SetText(LoadText(IDS_BACK));
    CVelunderView::OnActivateView();
}
