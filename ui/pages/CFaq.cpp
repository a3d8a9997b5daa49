#include "ui/pages/CFaq.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CFaq::CFaq(QWidget* parent, PageHost& host) : CHelp(parent, host) { SetHelpTopic("ov_ra_1.html"); }

void CFaq::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({QStringLiteral("Frequently Asked Questions"), IDB_TITLE_HELP, std::nullopt});
}
