// A page first shown after the window has polled: it makes its controls then, shows at once what
// the polls so far would have shown, and stays in front.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "UiTestSupport.h"
#include "ui/controls/CTextControl.h"

namespace {

// Everything the page shows: each control's kind, place, visibility, state and text.
QString Look(const CVelunderView& page) {
    QString look;
    for (const QWidget* control : page.findChildren<QWidget*>()) {
        look += QStringLiteral("%1 %2,%3 %4x%5 %6%7")
                    .arg(QLatin1String(control->metaObject()->className()))
                    .arg(control->x())
                    .arg(control->y())
                    .arg(control->width())
                    .arg(control->height())
                    .arg(control->isVisibleTo(&page) ? QStringLiteral("shown")
                                                     : QStringLiteral("hidden"))
                    .arg(control->isEnabled() ? QString() : QStringLiteral(",disabled"));
        if (const auto* text = qobject_cast<const CTextControl*>(control)) {
            look += QStringLiteral(" \"%1\"").arg(text->Text());
        } else if (const auto* list = qobject_cast<const QComboBox*>(control)) {
            look += QStringLiteral(" %1 of %2 \"%3\"")
                        .arg(list->currentIndex())
                        .arg(list->count())
                        .arg(list->currentText());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            look +=
                QStringLiteral(" \"%1\"%2")
                    .arg(button->text(), button->isChecked() ? QStringLiteral(" on") : QString());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            look += QStringLiteral(" \"%1\"").arg(edit->text());
        }
        look += QLatin1Char('\n');
    }
    return look;
}

struct LatePage {
    const char* name;
    int slot;
};

void PrintTo(const LatePage& page, std::ostream* out) { *out << page.name; }

// Every page but the three that have their controls after the first poll.
const LatePage kLatePages[] = {
    {"Performance", PagePerformance},
    {"Status", PageStatus},
    {"Alarm", PageAlarm},
    {"Runtime", PageRuntime},
    {"Sensitivity", PageSensitivity},
    {"Voltage", PageVoltage},
    {"Outlet", PageOutlet},
    {"Faq", PageFaq},
    {"TechData", PageTechData},
    {"Support", PageSupport},
    {"Options", PageOptions},
};

class LatePageTest : public uitest::UiTest, public ::testing::WithParamInterface<LatePage> {};

TEST_P(LatePageTest, ShowsAtOnceWhatTheNextPollShowsAndStaysInFront) {
    const int slot = GetParam().slot;
    ASSERT_TRUE(StartApp());
    Tick();
    Tick();
    ASSERT_FALSE(Pages().HasControls(slot));
    Pages().ShowPage(PageTest, true);

    // Straight from the page in front: the start page was chosen at the first poll, not again.
    Pages().ShowPage(slot, true);
    ASSERT_EQ(Pages().CurrentPage(), slot);
    EXPECT_EQ(Pages().PreviousPage(), PageTest);
    const QString shownAtOnce = Look(*Front());
    Tick();  // the UPS has not changed
    EXPECT_EQ(Pages().CurrentPage(), slot);
    EXPECT_EQ(Look(*Front()), shownAtOnce);
}

INSTANTIATE_TEST_SUITE_P(Pages, LatePageTest, ::testing::ValuesIn(kLatePages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
