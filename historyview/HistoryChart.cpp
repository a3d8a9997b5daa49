/*
 * Draws one value over time from data that arrives already thinned. SetData stores it and asks for
 * a repaint; paintEvent then works out the plot rectangle and the value scale afresh, maps times
 * with XOf and values with a local function, and paints in layers. Later layers cover earlier
 * ones: problem spans, grid and labels, bars, level lines, frame. Nothing computed while painting
 * is kept, so a resized widget draws its stored data correctly without another SetData.
 */
#include "historyview/HistoryChart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace historyview {
namespace {

constexpr int kLeftMargin = 56;  // room for the value labels
constexpr int kRightMargin = 12;
constexpr int kTopMargin = 20;     // the title
constexpr int kBottomMargin = 20;  // the time labels
constexpr int kProblemBarHeight = 4;

const QColor kProblemColour(200, 30, 30);
const QColor kLevelColour(220, 120, 0);
const QColor kGridColour(225, 225, 225);

// A step of 1, 2 or 5 times a power of ten that cuts the span into about `parts` pieces.
double NiceStep(double span, int parts) {
    // A span of 5 in 4 parts gives rough 1.25 and power 1, so the factor 2 is the first that
    // suffices and the step is 2. The span must be above 0, or log10 has no finite result.
    const double rough = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) return factor * power;
    }
    // Reached when rough is above 5 times the power: a span of 30 gives 7.5, and the step becomes
    // 10.
    return 10 * power;
}

struct ValueScale {
    double low = 0;
    double high = 1;
    double step = 1;
};

// From the data and the level lines, widened to whole steps so that the labels are round.
ValueScale ScaleOf(const std::vector<ColumnRange>& columns,
                   const std::vector<HistoryChart::Level>& levels) {
    // The first value replaces both infinities. If there is neither a reading nor a level they
    // remain, and the default scale of 0 to 1 is used.
    double low = INFINITY, high = -INFINITY;
    for (const ColumnRange& c : columns) {
        if (!c.present) continue;
        low = std::min<double>(low, c.min);
        high = std::max<double>(high, c.max);
    }
    for (const HistoryChart::Level& level : levels) {
        low = std::min(low, level.value);
        high = std::max(high, level.value);
    }
    if (!std::isfinite(low)) return {};
    // A steady value has a span of 0, which NiceStep cannot cut. Readings that stay at 100 get 99
    // to 101 instead, in steps of 0.5.
    if (high - low < 1) {
        low -= 1;
        high += 1;
    }
    ValueScale scale;
    scale.step = NiceStep(high - low, 4);
    // Values from 121 to 127 have a step of 2 and so a scale from 120 to 128.
    scale.low = std::floor(low / scale.step) * scale.step;
    scale.high = std::ceil(high / scale.step) * scale.step;
    return scale;
}

}  // namespace

