#include "ui/framework/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

AfterFirstPaint::AfterFirstPaint(QWidget* widget, std::function<void()> run)
    : QObject(widget), m_run(std::move(run)) {
    widget->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued behind the paint, so that the painted frame reaches the screen first.
        QTimer::singleShot(0, this, [this] {
            m_run();
            deleteLater();
        });
    }
    return false;
}
