/*
 * Starts the post and a timer when the dialog is first shown, then lets m_watch judge the post on
 * each tick. The tick result either arms the timer for another wait or closes the dialog with the
 * code its caller reads.
 */
#include "ui/feedback/CSendDataDlg.h"

#include <QProgressBar>

#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"

CSendDataDlg::CSendDataDlg(FeedbackServer server, std::string body,
                           std::chrono::milliseconds tickInterval,
                           std::chrono::milliseconds postTimeout, QWidget* parent)
    : TemplateDialog(IDD_FEEDBACK_SENDING, parent),
      m_server(std::move(server)),
      m_body(std::move(body)),
      m_tickInterval(tickInterval),
      m_post(postTimeout) {
    // Single shot: only KeepWaiting arms the timer again, so no tick follows done().
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSendDataDlg::OnTick);
    m_progress = FirstOfType<QProgressBar>();
    if (m_progress) m_progress->setRange(0, FeedbackSendWatch::kMaxTicks);
}

void CSendDataDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    // A window can get more than one show event; the flag keeps the feedback from being posted
    // twice.
    if (m_started) return;
    m_started = true;
    m_post.Start(m_server, m_body);
    m_timer.start(m_tickInterval);
}

void CSendDataDlg::OnTick() {
    m_timer.stop();
    const FeedbackSendWatch::Step step = m_watch.OnTick();
    if (m_progress) m_progress->setValue(m_watch.Ticks());
    switch (step) {
        case FeedbackSendWatch::Step::KeepWaiting:
            m_timer.start(m_tickInterval);
            break;
        case FeedbackSendWatch::Step::CloseSent:
            done(IDOK);
            break;
        case FeedbackSendWatch::Step::CloseFailed:
            done(IDCANCEL);
            break;
    }
}
