#include "ui/pages/CSupport.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CSupport::CSupport(QWidget* parent, PageHost& host) : CHelp(parent, host) {
    SetHelpTopic("ov_ra_1.html");
}

void CSupport::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_SUPPORT_TITLE), IDB_TITLE_HELP, std::nullopt});
}
