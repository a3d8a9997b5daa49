/*
 * Sends notices to the desktop's notification server by blocking D-Bus calls. Show and Close first
 * go through Connected(), which replaces a dead bus connection. A failed Show gives nullopt, on
 * which NoticeQueue keeps the notice for a later Flush.
 */
#include "tray/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace tray {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "Velunder";
// The package's desktop entry, by which the desktop finds our name and icon.
constexpr const char* kDesktopEntry = "velunder";
constexpr int kAnswerWithinMs = 2000;
constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;
constexpr int kServerDecidesTimeout = -1;
// Urgent notices stay until the user dismisses them.
constexpr int kNeverExpires = 0;

}  // namespace

DesktopNotifier::DesktopNotifier() : m_bus(QDBusConnection::sessionBus()) {}

DesktopNotifier::~DesktopNotifier() {
    // While m_attempt is 0, m_bus is Qt's shared session connection, which other code may use, so
    // only connections opened here are closed.
    if (m_attempt > 0) QDBusConnection::disconnectFromBus(m_bus.name());
}

bool DesktopNotifier::Connected() {
    if (m_bus.isConnected()) return true;
    if (m_attempt > 0) QDBusConnection::disconnectFromBus(m_bus.name());
    // The count gives each new connection its own name, "velunder-tray-1" first, so that
    // connectToBus cannot hand back an earlier one.
    ++m_attempt;
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("velunder-tray-%1").arg(m_attempt));
    return m_bus.isConnected();
}

std::optional<std::uint32_t> DesktopNotifier::Show(const NoticeText& text, std::uint32_t replacesId,
                                                   bool withSound) {
    if (!Connected()) return std::nullopt;
    // Urgency depends on the rule's sound, not on withSound: a muted or updated notice is still
    // critical and stays on screen.
    const bool urgent = text.sound != nullptr;
    QVariantMap hints;
    // The notification specification wants a byte here, hence the uchar constants; an int would
    // travel as another D-Bus type.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(urgent ? kUrgencyCritical : kUrgencyNormal));
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    if (withSound) hints.insert(QStringLiteral("sound-name"), QString::fromLatin1(text.sound));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
    // Order and types must match the Notify signature, which is why the id is cast and the empty
    // action list is still sent.
    call << QString::fromLatin1(kAppName) << static_cast<uint>(replacesId)
         << QString::fromStdString(text.icon) << QString::fromStdString(text.summary)
         << QString::fromStdString(text.body) << QStringList() << hints
         << (urgent ? kNeverExpires : kServerDecidesTimeout);
    const QDBusReply<uint> reply = m_bus.call(call, QDBus::Block, kAnswerWithinMs);
    // Covers an error, a timeout and a reply of the wrong type alike.
    if (!reply.isValid()) return std::nullopt;
    return reply.value();
}

void DesktopNotifier::Close(std::uint32_t id) {
    if (!Connected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, "CloseNotification");
    call << static_cast<uint>(id);
    m_bus.call(call, QDBus::Block, kAnswerWithinMs);
}

}  // namespace tray
