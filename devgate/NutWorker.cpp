#include "devgate/NutWorker.h"

#include <pthread.h>

#include <cstdio>
#include <map>
#include <string_view>

#include "devgate/NutMapping.h"
#include "devgate/NutValue.h"

namespace devgate {

namespace {

// Enough for the changes of several polls between two looks from the window's thread.
constexpr std::size_t kHistory = 16;
// upsd answers a loopback or LAN request in far less; a host that does not answer in this
// time is taken as unreachable and tried again a period later.
constexpr int kTimeoutSeconds = 2;
constexpr const char* kTestResult = "ups.test.result";
constexpr const char* kStatus = "ups.status";

// Variables whose limits a driver may report as a range instead of as variables of their own
// (NAME.min, NAME.max).
constexpr const char* kRangedVariables[] = {"input.transfer.low", "input.transfer.high"};

std::string Key(const NutSettings& settings) {
    return settings.target.Text() + "\n" + settings.credentialsPath + "\n" +
           std::to_string(settings.period.count());
}

}  // namespace

std::shared_ptr<NutWorker> NutWorker::Shared(const NutSettings& settings) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<NutWorker>> workers;
    const std::lock_guard lock(mutex);
    auto& slot = workers[Key(settings)];
    auto worker = slot.lock();
    if (!worker) {
        worker = std::make_shared<NutWorker>(settings);
        slot = worker;
    }
    return worker;
}

NutWorker::NutWorker(NutSettings settings, const MonotonicClock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {
    DeviceState unknown;
    unknown.known = false;
    m_history.push_back(std::move(unknown));
    m_thread = std::thread([this] {
        // Named, so that its share of the work shows apart from the window's in top, ps and
        // /proc (at most 15 characters).
        pthread_setname_np(pthread_self(), "devgate-nut");
        Run();
    });
}

NutWorker::~NutWorker() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void NutWorker::Collect(unsigned* seen, std::vector<DeviceState>* passed,
                        DeviceState* newest) const {
    const std::lock_guard lock(m_mutex);
    const DeviceState& last = m_history.back();
    if (last.revision == *seen) return;
    for (const auto& state : m_history) {
        if (&state != &last && state.revision > *seen) passed->push_back(state);
    }
    *newest = last;
    *seen = last.revision;
}

void NutWorker::SetVariable(const std::string& name, const std::string& value) {
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back({name, value});
        ++m_queued;
    }
    m_wake.notify_all();
}

void NutWorker::RunCommand(const std::string& command) {
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back({std::string(), command});
        ++m_queued;
    }
    m_wake.notify_all();
}

bool NutWorker::WaitForRequests(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t queued = m_queued;
    return m_dealt.wait_for(lock, limit, [&] { return m_dealtWith >= queued; });
}

void NutWorker::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        PollOnce();
        lock.lock();
        m_wake.wait_for(lock, m_settings.period, [&] { return m_stop || !m_requests.empty(); });
    }
}

void NutWorker::PollOnce() {
    std::deque<Request> requests;
    {
        const std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
    }
    if (!m_link.Connected()) {
        // One attempt per period, however many writes wait: a UPS that is not there does not
        // take them, and a host that is down is not hammered.
        const auto now = m_clock.Now();
        // Requests left now are dropped: the caller heard they succeed, and is told no more.
        if (m_lastAttempt && now - *m_lastAttempt < m_settings.period) {
            DealtWith(requests);
            return;
        }
        m_lastAttempt = now;
        if (!Connect()) {
            Publish(LinkState::Unreachable, {});
            DealtWith(requests);
            return;
        }
    }
    for (const auto& request : requests) CarryOut(request);
    DealtWith(requests);
    AskTracked();
    Variables variables;
    const LinkState link = ReadVariables(&variables);
    Publish(link, std::move(variables));
}

bool NutWorker::Connect() {
    if (m_link.Connect(m_settings.target, kTimeoutSeconds) != NutReply::Ok) return false;
    m_ups = m_settings.target.ups;
    if (m_ups.empty()) {
        std::vector<std::string> names;
        if (m_link.ListUps(&names) == NutReply::Ok && !names.empty()) m_ups = names.front();
    }
    m_loggedIn = false;
    m_commands.clear();
    m_ranges.clear();
    m_tracked.clear();
    if (m_ups.empty()) return true;  // upsd serves no UPS yet: read as absent
    // An upsd without tracking takes writes all the same; only their outcome stays unknown.
    m_link.EnableTracking();
    m_link.CommandNames(m_ups, &m_commands);
    for (const char* variable : kRangedVariables) {
        double low = 0, high = 0;
        if (m_link.Range(m_ups, variable, &low, &high) == NutReply::Ok) {
            m_ranges[std::string(variable) + ".min"] = FormatNumber(low);
            m_ranges[std::string(variable) + ".max"] = FormatNumber(high);
        }
    }
    return m_link.Connected();
}

