#include "ui/pages/CFaq.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CFaq::CFaq(QWidget* parent) : CHelp(parent) { SetHelpTopic("ov_ra_1.html"); }

void CFaq::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({QStringLiteral("Frequently Asked Questions"), IDB_TITLE_HELP, std::nullopt});
}
