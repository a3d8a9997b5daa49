/*
 * Writes a text snapshot of the page in front, built afresh from the live controls at each call.
 * Write adds the tick line and stores the file; Describe needs no object, so its lines can be had
 * without a file.
 */
#include "ui/framework/UiStateFile.h"

#include <QSaveFile>

#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CPanelTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/framework/CPicture.h"
#include "ui/framework/CVelunderView.h"

namespace {

// Indexed by PageMenu::Item, so the order here must follow that enumeration.
constexpr const char* kItemNames[PageMenu::kItemCount] = {
    "performance", "status",  "selftest", "options",  "runtime",  "alarm", "sensitivity",
    "voltage",     "outlets", "help",     "techdata", "feedback", "about"};

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

UiStateFile::UiStateFile() : m_path(qEnvironmentVariable("VELUNDER_UI_STATE")) {}

QString UiStateFile::Describe(int currentPage, const CVelunderView* front) {
    QString text = QStringLiteral("page=%1\n").arg(currentPage);
    if (!front) return text;
    CVelunderView& page = const_cast<CVelunderView&>(*front);
    PowerFooter& footer = page.Footer();
    // Without a status line the whole footer block is left out, and the menu lines still follow.
    if (footer.StatusLine()) {
        text += QStringLiteral("status_line=%1\n").arg(footer.StatusLine()->Text());
        text += QStringLiteral("power_source=%1\n").arg(footer.PowerSourceValue()->Text());
        text += QStringLiteral("power_source_picture=%1\n").arg(footer.PowerSourcePictureId());
        text += QStringLiteral("runtime_shown=%1\n").arg(Flag(footer.RuntimeValue()->isVisible()));
        text += QStringLiteral("runtime_label=%1\n").arg(footer.RuntimeLabel()->Text());
        text += QStringLiteral("runtime_value=%1\n").arg(footer.RuntimeValue()->Text());
        text += QStringLiteral("runtime_picture=%1\n").arg(footer.RuntimePictureId());
    }
    for (int i = 0; i < PageMenu::kItemCount; ++i) {
        const CMenuItemTxt* item = page.Menu().ItemControl(static_cast<PageMenu::Item>(i));
        if (!item) continue;
        // A disabled, hidden alarm item gives "menu.alarm=disabled,hidden". isVisibleTo asks about
        // the item within its page, so a page that is itself not on screen does not make its items
        // count as hidden.
        text += QStringLiteral("menu.%1=%2%3\n")
                    .arg(QLatin1String(kItemNames[i]))
                    .arg(item->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                    .arg(item->isVisibleTo(&page) ? QString() : QStringLiteral(",hidden"));
    }
    return text;
}

void UiStateFile::Write(int currentPage, const CVelunderView* front) {
    if (m_path.isEmpty()) return;
    // Counted before the file is opened, so a poll whose open fails leaves a gap: ticks 1 and 3,
    // without 2.
    ++m_ticks;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QStringLiteral("tick=%1\n").arg(m_ticks).toUtf8());
    file.write(Describe(currentPage, front).toUtf8());
    file.commit();
}
