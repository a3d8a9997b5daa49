#include "ui/pages/CPerformance.h"

#include <cstdlib>

#include "core/SettingsKeys.h"
#include "maker/UsageRecorder.h"
#include "platform/RegistryStore.h"
#include "records/PerformanceFigures.h"
#include "records/PowerEventStats.h"
#include "ui/base/CommandIds.h"
#include "ui/base/LibraryTextSource.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"
#include "ui/framework/SettingsWriter.h"
#include "ui/framework/TextFormat.h"

namespace {

constexpr const char* kPeriodIndexValue = "Performance viewer index";
// Has to match the number of items OnInitialUpdate adds to the period list; OnPageCommand checks
// the index against it.
constexpr int kPeriodCount = 4;
constexpr int kDefaultPeriod = 1;  // four weeks
constexpr std::uint8_t kUsagePeriodSetting = 21;
// The period's index is added to this, so the third item (index 2) is recorded as 72.
constexpr std::uint8_t kUsageFirstPeriod = 70;

// The rows put high voltage (kind 3) above low voltage (kind 2).
struct RowSpec {
    int labelId;
    // Counted from 1, while the figures' arrays start at 0: Show reads entry kind - 1, so the high
    // voltage row (kind 3) takes entry 2.
    int kind;
    int top;
};
constexpr std::array<RowSpec, CPerformance::kRows> kRowSpecs = {{
    {IDS_PERF_ROW_OUTAGE, 1, 290},
    {IDS_PERF_ROW_HIGH_VOLT, 3, 315},
    {IDS_PERF_ROW_LOW_VOLT, 2, 340},
    {IDS_PERF_ROW_FREQUENCY, 4, 365},
}};
// The tops above are 25 apart, which leaves a gap of 5 between rows.
constexpr int kRowHeight = 20;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Returns the control so that a caller can keep it and change its text later; fixed labels ignore
// the result.
CStanTxt* MakeText(QWidget* page, const QString& text, unsigned style, const QRect& rect,
                   bool bold = false) {
    auto* control = new CStanTxt;
    control->Create(text, style, rect, page, kNoControlId, bold);
    return control;
}

CPicture* MakeMark(QWidget* page, unsigned style, const QRect& rect) {
    auto* mark = new CPicture;
    mark->Create(style, rect, page, kNoControlId);
    mark->SetPicture(LoadPicture(IDB_PERFORMANCE_MARK, rect.size()));
    return mark;
}

}  // namespace

CPerformance::CPerformance(QWidget* parent, PageHost& host)
    : CMonitorSystem(parent, host), m_log(settings::kEventloggingKey) {
    SetHelpTopic("ov_ra_16.html");
    // The page starts with four weeks, and the settings hear of it as the window starts, whether
    // the page is shown or not (it makes its controls only when it is).
    RememberPeriod(kDefaultPeriod);
}

