/*
 * Shows four charts of the power history and keeps them current. Whatever changes the view ends in
 * Reload: the constructor, ShowRange, the timer through Follow when the stamp differs, and a
 * resize that changes the plot width. Reload takes the stamp, opens the reader if needed, thins
 * the samples for all charts in one visit, and hands them over with ticks, problem spans and
 * transfer levels. Last it records the stamp and the column count, which Follow and resizeEvent
 * compare with.
 */
#include "historyview/PowerHistoryWindow.h"

#include <sys/stat.h>

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "core/SettingsKeys.h"
#include "historyview/ColumnThinner.h"
#include "historyview/ProblemSpans.h"
#include "platform/Clock.h"
#include "records/EventLogStore.h"
#include "records/PowerHistoryFile.h"

namespace historyview {
namespace {

using powerhistory::PowerSample;
using powerhistory::ValueRange;

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

struct RangeInfo {
    PowerHistoryWindow::Range range;
    const char* name;
    std::int64_t span;
    std::int64_t tickEvery;  // 0: at the start of each month
    const char* tickFormat;
};

// Must stay in the order of the Range enum, because InfoOf uses the enum value as the index. Month
// and year are fixed spans of 30 and 365 days.
constexpr RangeInfo kRanges[] = {
    {PowerHistoryWindow::Range::Hour, "Hour", kHour, 10 * kMinute, "HH:mm"},
    {PowerHistoryWindow::Range::Day, "Day", kDay, 3 * kHour, "HH:mm"},
    {PowerHistoryWindow::Range::Week, "Week", 7 * kDay, kDay, "ddd d"},
    {PowerHistoryWindow::Range::Month, "Month", 30 * kDay, 5 * kDay, "d MMM"},
    {PowerHistoryWindow::Range::Year, "Year", 365 * kDay, 0, "MMM"},
};

const RangeInfo& InfoOf(PowerHistoryWindow::Range range) {
    return kRanges[static_cast<int>(range)];
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               platform::Clock::Now().time_since_epoch())
        .count();
}

// Ticks at local wall-clock boundaries (midnight, whole hours), where a reader expects them.
std::vector<HistoryChart::Tick> TicksOf(const RangeInfo& info, std::int64_t from, std::int64_t to) {
    std::vector<HistoryChart::Tick> ticks;
    const auto add = [&](const QDateTime& at) {
        ticks.push_back({at.toSecsSinceEpoch(), at.toString(QString::fromLatin1(info.tickFormat))});
    };
    const QDateTime start = QDateTime::fromSecsSinceEpoch(from);
    // Months differ in length, so they are stepped by the calendar. Counting from the first keeps
    // addMonths from shortening the day, as it would from the 31st.
    if (info.tickEvery == 0) {
        QDateTime month(QDate(start.date().year(), start.date().month(), 1), QTime(0, 0));
        for (month = month.addMonths(1); month.toSecsSinceEpoch() < to;
             month = month.addMonths(1)) {
            add(month);
        }
        return ticks;
    }
    // Adding the offset turns UTC into local seconds, so that the rounding below works on local
    // time; it is taken once, at the start of the range.
    const std::int64_t offset = start.offsetFromUtc();
    // Rounded down to a step and then one step on, so the first tick lies after the start. With
    // steps of 3 hours, a start at 10:01 is 36060 s into the local day; 36060 / 10800 is 3, and
    // the tick falls at 12:00.
    std::int64_t local = (from + offset) / info.tickEvery * info.tickEvery + info.tickEvery;
    for (; local - offset < to; local += info.tickEvery) {
        add(QDateTime::fromSecsSinceEpoch(local - offset));
    }
    return ticks;
}

std::vector<HistoryChart::Level> TransferLevels(const std::optional<powerhistory::Header>& header) {
    std::vector<HistoryChart::Level> levels;
    if (!header) return levels;
    const auto add = [&](const std::optional<float>& volts, const char* name) {
        if (volts) levels.push_back({*volts, QStringLiteral("%1 %2 V").arg(name).arg(*volts)});
    };
    add(header->lowTransfer, "low transfer");
    add(header->highTransfer, "high transfer");
    return levels;
}

}  // namespace

// The widgets get this window as their parent, which deletes them. The Reload at the end runs
// before the layout has sized the charts; resizeEvent thins again once they have their width.
PowerHistoryWindow::PowerHistoryWindow(std::string historyPath, QWidget* parent)
    : QWidget(parent),
      m_path(std::move(historyPath)),
      m_rangeButtons(new QButtonGroup(this)),
      m_status(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Velunder power history"));
    resize(900, 760);
    auto* rows = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    for (const RangeInfo& info : kRanges) {
        auto* button = new QPushButton(QString::fromLatin1(info.name), this);
        button->setCheckable(true);
        // The range serves as the button's id, so idClicked hands it straight back to ShowRange.
        m_rangeButtons->addButton(button, static_cast<int>(info.range));
        bar->addWidget(button);
    }
    bar->addStretch();
    bar->addWidget(m_status);
    rows->addLayout(bar);
    m_charts = {new HistoryChart("Input voltage", "V", QColor(30, 90, 200), this),
                new HistoryChart("Load", "%", QColor(120, 60, 170), this),
                new HistoryChart("Battery charge", "%", QColor(30, 140, 60), this),
                new HistoryChart("Runtime left", "min", QColor(0, 130, 140), this)};
    for (HistoryChart* chart : m_charts) rows->addWidget(chart, 1);

    m_rangeButtons->button(static_cast<int>(m_range))->setChecked(true);
    connect(m_rangeButtons, &QButtonGroup::idClicked, this,
            [this](int id) { ShowRange(static_cast<Range>(id)); });
    connect(&m_followTimer, &QTimer::timeout, this, [this] { Follow(); });
    m_followTimer.start(kFollowIntervalMs);
    Reload();
}

