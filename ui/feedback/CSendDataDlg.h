#pragma once
// Shown while the feedback is posted. The post runs on a worker of its own; the dialog only looks
// at it on the ticks of its timer, so the window goes on painting however slow the server is.
// Closes with 1 when the post went out and 2 when it failed or took too long.

#include <QTimer>
#include <chrono>
#include <string>

#include "maker/FeedbackPost.h"
#include "maker/FeedbackServer.h"
#include "ui/base/TemplateDialog.h"

class QProgressBar;

class CSendDataDlg : public TemplateDialog {
    Q_OBJECT
public:
    // The post starts when the dialog opens; tickInterval is the wait between two looks at it.
    CSendDataDlg(FeedbackServer server, std::string body, std::chrono::milliseconds tickInterval,
                 std::chrono::milliseconds postTimeout, QWidget* parent = nullptr);

    int Ticks() const { return m_watch.Ticks(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTick();

    FeedbackServer m_server;
    std::string m_body;
    std::chrono::milliseconds m_tickInterval;
    FeedbackPost m_post;
    FeedbackSendWatch m_watch{m_post};
    QTimer m_timer;
    QProgressBar* m_progress = nullptr;
    bool m_started = false;
};
