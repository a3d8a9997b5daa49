#pragma once
// Runs a function once, from the event loop, after a widget has first been painted: work the
// first frame does not need is done once the user already sees the window.

#include <QObject>
#include <functional>

class QWidget;

class AfterFirstPaint : public QObject {
public:
    // Owned by the widget; run is called at most once, never after the widget has gone.
    AfterFirstPaint(QWidget* widget, std::function<void()> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_run;
};