void CPerformance::OnInitialUpdate() {
    CMonitorSystem::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;

    MakeMark(this, kShown, RectFromLTRB(260, 110, 276, 126));
    m_newestLine = MakeText(this, QString(), kShown, RectFromLTRB(285, 110, 770, 140), true);
    m_newestLine->SetTextColor(colors::kDarkBlue);
    // Made without the visible style, unlike the mark above: it stays hidden until Show finds
    // notices to tell of.
    m_noticeIcon = MakeMark(this, 0, RectFromLTRB(260, 145, 271, 161));
    m_noticeLine = MakeText(this, QString(), kShown, RectFromLTRB(285, 145, 770, 175), true);
    m_noticeLine->SetTextColor(colors::kDarkBlue);

    MakeText(this, LoadText(IDS_PERF_SECTION), kShown, RectFromLTRB(255, 190, 600, 220), true);
    MakeText(this, LoadText(IDS_PERF_PERIOD), kShown | ctlstyle::Right,
             RectFromLTRB(255, 220, 640, 240));
    m_periodList = new CQelCombo;
    m_periodList->Create(kShown | ctlstyle::TabStop, RectFromLTRB(650, 215, 760, 400), this,
                         ID_PERFORMANCE_PERIOD);
    // The order is the meaning: an item's index goes to PeriodStart, the settings and the usage
    // record, so a new or moved item changes all three.
    for (int id : {IDS_PERIOD_WEEK, IDS_PERIOD_4_WEEKS, IDS_PERIOD_12_WEEKS, IDS_PERIOD_26_WEEKS}) {
        m_periodList->addItem(LoadText(id));
    }
    // Selected before ComputeAndShow below, which reads the period from the list.
    m_periodList->setCurrentIndex(kDefaultPeriod);

    MakeText(this, LoadText(IDS_PERF_COL_PROBLEM), kShown, RectFromLTRB(255, 255, 480, 280), true);
    MakeText(this, LoadText(IDS_PERF_COL_COUNT), kShown, RectFromLTRB(450, 255, 625, 280), true);
    MakeText(this, LoadText(IDS_PERF_COL_DURATION), kShown, RectFromLTRB(600, 255, 770, 280), true);
    for (size_t r = 0; r < kRowSpecs.size(); ++r) {
        const int top = kRowSpecs[r].top;
        MakeText(this, LoadText(kRowSpecs[r].labelId), kShown,
                 RectFromLTRB(255, top, 500, top + kRowHeight));
        // Placeholder texts; ComputeAndShow replaces them before this method ends.
        m_counts[r] = MakeText(this, LoadText(IDS_DURATION_NONE), kShown,
                               RectFromLTRB(450, top, 645, top + kRowHeight));
        m_durations[r] = MakeText(this, LoadText(IDS_PERF_CALCULATING), kShown,
                                  RectFromLTRB(600, top, 770, top + kRowHeight));
    }
    m_totalCount = MakeText(this, FormatText(LoadText(IDS_FMT_PERF_TOTAL), {0LL}), kShown,
                            RectFromLTRB(450, 390, 620, 410), true);
    m_totalDuration = MakeText(this, QString(), kShown, RectFromLTRB(600, 390, 770, 410), true);
    MakeText(this, LoadText(IDS_PERF_FOOTNOTE), kShown | ctlstyle::Right,
             RectFromLTRB(285, 420, 775, 445));

    ComputeAndShow();
    CreateFooterControls();
}

void CPerformance::OnActivateView() {
    CMonitorSystem::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_PERFORMANCE), IDB_TITLE_MONITOR, PageMenu::Performance});
}

bool CPerformance::OnPageCommand(int id, int code) {
    if (id != ID_PERFORMANCE_PERIOD || code != kCbnSelChange) return false;
    const int index = m_periodList->currentIndex();
    // Without a selection the index is -1, which would be recorded as 69, outside the periods'
    // codes 70 to 73.
    if (index >= 0 && index < kPeriodCount) {
        App().Usage().RecordChoice(kUsagePeriodSetting,
                                   static_cast<std::uint8_t>(kUsageFirstPeriod + index));
    }
    ComputeAndShow();
    return true;
}

void CPerformance::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                               std::uint32_t statusWord) {
    // The log the store reads (ImagePath), which a writer may have moved from the installation
    // folder; a log that cannot be looked at now is caught up with at a later poll.
    const std::optional<EventLogStore::FileStamp> stamp =
        m_periodList ? m_log.CurrentStamp() : std::nullopt;
    if (stamp && stamp != m_seenStamp) {
        m_seenStamp = stamp;
        const PerformanceFigures figures = ComputePerformanceFigures(
            App().SharedStats(), PowerEventStats::PeriodStart(m_periodList->currentIndex()));
        // While a problem lasts its duration is not known yet: only the newest problem moves.
        if (figures.problemRunning) {
            ShowNewestProblem(figures.newestProblem, std::nullopt);
        } else {
            RememberPeriod(m_periodList->currentIndex());
            Show(figures);
        }
        repaint();
    }
    CMonitorSystem::OnUpsUpdate(events, snapshot, generator, statusWord);
}

