#pragma once
// Changes a user asked for, written to one settings store on a thread of the writer's own, in the
// order they were asked. Another program holding the store then never stops the window: each
// change waits for the store as long as the store lets a change wait, and only then counts as
// not made.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RegistryStore.h"

class StoreWriter {
public:
    struct Change {
        std::string key;
        std::string name;
        platform::RegValue value;
    };
    // Runs on the writer's thread: true when every change of the batch was made.
    using Done = std::function<void(bool written)>;

    explicit StoreWriter(platform::RegHive hive);
    // Drops the batches still queued and waits only for the try under way.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Queues the changes as one transaction, all made or none, on the store file the hive names
    // now; done may be empty.
    void Write(std::vector<Change> changes, Done done);
    // True once every batch queued so far was made or given up, false when time ran out first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

private:
    struct Batch {
        std::string path;
        std::vector<Change> changes;
        Done done;
        std::chrono::steady_clock::time_point giveUpAt;
    };

    void Run();
    bool WriteBatch(const Batch& batch);

    platform::RegHive m_hive;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;  // last: starts once everything it uses is there
};
