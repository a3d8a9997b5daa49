/*
 * Adds the footer after the common controls, and sets the Back text before the common activation
 * runs.
 */
#include "ui/framework/CMainMenu.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CMainMenuLink.h"

void CMainMenu::OnInitialUpdate() {
    CVelunderView::OnInitialUpdate();
    CreateFooterControls();
}

void CMainMenu::OnActivateView() {
    if (BackLink()) BackLink()->SetText(LoadText(IDS_BACK));
    CVelunderView::OnActivateView();
}
