/*
 * Runs the base start-up before adding the footer, but the base activation last, once the title is
 * cleared and Back is set.
 */
#include "ui/pages/CHelp.h"

#include "ui/controls/CMainMenuLink.h"
#include "ui/framework/CPicture.h"

void CHelp::OnInitialUpdate() {
    CVelunderView::OnInitialUpdate();
    CreateFooterControls();
}

void CHelp::OnActivateView() {
    SetPageTitle(QString());
    const bool present = App().IsDevicePresent();
    if (BackLink()) BackLink()->setVisible(present);
    if (BackButton()) BackButton()->setVisible(present);
    CVelunderView::OnActivateView();
}
