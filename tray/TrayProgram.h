#pragma once
// The tray program's life in the user's session: every poll it looks at the UPS (its own
// generator, the window's backend settings) and the service's state file, shows the power state
// in the tray icon and tooltip, and hands what changed to the desktop's notifications. It ends at
// the poll that finds the tray switched off.

#include <QFileSystemWatcher>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

#include "devgate/Devgate.h"
#include "tray/DesktopNotifier.h"
#include "tray/NoticePlanner.h"
#include "tray/NoticeQueue.h"
#include "tray/PowerView.h"
#include "tray/ServiceState.h"
#include "tray/TraySettings.h"
#include "tray/TrayStateFile.h"

namespace tray {

class TrayProgram : public QObject {
    Q_OBJECT

public:
    TrayProgram();

    // Connects to the UPS, looks once and starts polling.
    void Start();
    void Poll();

    // The menu's "Power history" entry calls this; without it the entry is hidden.
    void SetOpenHistory(std::function<void()> openHistory);

    PowerState State() const { return m_state; }
    QString Tooltip() const { return m_trayIcon.toolTip(); }
    const QSystemTrayIcon& TrayIcon() const { return m_trayIcon; }
    bool HistoryEntryShown() const;

signals:
    // EnableSystray was found 0.
    void SwitchedOff();

private:
    void BuildMenu();
    void ShowPower();
    void ReadServiceState();
    void Notify(std::uint32_t events);
    void WatchRunFolder();

    TraySettings m_settings;
    CEventGenerator m_ups;
    Observation m_seen;
    PowerState m_state = PowerState::NoUps;
    bool m_iconSet = false;
    NoticePlanner m_planner;
    DesktopNotifier m_notifier;
    NoticeQueue m_queue;
    QSystemTrayIcon m_trayIcon;
    QMenu m_menu;
    QAction* m_historyAction = nullptr;
    std::function<void()> m_openHistory;
    QTimer m_pollTimer;
    QFileSystemWatcher m_runFolderWatch;
    TrayStateFile m_testState;
};

}  // namespace tray
