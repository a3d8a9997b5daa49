#include "maker/FeedbackPost.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/HttpClient.h"

namespace {

// Counts the running workers. Never destroyed: a worker abandoned at exit may still end after
// the program's static objects are gone.
struct WorkerCount {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

WorkerCount& Workers() {
    static auto* count = new WorkerCount;
    return *count;
}

void WorkerStarting() {
    const std::lock_guard lock(Workers().mutex);
    ++Workers().running;
}

void WorkerEnded() {
    WorkerCount& workers = Workers();
    const std::lock_guard lock(workers.mutex);
    --workers.running;
    workers.ended.notify_all();
}

}  // namespace

struct FeedbackPost::Outcome {
    std::atomic<bool> done{false};
    std::atomic<int> result{0};
};

// What a worker owns: its copies of the inputs and its share of the outcome.
struct FeedbackPost::Job {
    std::shared_ptr<Outcome> outcome;
    FeedbackServer server;
    std::string body;
    std::chrono::milliseconds timeout;
};

int PostFeedback(const FeedbackServer& server, const std::string& body,
                 std::chrono::milliseconds timeout) {
    const platform::HttpClient client(timeout);
    return client.PostForm(server.host, server.path, body) == platform::HttpPostResult::Sent ? 1
                                                                                             : 0;
}

FeedbackPost::FeedbackPost(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

FeedbackPost::~FeedbackPost() { Abandon(); }

void FeedbackPost::Start(const FeedbackServer& server, const std::string& body) {
    Abandon();
    m_outcome = std::make_shared<Outcome>();
    auto job = std::make_unique<Job>(Job{m_outcome, server, body, m_timeout});
    WorkerStarting();
    try {
        std::thread(RunWorker, std::move(job)).detach();
    } catch (const std::system_error&) {
        WorkerEnded();
        m_outcome->done.store(true);
    }
}

void FeedbackPost::RunWorker(std::unique_ptr<Job> job) {
    const int result = PostFeedback(job->server, job->body, job->timeout);
    job->outcome->result.store(result);
    job->outcome->done.store(true);
    // The worker's copies go before the count drops, so that a program that waited for no
    // worker to run finds none touching memory any more.
    job.reset();
    WorkerEnded();
}

bool FeedbackPost::IsDone() const { return m_outcome && m_outcome->done.load(); }

int FeedbackPost::SendResult() const { return IsDone() ? m_outcome->result.load() : 0; }

void FeedbackPost::Abandon() { m_outcome.reset(); }

bool FeedbackPost::WaitForWorkers(std::chrono::milliseconds limit) {
    WorkerCount& workers = Workers();
    std::unique_lock lock(workers.mutex);
    return workers.ended.wait_for(lock, limit, [&workers] { return workers.running == 0; });
}

FeedbackSendWatch::Step FeedbackSendWatch::OnTick() {
    ++m_ticks;
    // A post that has finished is reported as it went even on the last tick: calling a post
    // that went out a failure would invite the user to send it twice.
    if (m_post.IsDone()) return m_post.SendResult() == 1 ? Step::CloseSent : Step::CloseFailed;
    if (m_ticks >= kMaxTicks) {
        m_post.Abandon();
        return Step::CloseFailed;
    }
    return Step::KeepWaiting;
}
