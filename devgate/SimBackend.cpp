#include "devgate/SimBackend.h"

#include <time.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "devgate/NutValue.h"
#include "devgate/PollLook.h"

namespace devgate {

namespace {

constexpr const char* kTestResult = "ups.test.result";

struct BeeperCommand {
    const char* command;
    const char* status;
};
constexpr BeeperCommand kBeeperCommands[] = {
    {"beeper.mute", "muted"}, {"beeper.enable", "enabled"}, {"beeper.disable", "disabled"}};

// Compared with the file's modification time, so it is the file system's clock: the real time,
// whatever clock the rest of the program is given.
std::int64_t NowSecond() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

bool IsSelfTestCommand(const std::string& command) {
    return command == "test.battery.start.quick" || command == "test.battery.start";
}

std::int64_t Milliseconds(MonotonicClock::TimePoint time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

const std::string* Find(const Variables& variables, std::string_view name) {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : &it->second;
}

LinkState LinkOf(const Variables& variables) {
    if (const std::string* link = Find(variables, kSimLinkVariable)) {
        if (EqualsIgnoringCase(*link, "unplugged")) return LinkState::Absent;
        if (EqualsIgnoringCase(*link, "unreachable")) return LinkState::Unreachable;
    }
    return LinkState::Linked;
}

// Like a real UPS, it runs one test at a time, and will not test a battery that it is running on
// or does not have.
bool CanStartSelfTest(const Variables& variables) {
    const std::string* status = Find(variables, "ups.status");
    return !Find(variables, kSimSelfTestStartedVariable) && !(status && HasFlag(*status, "OB")) &&
           Find(variables, "battery.charge");
}

// A test whose UPS went away before it was due has no result of its own.
const char* SelfTestOutcome(const Variables& variables) {
    if (LinkOf(variables) != LinkState::Linked) return "Aborted";
    const std::string* outcome = Find(variables, kSimSelfTestVariable);
    return outcome && EqualsIgnoringCase(*outcome, "failed") ? "Done and error" : "Done and passed";
}

}  // namespace

SimBackend::SimBackend(SimConfig config)
    : m_config(std::move(config)), m_store(m_config.path), m_builtIn(BuiltInUps()) {}

const DeviceState& SimBackend::Refresh() {
    FollowFile();
    FinishDueSelfTest();
    return m_state;
}

ErrCode SimBackend::SetVariable(const std::string& name, const std::string& value) {
    if (!Refresh().IsLinked()) return RESULT_NO_DEVICE;
    return Change([&](DeviceFile& file) {
        file.Set(name, value);
        return RESULT_OK;
    });
}

ErrCode SimBackend::RunCommand(const std::string& command) {
    if (!Refresh().IsLinked()) return RESULT_NO_DEVICE;
    for (const auto& beeper : kBeeperCommands) {
        if (command == beeper.command) return SetVariable("ups.beeper.status", beeper.status);
    }
    if (!IsSelfTestCommand(command)) return RESULT_NOT_SUPPORTED;

    // Judged on the file as it is under the lock, so that two processes never both start one.
    const std::string start = std::to_string(Milliseconds(m_config.clock->Now()));
    return Change([&](DeviceFile& file) {
        if (!CanStartSelfTest(file.Values())) return RESULT_FAILED;
        file.Set(kTestResult, "In progress");
        file.Set(kSimSelfTestStartedVariable, start);
        return RESULT_OK;
    });
}

void SimBackend::FollowFile() {
    const std::uint64_t look = CurrentPollLook();
    if (look != 0 && look == m_lookSeen) return;
    m_lookSeen = look;
    FileSignature signature;
    const FileStatus probe = m_store.Probe(&signature);
    if (probe == FileStatus::Ok && m_signature == signature && m_signatureSettled) return;
    // Still no file: the state already is the built-in UPS or no UPS, and writes keep it so.
    if (probe == FileStatus::Missing && m_lastProbe == FileStatus::Missing) return;
    m_lastProbe = probe;

    const std::int64_t readSecond = NowSecond();
    DeviceFile file;
    const FileStatus status = probe == FileStatus::Ok ? m_store.Load(&file, &signature) : probe;
    m_usingBuiltIn = status == FileStatus::Missing && !m_config.pathGiven;
    m_signature.reset();
    switch (status) {
        case FileStatus::Ok:
            Remember(signature, readSecond);
            Adopt(file);
            break;
        case FileStatus::Missing:
            if (m_usingBuiltIn) {
                Adopt(m_builtIn);
            } else {
                Adopt(LinkState::Absent, {});
            }
            break;
        case FileStatus::Unreadable:
            Adopt(LinkState::Unreachable, {});
            break;
    }
}

void SimBackend::FinishDueSelfTest() {
    const std::string* found = m_state.Find(kSimSelfTestStartedVariable);
    if (!found || !IsDue(*found)) return;
    const std::string start = *found;
    // Whatever happens to the write, the next call looks again: a reader that cannot write the
    // file leaves the test to one that can.
    Change([&](DeviceFile& file) {
        const Variables variables = file.Values();
        const std::string* current = Find(variables, kSimSelfTestStartedVariable);
        // Another process ended this test since the file was read; it may even have started
        // the next one.
        if (!current || *current != start) return RESULT_OK;
        file.Set(kTestResult, SelfTestOutcome(variables));
        file.Unset(kSimSelfTestStartedVariable);
        return RESULT_OK;
    });
}

bool SimBackend::IsDue(const std::string& selfTestStart) const {
    const auto start = ParseNumber(selfTestStart);
    const std::int64_t now = Milliseconds(m_config.clock->Now());
    // A start that lies ahead is from before the system last started (the monotonic clock
    // starts again at boot), and one that cannot be read would never be due: both end now.
    if (!start || *start > static_cast<double>(now)) return true;
    return static_cast<double>(now) - *start >=
           static_cast<double>(m_config.selfTestDuration.count());
}

ErrCode SimBackend::Change(const std::function<ErrCode(DeviceFile&)>& change) {
    ErrCode verdict = RESULT_OK;
    const auto apply = [&](DeviceFile& file) { verdict = change(file); };
    if (m_usingBuiltIn && !m_config.shared) {
        apply(m_builtIn);
        Adopt(m_builtIn);
        return verdict;
    }
    const std::int64_t writeSecond = NowSecond();
    DeviceFile file;
    FileSignature signature;
    std::string error;
    const DeviceFile* whenMissing = m_usingBuiltIn ? &m_builtIn : nullptr;
    const FileStatus status = m_store.Update(whenMissing, apply, &file, &signature, &error);
    if (status != FileStatus::Ok) {
        return status == FileStatus::Missing ? RESULT_NO_DEVICE : RESULT_FAILED;
    }
    // A refused change still brings the file as it is now.
    Remember(signature, writeSecond);
    Adopt(file);
    return verdict;
}

void SimBackend::Remember(const FileSignature& signature, std::int64_t readSecond) {
    m_signature = signature;
    m_signatureSettled = signature.modified / 1000000000 < readSecond;
}

void SimBackend::Adopt(const DeviceFile& file) {
    Variables variables = file.Values();
    const LinkState link = LinkOf(variables);
    Adopt(link, std::move(variables));
}

void SimBackend::Adopt(LinkState link, Variables variables) {
    if (link == m_state.link && variables == m_state.variables) return;
    m_state.link = link;
    m_state.variables = std::move(variables);
    ++m_state.revision;
}

}  // namespace devgate
