#include "ui/pages/CSupport.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CSupport::CSupport(QWidget* parent) : CHelp(parent) { SetHelpTopic("ov_ra_1.html"); }

void CSupport::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_SUPPORT_TITLE), IDB_TITLE_HELP, std::nullopt});
}