HistoryChart::HistoryChart(QString title, QString unit, QColor colour, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_unit(std::move(unit)), m_colour(colour) {
    setMinimumHeight(110);
}

// A QRect made from two corner points includes both, hence the - 1: a widget 800 pixels wide has
// its plot from 56 to 787, which is 732 pixels.
QRect HistoryChart::PlotRect() const {
    return QRect(QPoint(kLeftMargin, kTopMargin),
                 QPoint(width() - kRightMargin - 1, height() - kBottomMargin - 1));
}

// A widget narrower than its margins would give a width of zero or less, hence the lower limit of
// 1.
int HistoryChart::PlotWidth() const { return std::max(1, PlotRect().width()); }

// The start of the range falls on the left edge and its end one pixel past the right one. Times
// outside the range give positions outside the plot, so the callers clamp or skip them.
int HistoryChart::XOf(std::int64_t time, const QRect& plot) const {
    const double share = double(time - m_from) / double(std::max<std::int64_t>(m_to - m_from, 1));
    return plot.left() + int(std::lround(share * plot.width()));
}

void HistoryChart::SetData(std::int64_t from, std::int64_t to, std::vector<ColumnRange> columns,
                           std::vector<Tick> ticks, std::vector<TimeSpan> problems,
                           std::vector<Level> levels) {
    m_from = from;
    m_to = to;
    m_columns = std::move(columns);
    m_ticks = std::move(ticks);
    m_problems = std::move(problems);
    m_levels = std::move(levels);
    // Only schedules the painting; Qt calls paintEvent later from the event loop.
    update();
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRect plot = PlotRect();
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(palette().text().color());
    painter.drawText(QRect(kLeftMargin, 0, width() - kLeftMargin, kTopMargin),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title + " (" + m_unit + ")");

    // Problems first, under everything: a light span over the plot, a solid bar on the axis.
    for (const TimeSpan& span : m_problems) {
        if (span.to <= m_from || span.from >= m_to) continue;
        // Cut to the plot's left and right edges, but at least two pixels wide, so that a problem
        // of seconds still shows in a year.
        const int left = std::max(plot.left(), XOf(span.from, plot));
        const int right = std::max(left + 1, std::min(plot.right(), XOf(span.to, plot)));
        painter.fillRect(
            QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom())),
            QColor(kProblemColour.red(), kProblemColour.green(), kProblemColour.blue(), 40));
        painter.fillRect(QRect(QPoint(left, plot.bottom() - kProblemBarHeight + 1),
                               QPoint(right, plot.bottom())),
                         kProblemColour);
    }

    const ValueScale scale = ScaleOf(m_columns, m_levels);
    const auto yOf = [&](double value) {
        const double share = (value - scale.low) / (scale.high - scale.low);
        return plot.bottom() - int(std::lround(share * plot.height()));
    };
    // The half step of slack keeps the top line when the repeated additions end slightly above
    // scale.high.
    for (double value = scale.low; value <= scale.high + scale.step / 2; value += scale.step) {
        const int y = yOf(value);
        painter.setPen(kGridColour);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(palette().text().color());
        painter.drawText(QRect(0, y - metrics.height() / 2, kLeftMargin - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'g', 6));
    }
    for (const Tick& tick : m_ticks) {
        const int x = XOf(tick.time, plot);
        if (x < plot.left() || x > plot.right()) continue;
        const int labelWidth = metrics.horizontalAdvance(tick.label);
        painter.setPen(kGridColour);
        painter.drawLine(x, plot.top(), x, plot.bottom());
        // A label the widget's edge would cut is left out; its grid line still shows.
        if (x + labelWidth / 2 >= width()) continue;
        painter.setPen(palette().text().color());
        painter.drawText(
            QRect(x - labelWidth / 2, plot.bottom() + 2, labelWidth, kBottomMargin - 2),
            Qt::AlignCenter, tick.label);
    }

    // One bar per column, at least a pixel high so that a steady value still shows.
    painter.setPen(m_colour);
    const int columns = static_cast<int>(m_columns.size());
    for (int c = 0; c < columns; ++c) {
        const ColumnRange& column = m_columns[static_cast<std::size_t>(c)];
        if (!column.present) continue;
        // Scaled by the number of columns, because after a resize the old columns are drawn at the
        // new width until SetData brings others.
        const int x = plot.left() + c * plot.width() / std::max(columns, 1);
        painter.drawLine(x, yOf(column.max), x, std::max(yOf(column.max), yOf(column.min)));
    }

    // A value the UPS never reported in the range (many do not tell their load) says so rather
    // than leaving an empty frame to guess at.
    if (std::none_of(m_columns.begin(), m_columns.end(),
                     [](const ColumnRange& c) { return c.present; })) {
        painter.setPen(palette().placeholderText().color());
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No readings in this range"));
    }

    QPen levelPen(kLevelColour, 1, Qt::DashLine);
    // Drawn after the bars, which would otherwise hide a level that runs through the readings.
    for (const Level& level : m_levels) {
        const int y = yOf(level.value);
        painter.setPen(levelPen);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(kLevelColour);
        painter.drawText(
            QRect(plot.left() + 4, y - metrics.height() - 1, plot.width() - 8, metrics.height()),
            Qt::AlignRight | Qt::AlignBottom, level.label);
    }

    painter.setPen(palette().mid().color());
    // drawRect puts its outline one pixel beyond the given width and height, so the smaller
    // rectangle keeps the frame inside the plot.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
}

}  // namespace historyview
