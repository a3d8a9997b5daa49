#include "ui/pages/CStartUP.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/framework/CPicture.h"

CStartUP::CStartUP(QWidget* parent, PageHost& host) : CMainMenu(parent, host) {
    SetHelpTopic("ov_ra_1.html");
}

void CStartUP::OnActivateView() {
    CMainMenu::OnActivateView();
    if (BackButton()) BackButton()->hide();
    ShowPageLook({LoadText(IDS_HOME), IDB_TITLE_START, std::nullopt});
}
