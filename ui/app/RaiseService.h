#pragma once
// The way in for the tray program: on the session bus, under the name org.velunder.Velunder and
// the object "/", the method Raise brings the running window to the front. A second start of the
// program still ends silently (one copy per logon); this request is how the tray shows the
// window that already runs.

#include <QObject>

class QWidget;

class RaiseService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.velunder.Velunder")

public:
    explicit RaiseService(QWidget* window);

    // Takes the name on the session bus; false without a bus or when another process owns it.
    bool Register();

public slots:
    Q_SCRIPTABLE void Raise();

private:
    QWidget* m_window;
};
