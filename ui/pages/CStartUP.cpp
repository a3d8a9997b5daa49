#include "ui/pages/CStartUP.h"

#include "ui/framework/CPicture.h"
#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CStartUP::CStartUP(QWidget* parent) : CMainMenu(parent) { SetHelpTopic("ov_ra_1.html"); }

void CStartUP::OnActivateView() {
    CMainMenu::OnActivateView();
    if (BackButton()) BackButton()->hide();
    ShowPageLook({LoadText(IDS_HOME), IDB_TITLE_START, std::nullopt});
}
