#pragma once
// One value of the power history over a time range, drawn with QPainter: per pixel column a bar
// from the lowest to the highest reading of the minutes in it, the power problems as red spans
// over the plot and on its time axis, and level lines (the transfer points) across it. The
// window thins the data to PlotWidth() columns; the chart only draws.

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "historyview/ColumnThinner.h"
#include "historyview/ProblemSpans.h"

namespace historyview {

class HistoryChart : public QWidget {
public:
    struct Level {
        double value = 0;
        QString label;
    };
    struct Tick {
        std::int64_t time = 0;
        QString label;
    };

    HistoryChart(QString title, QString unit, QColor colour, QWidget* parent = nullptr);

    // The columns the data should be thinned to: one per pixel of the plot.
    int PlotWidth() const;

    void SetData(std::int64_t from, std::int64_t to, std::vector<ColumnRange> columns,
                 std::vector<Tick> ticks, std::vector<TimeSpan> problems,
                 std::vector<Level> levels = {});

    QSize sizeHint() const override { return {800, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect PlotRect() const;
    int XOf(std::int64_t time, const QRect& plot) const;

    QString m_title;
    QString m_unit;
    QColor m_colour;
    std::int64_t m_from = 0;
    std::int64_t m_to = 1;
    std::vector<ColumnRange> m_columns;
    std::vector<Tick> m_ticks;
    std::vector<TimeSpan> m_problems;
    std::vector<Level> m_levels;
};

}  // namespace historyview
