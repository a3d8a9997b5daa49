/*
 * Splits a request into help file and topic, turns the file into a native path and shows the topic
 * in one reused window; a step that fails ends the request with 0.
 */
#include "ui/framework/HelpViewer.h"

#include <QCoreApplication>

#include "platform/WinPath.h"
#include "ui/framework/CHelpWindow.h"

namespace {
constexpr const char* kTopicSeparator = "::/";
}  // namespace

HelpViewer& HelpViewer::Get() {
    static WindowHelpViewer window;
    return InstalledOr(window);
}

WindowHelpViewer::WindowHelpViewer() = default;

WindowHelpViewer::~WindowHelpViewer() {
    // A window still open when the program ends is gone with the application object.
    if (QCoreApplication::instance()) delete m_window;
}

int WindowHelpViewer::DisplayTopic(const std::string& fileAndTopic) {
    // The last separator counts; the topic begins after its three characters.
    const auto split = fileAndTopic.rfind(kTopicSeparator);
    if (split == std::string::npos) return 0;
    const std::string file = fileAndTopic.substr(0, split);
    const std::string topic = fileAndTopic.substr(split + 3);
    const auto native = platform::WinPath::ToNative(file);
    if (!native || topic.empty()) return 0;
    if (!m_window) {
        m_window = new CHelpWindow;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // On failure the window is neither shown nor raised here, but it is kept for the next request.
    if (!m_window->ShowTopic(QString::fromStdString(*native), QString::fromStdString(topic))) {
        return 0;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return 1;
}
