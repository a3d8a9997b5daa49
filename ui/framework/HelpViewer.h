#pragma once
// The help viewer: shows one topic of a compiled help file, addressed as "<file>::/<topic>" with
// the file in the program's path form ("C:\...\QEL OVRA.chm" or a native path). Tests install a
// viewer that records the requests.

#include <QPointer>
#include <string>

#include "platform/Replaceable.h"
#include "ui/framework/CHelpWindow.h"

class HelpViewer : public platform::Replaceable<HelpViewer> {
public:
    virtual ~HelpViewer() = default;
    // Non-zero when the topic is shown.
    virtual int DisplayTopic(const std::string& fileAndTopic) = 0;

    // The viewer in use: the help window unless a test installed another.
    static HelpViewer& Get();
};

// Shows the topic in the program's one help window, opened on first use.
class WindowHelpViewer : public HelpViewer {
public:
    WindowHelpViewer();
    ~WindowHelpViewer() override;
    int DisplayTopic(const std::string& fileAndTopic) override;
    CHelpWindow* Window() const { return m_window; }

private:
    QPointer<CHelpWindow> m_window;  // closed by the user: deleted, and made anew when asked
};
