// Every fixed-rectangle text of the bundle fits the control that shows it: measured at the
// control's font against its rectangle clipped to the client area, less the control's margins.
// Formats are measured with their widest argument.

#include <QFontMetrics>

#include "UiTestSupport.h"
#include "ui/controls/CLinkButton.h"
#include "ui/controls/Rect.h"
#include "ui/framework/TextFormat.h"

namespace {

// Where a control draws its text inside its rectangle.
struct TextArea {
    // Names the control in the failure message; it takes no part in the measuring.
    const char* control;
    QRect rect;
    FontSpec font;
    // Margins come off the left and top edges alone, after the clipping. With 40 and 5, status row
    // 1 starts its text at 600, 108 instead of 560, 103.
    int marginLeft = 0;
    int marginTop = 0;
};

struct FitCase {
    int stringId;
    // Points at one of the static areas in Cases(), which outlive the returned vector. An area
    // with a shorter life would dangle by the time the test reads it.
    const TextArea* area;
    // Empty means the string is measured as loaded; otherwise it is a format that FormatText fills
    // with these first.
    std::vector<FormatArg> widestArguments;
};

const QRect kClient(0, 0, CMainFrame::kClientWidth, CMainFrame::kClientHeight);
// The widest short date and runtime the rows and panels show.
const QString kWidestDate = QStringLiteral("12/28/2024");
constexpr long long kWidestMinutes = 9999;

FontSpec Arial15(int weight) { return LocaleFont(kFaceArial, 15, weight); }

// Pairs string ids with the area that shows them. A string shown in two places needs one entry per
// place, and a new fixed text is checked once it is listed here.
std::vector<FitCase> Cases() {
    // Static storage keeps the addresses stored in the cases valid after the return. Being local
    // to the function, the areas and their fonts are built on the first call, inside the running
    // test.
    static const TextArea kStatusLine{"status line", RectFromLTRB(10, 483, 385, 540),
                                      Arial15(kWeightBold)};
    // Status rows: the caption starts right of the icon and 5 pixels down.
    static const TextArea kStatusRow1{"status row 1", RectFromLTRB(560, 103, 850, 125),
                                      CLinkButton::TextFont(LocaleClass::Western), 40, 5};
    static const TextArea kStatusRow3{"status row 3", RectFromLTRB(560, 147, 850, 169),
                                      CLinkButton::TextFont(LocaleClass::Western), 40, 5};
    static const TextArea kStatusRow4{"status row 4", RectFromLTRB(560, 169, 850, 191),
                                      CLinkButton::TextFont(LocaleClass::Western), 40, 5};
    static const TextArea kStatusRow5{"status row 5", RectFromLTRB(560, 191, 850, 213),
                                      CLinkButton::TextFont(LocaleClass::Western), 40, 5};
    // The label's band ends at 470, where the value's band begins, so a label that wraps to a
    // second line would run into the value.
    static const TextArea kRuntimeLabel{"runtime label", RectFromLTRB(426, 455, 584, 470),
                                        Arial15(kWeightNormal)};
    static const TextArea kRuntimeValue{"runtime value", RectFromLTRB(426, 470, 584, 488),
                                        Arial15(kWeightNormal)};
    static const TextArea kSourceLabel{"power source label", RectFromLTRB(630, 455, 780, 470),
                                       Arial15(kWeightNormal)};
    static const TextArea kSourceValue{"power source value", RectFromLTRB(630, 470, 780, 488),
                                       Arial15(kWeightNormal)};

    std::vector<FitCase> cases;
    for (int id : {IDS_STATUS_NORMAL, IDS_STATUS_NO_UPS, IDS_STATUS_BATTERY_DISCONNECTED,
                   IDS_STATUS_REPLACE_BATTERY, IDS_STATUS_OVERLOAD, IDS_STATUS_BATTERY_LOW,
                   IDS_STATUS_SHORT_RUNTIME, IDS_STATUS_NOT_PROTECTED, IDS_STATUS_BATTERY_FAULT,
                   IDS_STATUS_BOOSTING, IDS_STATUS_TRIMMING}) {
        cases.push_back({id, &kStatusLine, {}});
    }
    // The same three names appear in two places. The footer value, from 630 to 780, is the tighter
    // one; row 1 still has 600 to 850 after its margin.
    for (int id : {IDS_UTILITY_POWER, IDS_BATTERY_POWER, IDS_UNKNOWN}) {
        cases.push_back({id, &kStatusRow1, {}});
        cases.push_back({id, &kSourceValue, {}});
    }
    for (int id : {IDS_BATTERY_CHARGING, IDS_BATTERY_DISCHARGING, IDS_BATTERY_FULL,
                   IDS_BATTERY_REPLACE, IDS_BATTERY_NOT_CONNECTED}) {
        cases.push_back({id, &kStatusRow3, {}});
    }
    cases.push_back({IDS_NO_PROBLEM, &kStatusRow4, {}});
    for (int id : {IDS_FMT_PROBLEM_OUTAGE, IDS_FMT_PROBLEM_LOW_VOLT, IDS_FMT_PROBLEM_HIGH_VOLT,
                   IDS_FMT_PROBLEM_FREQUENCY}) {
        cases.push_back({id, &kStatusRow4, {FormatArg(kWidestDate)}});
    }
    for (int id : {IDS_NO_SELFTEST, IDS_NOT_AVAILABLE}) cases.push_back({id, &kStatusRow5, {}});
    for (int id : {IDS_FMT_SELFTEST_FAILED_ON, IDS_FMT_SELFTEST_PASSED_ON}) {
        cases.push_back({id, &kStatusRow5, {FormatArg(kWidestDate)}});
    }
    for (int id : {IDS_PANEL_RUNTIME_UTILITY, IDS_PANEL_RUNTIME_BATTERY}) {
        cases.push_back({id, &kRuntimeLabel, {}});
    }
    for (int id : {IDS_RUNTIME_NONE, IDS_RUNTIME_UNDER_1_MIN, IDS_RUNTIME_1_MIN}) {
        cases.push_back({id, &kRuntimeValue, {}});
    }
    cases.push_back({IDS_FMT_MINUTES, &kRuntimeValue, {FormatArg(kWidestMinutes)}});
    cases.push_back({IDS_PANEL_POWER_SOURCE, &kSourceLabel, {}});
    return cases;
}

class TextFitTest : public uitest::UiTest {};

TEST_F(TextFitTest, EveryFixedTextFitsItsControl) {
    for (const FitCase& c : Cases()) {
        const TextArea& area = *c.area;
        // Texts without arguments bypass FormatText, so a doubled percent sign in one would be
        // measured as two characters.
        const QString text =
            c.widestArguments.empty()
                ? LoadText(c.stringId)
                : FormatText(LoadText(c.stringId), std::span<const FormatArg>(c.widestArguments));
        // An empty text would fit any rectangle and pass the check below, so it stops the test
        // here.
        ASSERT_FALSE(text.isEmpty()) << c.stringId;
        const QRect room =
            area.rect.intersected(kClient).adjusted(area.marginLeft, area.marginTop, 0, 0);
        // Wrapping happens at the room's width, so a long sentence shows up as too much height,
        // while a single word that cannot be broken shows up as too much width. Both have to be
        // compared.
        const QRect needed =
            QFontMetrics(MakeFont(area.font))
                .boundingRect(room,
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                              text);
        // A failed expectation lets the loop go on, so one run lists each text that does not fit.
        EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
            << "string " << c.stringId << " \"" << text.toStdString() << "\" in the "
            << area.control << ": needs " << needed.width() << " x " << needed.height() << ", has "
            << room.width() << " x " << room.height();
    }
}

}  // namespace
