#pragma once
// The settings pages' changes on their way to the stores: one StoreWriter per store, each answer
// brought back to the window's thread, and a count of the changes not answered yet, so that a
// page switch and the program's end can wait for them while the window goes on ticking and
// painting.

#include <QObject>
#include <chrono>
#include <functional>
#include <vector>

#include "core/StoreWriter.h"

class QEventLoop;

class SettingsWriter : public QObject {
    Q_OBJECT
public:
    SettingsWriter();
    ~SettingsWriter() override;  // drops the changes still queued

    // Queues the changes as one transaction on the hive's store. done runs on the window's
    // thread with the answer, unless context has gone by then.
    void Write(platform::RegHive hive, std::vector<StoreWriter::Change> changes,
               const QObject* context, std::function<void(bool written)> done);
    bool Pending() const { return m_pending > 0; }
    // Runs the window's events, without the user's input, until every change queued so far was
    // answered or the timeout passed. True when all were answered and every answer that came
    // meanwhile was "made".
    bool WaitForAnswers(std::chrono::milliseconds timeout);
    // The longest a change can take: the store's wait for its holder, and a moment for the
    // answer to come back.
    static std::chrono::milliseconds LongestAnswer();

private:
    void Answered(bool written);

    StoreWriter m_machine{platform::RegHive::LocalMachine};
    StoreWriter m_user{platform::RegHive::CurrentUser};
    int m_pending = 0;
    int m_notMade = 0;  // answers "not made" so far
    QEventLoop* m_waiting = nullptr;
};
