#include "core/StoreWriter.h"

#include <algorithm>

using platform::RegResult;
using Clock = std::chrono::steady_clock;

namespace {

// Between two tries on a held store: short against the lock's length, long against a try.
constexpr std::chrono::milliseconds kRetryPause{50};

}  // namespace

StoreWriter::StoreWriter(platform::RegHive hive) : m_hive(hive), m_thread([this] { Run(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void StoreWriter::Write(std::vector<Change> changes, Done done) {
    // The file and the time limit are taken now, on the asking thread, as a synchronous write
    // would have taken them.
    Batch batch{platform::RegistryStore::PathOf(m_hive), std::move(changes), std::move(done),
                Clock::now() + platform::RegistryStore::LockWaitLimit()};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(batch));
    }
    m_changed.notify_all();
}

bool StoreWriter::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_writing; });
}

void StoreWriter::Run() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
            m_writing = true;
        }
        const bool written = WriteBatch(batch);
        if (batch.done) batch.done(written);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writing = false;
        }
        m_changed.notify_all();
    }
}

// Tries without the store's own long wait, so that the writer can stop between two tries.
bool StoreWriter::WriteBatch(const Batch& batch) {
    platform::RegistryStore store(m_hive, batch.path);
    for (;;) {
        const RegResult result = store.Transact(
            [&](platform::RegTransaction& t) {
                return std::all_of(batch.changes.begin(), batch.changes.end(),
                                   [&](const Change& c) {
                                       return t.SetValue(c.key, c.name, c.value) == RegResult::Ok;
                                   });
            },
            platform::RegWait::Brief);
        if (result != RegResult::Busy) return result == RegResult::Ok;
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto next = std::min(Clock::now() + kRetryPause, batch.giveUpAt);
        if (m_changed.wait_until(lock, next, [this] { return m_stopping; })) return false;
        if (Clock::now() >= batch.giveUpAt) return false;
    }
}
