#include "ui/pages/COVRAAbout.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

COVRAAbout::COVRAAbout(QWidget* parent) : CHelp(parent) { SetHelpTopic("ov_ra_1.html"); }

void COVRAAbout::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_ABOUT_TITLE), IDB_TITLE_STATUS, PageMenu::About});
}