LinkState NutWorker::ReadVariables(Variables* variables) {
    if (m_ups.empty()) {
        // A server that listed no UPS may list one later; ask again at the next attempt.
        m_link.Close();
        return LinkState::Absent;
    }
    for (const auto& def : NutVariables()) {
        std::string value;
        switch (m_link.Get(m_ups, def.name, &value)) {
            case NutReply::Ok:
                // upsd's word for a driver that has not yet sent its first values.
                if (def.name == std::string_view(kStatus) && value == "WAIT") {
                    return LinkState::Unreachable;
                }
                (*variables)[def.name] = value;
                break;
            case NutReply::NotSupported:
            case NutReply::Refused:
                break;
            case NutReply::UpsGone:
                return LinkState::Absent;
            case NutReply::Stale:
            case NutReply::LinkBroken:
                return LinkState::Unreachable;
        }
    }
    for (const auto& [name, value] : m_ranges) variables->emplace(name, value);
    FollowSelfTest(*variables);
    return LinkState::Linked;
}

void NutWorker::LogInOnce() {
    if (m_loggedIn || m_settings.credentialsPath.empty()) return;
    NutCredentials credentials;
    if (LoadNutCredentials(m_settings, &credentials) != CredentialsStatus::Ok) {
        return;
    }
    m_loggedIn = m_link.Login(credentials) == NutReply::Ok;
}

std::string NutWorker::ChooseCommand(const std::string& command) const {
    // The mapping names the command it prefers; a UPS that lacks it may offer another that
    // does the same (test.battery.start for the quick test, beeper.mute for disable).
    if (m_commands.empty() || m_commands.count(command)) return command;
    if (const CommandMapping* mapping = FindCommand(command)) {
        for (const char* other : CommandsFor(mapping->key, mapping->value)) {
            if (m_commands.count(other)) return other;
        }
    }
    return command;
}

void NutWorker::CarryOut(const Request& request) {
    if (m_ups.empty()) return;
    LogInOnce();
    std::string tracking;
    if (!request.variable.empty()) {
        const NutReply reply = m_link.Set(m_ups, request.variable, request.value, &tracking);
        Follow(reply, "SET VAR " + request.variable + " " + request.value, tracking);
        return;
    }
    const std::string command = ChooseCommand(request.value);
    const NutReply reply = m_link.Command(m_ups, command, &tracking);
    Follow(reply, "INSTCMD " + command, tracking);
    if (reply != NutReply::Ok) return;
    const CommandMapping* mapping = FindCommand(command);
    if (mapping && mapping->key == SelfTestTrigger) {
        const auto it = m_lastVariables.find(kTestResult);
        m_test = TestWatch{it == m_lastVariables.end() ? std::string() : it->second};
    }
}

void NutWorker::DealtWith(const std::deque<Request>& requests) {
    {
        const std::lock_guard lock(m_mutex);
        m_dealtWith += requests.size();
    }
    m_dealt.notify_all();
}

void NutWorker::Follow(NutReply reply, const std::string& request, const std::string& tracking) {
    switch (reply) {
        case NutReply::Ok:
            if (!tracking.empty()) m_tracked.push_back({tracking, request});
            break;
        case NutReply::NotSupported:
            LogRefused(request, "not supported");
            break;
        case NutReply::Refused:
            LogRefused(request, "refused by upsd");
            break;
        case NutReply::UpsGone:
        case NutReply::Stale:
        case NutReply::LinkBroken:
            // Not a refusal: the UPS was not there to ask, as the next poll shows.
            break;
    }
}

// Asked at every poll until the driver has answered; upsd forgets an id after a while, which
// ends the asking too.
void NutWorker::AskTracked() {
    std::erase_if(m_tracked, [&](const Tracked& tracked) {
        NutOutcome outcome = NutOutcome::Pending;
        if (m_link.Outcome(tracked.id, &outcome) != NutReply::Ok) return false;
        if (outcome == NutOutcome::Refused) LogRefused(tracked.request, "refused by the UPS");
        return outcome != NutOutcome::Pending;
    });
}

void NutWorker::LogRefused(const std::string& request, const char* reason) const {
    std::fprintf(stderr, "Devgate: %s on %s: %s\n", request.c_str(),
                 m_settings.target.Text().c_str(), reason);
    std::fflush(stderr);
}

void NutWorker::FollowSelfTest(Variables& variables) {
    if (!m_test) return;
    const auto result = variables.find(kTestResult);
    const auto status = variables.find(kStatus);
    const bool calibrating = status != variables.end() && HasFlag(status->second, "CAL");
    const TestOutcome outcome =
        result == variables.end() ? TestOutcome::None : ClassifyTestResult(result->second);
    m_test->sawRunning |= outcome == TestOutcome::Running;
    const bool calibrationEnded = m_test->sawCalibrating && !calibrating;
    m_test->sawCalibrating |= calibrating;
    const bool finished = outcome == TestOutcome::Passed || outcome == TestOutcome::Failed;
    const bool newResult = finished && (result->second != m_test->resultAtStart ||
                                        m_test->sawRunning || calibrationEnded);
    if (newResult || calibrationEnded) {
        m_test.reset();
        return;
    }
    // Shown as running until it ends, so that its end is a change even in the same words.
    variables[kTestResult] = "In progress";
}

void NutWorker::Publish(LinkState link, Variables variables) {
    if (link != LinkState::Linked) {
        m_test.reset();
        variables.clear();
    }
    m_lastVariables = variables;
    const std::lock_guard lock(m_mutex);
    const DeviceState& last = m_history.back();
    if (last.known && last.link == link && last.variables == variables) return;
    DeviceState next{link, std::move(variables), last.revision + 1};
    m_history.push_back(std::move(next));
    if (m_history.size() > kHistory) m_history.pop_front();
}

}  // namespace devgate
