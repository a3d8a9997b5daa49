/*
 * Runs the tray around one shared observation, m_seen. A poll rereads the settings, collects the
 * UPS events, and fills m_seen with the UPS values and then the service's state, before Notify
 * adds events and time and passes it to the planner. The planner's notices go into the queue,
 * which shows them through the notifier. A change in the run folder takes a shorter path that
 * refreshes only the service's part and reuses the UPS values of the last poll.
 */
#include "tray/TrayProgram.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>

#include "platform/Clock.h"
#include "platform/ServiceManager.h"
#include "tray/TrayIcons.h"
#include "tray/VelunderOpener.h"

namespace tray {

namespace {

constexpr int kPollMs = 3000;

// VELUNDER_TRAY_POLL_MS shortens the poll for whole-program tests.
int PollInterval() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VELUNDER_TRAY_POLL_MS", &ok);
    // An unset or non-numeric variable leaves ok false; zero and negative values are refused too,
    // as a timer at 0 would fire without pause.
    return ok && ms > 0 ? ms : kPollMs;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               platform::Clock::Now().time_since_epoch())
        .count();
}

}  // namespace

TrayProgram::TrayProgram()
    : m_queue([this](const NoticeText& text, std::uint32_t replacesId,
                     bool withSound) { return m_notifier.Show(text, replacesId, withSound); },
              [this](std::uint32_t id) { m_notifier.Close(id); }) {
    BuildMenu();
    m_trayIcon.setContextMenu(&m_menu);
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this,
            [](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click opens the window; the context menu has its own reason and is
                // shown by Qt.
                if (reason == QSystemTrayIcon::Trigger) OpenVelunder();
            });
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &TrayProgram::Poll);
    // The service replaces its state file by a rename, which the folder's watch sees.
    connect(&m_runFolderWatch, &QFileSystemWatcher::directoryChanged, this, [this] {
        ReadServiceState();
        // No events were collected here, so none are passed; the bits of a UPS event reach the
        // planner from Poll alone.
        Notify(0);
    });
}

void TrayProgram::BuildMenu() {
    connect(m_menu.addAction(QStringLiteral("Open Velunder")), &QAction::triggered, this,
            [] { OpenVelunder(); });
    m_historyAction = m_menu.addAction(QStringLiteral("Power history"));
    m_historyAction->setVisible(false);
    connect(m_historyAction, &QAction::triggered, this, [this] {
        if (m_openHistory) m_openHistory();
    });
    m_menu.addSeparator();
    connect(m_menu.addAction(QStringLiteral("Close")), &QAction::triggered, this,
            [] { QCoreApplication::quit(); });
}

void TrayProgram::SetOpenHistory(std::function<void()> openHistory) {
    m_openHistory = std::move(openHistory);
    m_historyAction->setVisible(static_cast<bool>(m_openHistory));
}

bool TrayProgram::HistoryEntryShown() const { return m_historyAction->isVisible(); }

void TrayProgram::Start() {
    m_settings = ReadTraySettings(m_settings);
    m_ups.InitUPS();
    Poll();
    // Where the desktop has no tray area the program still runs for its notifications.
    if (QSystemTrayIcon::isSystemTrayAvailable()) m_trayIcon.show();
    m_pollTimer.start(PollInterval());
}

void TrayProgram::Poll() {
    // Reading again each time lets a change on the options page take effect at the next poll
    // without a restart.
    m_settings = ReadTraySettings(m_settings);
    if (!m_settings.enabled) {
        m_pollTimer.stop();
        emit SwitchedOff();
        return;
    }
    CEvents events;
    m_ups.GetUPSEvents(events);
    ShowPower();
    WatchRunFolder();
    ReadServiceState();
    Notify(events.Bits());
    // Written last, so that a new tick means the whole poll is done.
    m_testState.Write(m_state, m_trayIcon.toolTip());
}

void TrayProgram::ShowPower() {
    CUPSData* snapshot = nullptr;
    m_ups.GetSnapshotHandle(&snapshot);
    m_seen.present = m_ups.IsDevicePresent();
    // Without a snapshot the old values are cleared, so none of them outlive the UPS they came
    // from.
    m_seen.data = snapshot ? *snapshot : CUPSData();
    const PowerState state = PowerStateOf(m_seen.present, m_seen.data);
    // The icon is redrawn only on a change. m_state starts as NoUps, so without m_iconSet a first
    // poll that finds no UPS would leave the tray without an icon.
    if (!m_iconSet || state != m_state) m_trayIcon.setIcon(IconFor(state));
    m_iconSet = true;
    m_state = state;
    m_trayIcon.setToolTip(QString::fromStdString(TooltipOf(m_seen.present, m_seen.data)));
}

// The run folder may appear after the tray starts (the service starts later); it is watched once
// it is there.
void TrayProgram::WatchRunFolder() {
    const QString folder = QString::fromStdString(platform::ServiceManager::RunDir());
    // Qt drops a watched folder that is deleted, so this test also takes up the watch again when
    // the folder comes back.
    if (!m_runFolderWatch.directories().contains(folder) && QFileInfo::exists(folder)) {
        m_runFolderWatch.addPath(folder);
    }
}

void TrayProgram::ReadServiceState() {
    const std::optional<std::string> text = ReadStateFile(StateFilePath());
    // Without a (trusted) state file the service tells nothing: nothing pending, nothing under way.
    m_seen.service = text ? ParseServiceState(*text) : ServiceState();
}

void TrayProgram::Notify(std::uint32_t events) {
    m_seen.events = events;
    m_seen.now = UnixNow();
    for (NoticeText& text : m_planner.Observe(m_seen)) m_queue.Add(std::move(text));
    // Flushed even when the planner had nothing new, with the sound permission of the latest
    // settings.
    m_queue.Flush(m_settings.SoundAllowed());
}

}  // namespace tray
