#include "ui/pages/COVRAAbout.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

COVRAAbout::COVRAAbout(QWidget* parent, PageHost& host) : CHelp(parent, host) {
    SetHelpTopic("ov_ra_1.html");
}

void COVRAAbout::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_ABOUT_TITLE), IDB_TITLE_STATUS, PageMenu::About});
}