PowerHistoryWindow::PowerHistoryWindow() : PowerHistoryWindow(powerhistory::RootHistoryPath()) {}

void PowerHistoryWindow::ShowRange(Range range) {
    m_range = range;
    // setChecked does not emit idClicked, so this does not call ShowRange again.
    m_rangeButtons->button(static_cast<int>(range))->setChecked(true);
    Reload();
}

// A history file that cannot be found leaves its fields at 0, so its first appearance counts as a
// change too. The minute alters the stamp even while both files rest, which moves the range on.
PowerHistoryWindow::Stamp PowerHistoryWindow::CurrentStamp() const {
    Stamp stamp;
    struct stat st {};
    if (stat(m_path.c_str(), &st) == 0) {
        stamp.inode = st.st_ino;
        stamp.modifiedNs = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
    }
    EventLogStore log(settings::kEventloggingKey);
    if (const auto logStamp = log.CurrentStamp()) {
        stamp.logModifiedNs = logStamp->modifiedNs;
        stamp.logSize = logStamp->size;
    }
    stamp.minute = NowSeconds() / kMinute;
    return stamp;
}

void PowerHistoryWindow::Follow() {
    if (CurrentStamp() != m_shown) Reload();
}

void PowerHistoryWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Thinned again for a new width, once the layout has given the charts their size.
    QTimer::singleShot(0, this, [this] {
        // Dragging the edge queues many of these calls; those that find the width already shown do
        // nothing.
        if (m_charts[0]->PlotWidth() != m_shownColumns) Reload();
    });
}

void PowerHistoryWindow::Reload() {
    // Taken before the reading, so that data written while Reload runs makes the next stamp differ
    // and is picked up by Follow. Taken afterwards, it could hide that change.
    const Stamp stamp = CurrentStamp();
    // A file made or replaced since the last reading is mapped afresh.
    if (!m_reader.IsOpen() || stamp.inode != m_readerInode) {
        m_reader.Open(m_path);
        m_readerInode = stamp.inode;
    }
    const RangeInfo& info = InfoOf(m_range);
    const std::int64_t now = NowSeconds();
    // The end of the running minute, so that this minute lies within the range: now = 125 gives
    // 180.
    const std::int64_t to = (now / kMinute + 1) * kMinute;
    const std::int64_t from = to - info.span;

    // One count serves all four charts, since they share the layout's width and have the same
    // margins.
    const int columns = m_charts[0]->PlotWidth();
    std::array<ColumnThinner, 4> thinners{
        ColumnThinner(from, to, columns), ColumnThinner(from, to, columns),
        ColumnThinner(from, to, columns), ColumnThinner(from, to, columns)};
    std::int64_t minutes = 0;
    m_reader.Visit(from, to, [&](const PowerSample& sample) {
        // Counts samples whether or not they hold a given value, so the status can tell a number
        // of minutes while one chart says it has no readings.
        ++minutes;
        if (sample.inputVoltage) thinners[0].Add(sample.minuteStart, *sample.inputVoltage);
        if (sample.load) thinners[1].Add(sample.minuteStart, *sample.load);
        if (sample.charge) thinners[2].Add(sample.minuteStart, *sample.charge);
        // Runtime is stored in seconds and read in minutes.
        if (const auto& r = sample.runtime) {
            thinners[3].Add(sample.minuteStart, ValueRange{r->min / 60, r->max / 60, r->mean / 60});
        }
    });

    std::vector<EventLogRecord> records;
    EventLogStore(settings::kEventloggingKey).ReadRecords(&records);
    // These spans come from the whole log; the charts skip the ones outside their range.
    const std::vector<TimeSpan> problems = ProblemSpans(records, now);

    const std::vector<HistoryChart::Level> transferPoints =
        TransferLevels(m_reader.CurrentHeader());
    const std::vector<HistoryChart::Tick> ticks = TicksOf(info, from, to);
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        m_charts[i]->SetData(from, to, thinners[i].Columns(), ticks, problems,
                             i == 0 ? transferPoints : std::vector<HistoryChart::Level>{});
    }
    m_status->setText(!m_reader.IsOpen() ? QStringLiteral("No power history yet")
                      : minutes == 0     ? QStringLiteral("No readings in this range")
                                         : QStringLiteral("%1 minutes").arg(minutes));
    m_shown = stamp;
    m_shownColumns = columns;
}

PowerHistoryWindow* OpenPowerHistoryWindow() {
    // The QPointer turns null when the closed window is deleted, so the next call makes a new one.
    // The window deletes itself on closing: a caller must not use the returned pointer after that.
    static QPointer<PowerHistoryWindow> window;
    if (!window) {
        window = new PowerHistoryWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace historyview
