#include "ui/framework/SettingsWriter.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "platform/RegistryStore.h"

namespace {

constexpr std::chrono::milliseconds kAnswerMargin{2000};

}  // namespace

SettingsWriter::SettingsWriter() = default;

SettingsWriter::~SettingsWriter() = default;

void SettingsWriter::Write(platform::RegHive hive, std::vector<StoreWriter::Change> changes,
                           const QObject* context, std::function<void(bool written)> done) {
    ++m_pending;
    StoreWriter& writer = hive == platform::RegHive::LocalMachine ? m_machine : m_user;
    // The answer is posted to this object, which lives on the window's thread; the writers stop
    // before it goes, and a posted answer goes with it.
    writer.Write(std::move(changes),
                 [this, context = QPointer<QObject>(const_cast<QObject*>(context)),
                  done = std::move(done)](bool written) {
                     QMetaObject::invokeMethod(
                         this,
                         [this, context, done, written] {
                             if (context && done) done(written);
                             Answered(written);
                         },
                         Qt::QueuedConnection);
                 });
}

void SettingsWriter::Answered(bool written) {
    --m_pending;
    if (!written) ++m_notMade;
    if (m_pending == 0 && m_waiting) m_waiting->quit();
}

bool SettingsWriter::WaitForAnswers(std::chrono::milliseconds timeout) {
    if (m_pending == 0) return true;
    const int notMadeBefore = m_notMade;
    QEventLoop loop;
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    QEventLoop* outer = m_waiting;
    m_waiting = &loop;
    {
        // The writers cannot commit while this thread holds a read lock.
        platform::RegistryReadPause noHeldReads;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_waiting = outer;
    // A wait further out learns of the answers when this one returns.
    if (m_pending == 0 && outer) outer->quit();
    return m_pending == 0 && m_notMade == notMadeBefore;
}

std::chrono::milliseconds SettingsWriter::LongestAnswer() {
    return platform::RegistryStore::LockWaitLimit() + kAnswerMargin;
}
