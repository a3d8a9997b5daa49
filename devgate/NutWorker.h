#pragma once
// The one thread of a process that talks to upsd. It polls the UPS once per period with GET
// requests, keeps the newest device state and the few before it, and carries out the writes and
// commands handed to it. Callers on the window's thread only take what it keeps, under a short
// lock; they never wait on the network. Every backend of the process naming the same UPS shares
// one worker, so a generator made later answers at once with what the worker already knows.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devgate/DeviceState.h"
#include "devgate/MonotonicClock.h"
#include "devgate/NutLink.h"
#include "devgate/NutSettings.h"

namespace devgate {

class NutWorker {
public:
    // The running worker for these settings, started on first use and stopped with its last user.
    static std::shared_ptr<NutWorker> Shared(const NutSettings& settings);

    explicit NutWorker(NutSettings settings,
                       const MonotonicClock& clock = MonotonicClock::Steady());
    ~NutWorker();
    NutWorker(const NutWorker&) = delete;
    NutWorker& operator=(const NutWorker&) = delete;

    // Copies the newest state into newest when it is newer than *seen, and the states that came
    // between (oldest first) into passed; *seen becomes the newest revision. Until the first poll
    // ends the state is not known (DeviceState::known false).
    void Collect(unsigned* seen, std::vector<DeviceState>* passed, DeviceState* newest) const;
    // Queued for the worker; a write the UPS refuses changes nothing. The caller learns nothing
    // of the outcome: a refusal is logged on standard error, the one trace of it.
    void SetVariable(const std::string& name, const std::string& value);
    void RunCommand(const std::string& command);
    // Waits at most `limit` until every request queued so far was sent to upsd, or given up
    // because upsd could not be reached; false when the time ran out.
    bool WaitForRequests(std::chrono::milliseconds limit);

private:
    struct Request {
        std::string variable;  // empty for a command
        std::string value;     // the value, or the command
    };
    // What a self-test started by a command has shown so far; it ends at the next finished
    // result, even one worded as the last test's, or when the CAL flag it raised clears.
    struct TestWatch {
        std::string resultAtStart;
        bool sawRunning = false;
        bool sawCalibrating = false;
    };

    void Run();
    void PollOnce();
    bool Connect();
    LinkState ReadVariables(Variables* variables);
    void CarryOut(const Request& request);
    void DealtWith(const std::deque<Request>& requests);
    // Logs a refusal, or keeps the tracking id to ask about at the next polls.
    void Follow(NutReply reply, const std::string& request, const std::string& tracking);
    void AskTracked();
    void LogRefused(const std::string& request, const char* reason) const;
    void LogInOnce();
    std::string ChooseCommand(const std::string& command) const;
    void FollowSelfTest(Variables& variables);
    void Publish(LinkState link, Variables variables);

    const NutSettings m_settings;
    const MonotonicClock& m_clock;

    // Owned by the worker thread.
    NutLink m_link;
    std::string m_ups;
    std::set<std::string> m_commands;
    Variables m_ranges;  // limits the driver reports as ranges, read once per connection
    bool m_loggedIn = false;
    std::optional<MonotonicClock::TimePoint> m_lastAttempt;
    std::optional<TestWatch> m_test;
    struct Tracked {
        std::string id;
        std::string request;  // as upsd was asked, for the log
    };
    std::vector<Tracked> m_tracked;
    Variables m_lastVariables;

    // Shared with the callers.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::deque<Request> m_requests;
    // Requests ever queued, and of those the ones dealt with: the first ones, in order.
    std::uint64_t m_queued = 0;
    std::uint64_t m_dealtWith = 0;
    std::condition_variable m_dealt;
    std::deque<DeviceState> m_history;  // newest last; never empty

    std::thread m_thread;
};

}  // namespace devgate
