#include "ui/framework/CMainFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/framework/CVelunderView.h"
#include "ui/framework/ServiceHelpers.h"
#include "ui/framework/SettingsWriter.h"

CMainFrame::CMainFrame(UsageRecorder& usage, SettingsWriter& writer)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_writer(writer),
      m_poll(*this),
      m_pages(*this, usage, writer) {
    // Texts and pictures come from the library from the first page on.
    LoadResourceLibrary();
    m_poll.Start();

    setWindowTitle(LoadProgramText(IDS_PROG_TITLE));
    setFixedSize(kClientWidth, kClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the outer window size, not the client size set above: on a 1920 x 1080 screen
        // the corner lands at 560, 270 from the screen's own origin.
        move(area.left() + (area.width() - kWindowWidth) / 2,
             area.top() + (area.height() - kWindowHeight) / 2);
    }

    // F1 asks the page in front for its help, whichever control has the focus.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        // No page is active until SetActiveView is called, so the pointer can still be null here.
        if (m_activeView) m_activeView->ShowPageHelp();
    });

    // Qt's default coarse timer may stray by five percent of the interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kPollPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kPollTimerId); });
    m_timer.start();
}

CMainFrame::~CMainFrame() { m_timer.stop(); }

void CMainFrame::SetActiveView(CVelunderView* view) {
    // Stored before the call, so GetActiveView already returns the new page while it activates.
    m_activeView = view;
    if (view) view->OnActivateView();
}

void CMainFrame::RecalcLayout() {
    if (m_activeView) m_activeView->setGeometry(rect());
}

bool CMainFrame::IsDevicePresent() { return m_poll.Generator().IsDevicePresent(); }

void CMainFrame::OnTimer(int timerId) {
    // Each page the poll updates asks about the UPS and the service: one look at each serves the
    // whole poll.
    CPollLook upsLook;
    OneServiceLookPerPoll serviceLook;
    if (m_poll.OnTimer(timerId)) update();
    if (timerId == kPollTimerId) m_stateFile.Write(m_pages.CurrentPage(), m_activeView);
}

void CMainFrame::PostQuit(int exitCode) { emit QuitRequested(exitCode); }

void CMainFrame::ReactToEvents(CEvents& events) { m_pages.ReactToEvents(events); }

UpsPage* CMainFrame::PageInSlot(int slot) { return m_pages.PolledPage(slot); }

void CMainFrame::CatchUp(CVelunderView& page) {
    if (!m_poll.HasPolled()) return;
    page.CatchUp(m_poll.Snapshot(), m_poll.Generator(), m_poll.StatusWord());
}

// The program's end waits for these changes as for the pages' own.
void CMainFrame::WriteSettings(std::vector<StoreWriter::Change> changes, StoreWriter::Done done) {
    m_writer.Write(platform::RegHive::LocalMachine, std::move(changes), this, std::move(done));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Any result but 1 keeps the window open and the program running.
    if (m_pages.ChangeCheck() != 1) {
        event->ignore();
        return;
    }
    event->accept();
    emit QuitRequested(0);
}
