#pragma once
// A smooth progress bar in a chosen colour: the load bar of the status page. Its limits are
// 16-bit, as the bar it stands for holds them.

#include <QColor>
#include <QWidget>

class CLoadBar : public QWidget {
    Q_OBJECT
public:
    CLoadBar() = default;

    void Create(unsigned style, const QRect& rect, QWidget* parent, int id);
    // Limits beyond 0..65535 are held at the nearest end; the position stays within them.
    void SetRange(int low, int high);
    void SetPosition(int position);
    void SetBarColor(const QColor& colour);

    int High() const { return m_high; }
    int Position() const { return m_position; }
    QColor BarColor() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
    QColor m_colour{0, 0, 255};
};
