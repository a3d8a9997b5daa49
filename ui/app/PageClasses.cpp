/*
 * Supplies the table of functions that build the window's pages. Whoever holds the table can
 * create a page by its slot without knowing its class.
 */
#include "ui/app/PageClasses.h"

#include "ui/framework/CStatus.h"
#include "ui/pages/CAlarm.h"
#include "ui/pages/CFaq.h"
#include "ui/pages/COVRAAbout.h"
#include "ui/pages/COptions.h"
#include "ui/pages/COutlet.h"
#include "ui/pages/CPerformance.h"
#include "ui/pages/CRuntime.h"
#include "ui/pages/CSensitivity.h"
#include "ui/pages/CStartUP.h"
#include "ui/pages/CSupport.h"
#include "ui/pages/CTechData.h"
#include "ui/pages/CTest.h"
#include "ui/pages/CVoltage.h"

namespace {
// Gives every page class a function of the same type, which is what lets them share one table.
template <typename Page>
CVelunderView* Make(QWidget* parent, PageHost& host) {
    return new Page(parent, host);
}
}  // namespace

const PageClassTable& VelunderPageClasses() {
    // The position is the slot, so reordering entries would open the wrong pages.
    static const PageClassTable table = {
        Make<CStartUP>,  Make<CPerformance>, Make<CStatus>,    Make<CTest>,    Make<CAlarm>,
        Make<CRuntime>,  Make<CSensitivity>, Make<CVoltage>,   Make<COutlet>,  Make<CFaq>,
        Make<CTechData>, Make<CSupport>,     Make<COVRAAbout>, Make<COptions>,
    };
    return table;
}
