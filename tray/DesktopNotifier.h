#pragma once
// The desktop's notification server (org.freedesktop.Notifications on the session bus). The bus
// connection is made again when it was lost or never there, so that a desktop that starts after
// the tray still gets its notices.

#include <QDBusConnection>
#include <cstdint>
#include <optional>

#include "tray/NoticePlanner.h"

namespace tray {

class DesktopNotifier {
public:
    DesktopNotifier();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // The id the server gave the bubble; nullopt when no server answered.
    std::optional<std::uint32_t> Show(const NoticeText& text, std::uint32_t replacesId,
                                      bool withSound);
    void Close(std::uint32_t id);

private:
    bool Connected();

    QDBusConnection m_bus;
    int m_attempt = 0;
};

}  // namespace tray