void CPerformance::ComputeAndShow() {
    RememberPeriod(m_periodList->currentIndex());
    Show(ComputePerformanceFigures(App().SharedStats(),
                                   PowerEventStats::PeriodStart(m_periodList->currentIndex())));
}

// Written off the window's thread: the page is made, and polled, while another program may hold
// the store, and nothing waits for the answer. A period already written is not written again at
// every poll that finds the log changed.
void CPerformance::RememberPeriod(int index) {
    if (index == m_rememberedPeriod) return;
    m_rememberedPeriod = index;
    App().Writer().Write(platform::RegHive::LocalMachine,
                         {{settings::kSettingsKey, kPeriodIndexValue,
                           platform::RegValue::Dword(static_cast<std::uint32_t>(index))}},
                         this, {});
}

void CPerformance::Show(const PerformanceFigures& figures) {
    // Durations arrive as finished text, so a kind without one is recognised by comparing with
    // this text; the figures must use the same wording for the test in the loop to work.
    const std::string none = LibraryTextSource::Instance().Load(stats_text::kNoDuration);
    bool anyDuration = false;
    for (size_t r = 0; r < kRowSpecs.size(); ++r) {
        const size_t kind = static_cast<size_t>(kRowSpecs[r].kind - 1);
        const std::string& duration = figures.durations.kindText[kind];
        // Problems too short to have lasted a second are not counted as problems.
        const bool lasted = duration != none;
        anyDuration = anyDuration || lasted;
        m_counts[r]->SetText(lasted ? Q(figures.counts.kindText[kind]) : QStringLiteral("0"));
        m_durations[r]->SetText(Q(duration));
    }
    // With no lasting problem of any kind, the total reads as the no-duration text instead of a
    // number.
    m_totalCount->SetText(anyDuration ? FormatText(LoadText(IDS_FMT_PERF_TOTAL),
                                                   {static_cast<long long>(figures.counts.total)})
                                      : Q(none));
    m_totalDuration->SetText(Q(figures.durations.totalText));

    const bool noNotices = figures.notices == "0";
    // The line about no problems appears only if no notices were logged either. With notices but
    // no problem in the period, the line is left blank.
    ShowNewestProblem(figures.periodProblem,
                      noNotices ? std::optional(LoadText(IDS_PERF_NO_PROBLEMS)) : std::nullopt);

    if (!noNotices) {
        // Only picks the wording: 1 takes the singular, 2 and above the plural. The number shown
        // is the original text.
        const int count = std::atoi(figures.notices.c_str());
        m_noticeIcon->show();
        m_noticeLine->SetText(
            FormatText(QStringLiteral("%s %s %s"),
                       {LoadText(IDS_PERF_NOTICES), Q(figures.notices),
                        LoadText(count < 2 ? IDS_PERF_NOTICE_ONE : IDS_PERF_NOTICE_MANY)}));
        m_noticeLine->show();
    } else {
        m_noticeLine->SetText(QString());
        m_noticeLine->hide();
        m_noticeIcon->hide();
    }
}

void CPerformance::ShowNewestProblem(const LastProblem& problem,
                                     const std::optional<QString>& emptyText) {
    // A date text of "0" stands for no problem. Otherwise the separator follows the date without a
    // space, and the time comes after one.
    if (problem.dateText != "0") {
        m_newestLine->SetText(
            FormatText(QStringLiteral("%s %s%s %s."),
                       {LoadText(IDS_PERF_LAST_PROBLEM), Q(problem.dateText),
                        LoadText(IDS_PERF_DATE_TIME_SEPARATOR), Q(problem.timeText)}));
    } else {
        m_newestLine->SetText(emptyText.value_or(QString()));
    }
}
