#pragma once
// The feedback post on a worker thread of its own, so that the window keeps painting while a
// slow or silent server is tried. The worker owns copies of everything it uses and reports only
// into a result block it shares with nobody but its own post: a post that was abandoned, or whose
// FeedbackPost is gone, runs out on its own and touches nothing of its caller or of a later post.

#include <chrono>
#include <memory>
#include <string>

#include "maker/FeedbackServer.h"

// Connect, send and answer together may take this long before the post counts as failed.
inline constexpr std::chrono::milliseconds kFeedbackPostTimeout{60000};

// One post of body to server; 1 when it went out (whatever the server answered), else 0.
int PostFeedback(const FeedbackServer& server, const std::string& body,
                 std::chrono::milliseconds timeout = kFeedbackPostTimeout);

class FeedbackPost {
public:
    explicit FeedbackPost(std::chrono::milliseconds timeout = kFeedbackPostTimeout);
    ~FeedbackPost();  // abandons a post still running; never waits for it
    FeedbackPost(const FeedbackPost&) = delete;
    FeedbackPost& operator=(const FeedbackPost&) = delete;

    // Starts posting copies of server and body on a new worker, abandoning any post still
    // running. When no worker can be started the post is done at once with result 0.
    void Start(const FeedbackServer& server, const std::string& body);
    // A post was started, not abandoned, and its worker has finished.
    bool IsDone() const;
    // 1 when the finished post went out; 0 before, after failure and after Abandon.
    int SendResult() const;
    // Lets the running worker go: its result is dropped and nothing waits for it.
    void Abandon();

    // Waits until no worker (abandoned ones included) runs or limit passes; true when none runs.
    // For the end of the program, so that no post is cut off in the middle of a library call at
    // exit.
    static bool WaitForWorkers(std::chrono::milliseconds limit);

private:
    struct Outcome;
    struct Job;
    static void RunWorker(std::unique_ptr<Job> job);

    std::chrono::milliseconds m_timeout;
    std::shared_ptr<Outcome> m_outcome;  // shared with the current worker only
};

// The sending dialog's 2-second watch over its post.
class FeedbackSendWatch {
public:
    enum class Step { KeepWaiting, CloseSent, CloseFailed };  // close codes 1 and 2

    static constexpr std::chrono::milliseconds kTickInterval{2000};
    static constexpr int kMaxTicks = 7;

    explicit FeedbackSendWatch(FeedbackPost& post) : m_post(post) {}

    // The dialog's timer fired. A finished post closes the dialog with its result; one still
    // running on the seventh tick (about 14 s) is abandoned and counts as failed.
    Step OnTick();
    int Ticks() const { return m_ticks; }

private:
    FeedbackPost& m_post;
    int m_ticks = 0;
};
