#include "devgate/SimBackend.h"

#include <time.h>

#include <utility>

#include "devgate/NutValue.h"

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
    return Change([&](DeviceFile& file) { file.Set(name, value); });
}

ErrCode SimBackend::RunCommand(const std::string& command) {
    if (!Refresh().IsLinked()) return RESULT_NO_DEVICE;
    for (const auto& beeper : kBeeperCommands) {
        if (command == beeper.command) return SetVariable("ups.beeper.status", beeper.status);
    }
    if (!IsSelfTestCommand(command)) return RESULT_NOT_SUPPORTED;

    // Like a real UPS, it will not test a battery that it is running on or does not have.
    const std::string* status = m_state.Find("ups.status");
    if (m_selfTestEnds || (status && HasFlag(*status, "OB")) || !m_state.Find("battery.charge")) {
        return RESULT_FAILED;
    }
    const ErrCode result = SetVariable(kTestResult, "In progress");
    if (result == RESULT_OK) {
        m_selfTestEnds = m_config.clock->Now() + m_config.selfTestDuration;
    }
    return result;
}

void SimBackend::FollowFile() {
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
    if (!m_selfTestEnds || m_config.clock->Now() < *m_selfTestEnds) return;
    m_selfTestEnds.reset();
    // A test whose UPS went away in the meantime has no result.
    if (!m_state.IsLinked()) return;
    const std::string* outcome = m_state.Find(kSimSelfTestVariable);
    const bool failed = outcome && EqualsIgnoringCase(*outcome, "failed");
    Change([&](DeviceFile& file) {
        file.Set(kTestResult, failed ? "Done and error" : "Done and passed");
    });
}

ErrCode SimBackend::Change(const std::function<void(DeviceFile&)>& change) {
    if (m_usingBuiltIn) {
        change(m_builtIn);
        Adopt(m_builtIn);
        return RESULT_OK;
    }
    const std::int64_t writeSecond = NowSecond();
    DeviceFile file;
    FileSignature signature;
    std::string error;
    const FileStatus status = m_store.Update(nullptr, change, &file, &signature, &error);
    if (status != FileStatus::Ok) {
        return status == FileStatus::Missing ? RESULT_NO_DEVICE : RESULT_FAILED;
    }
    Remember(signature, writeSecond);
    Adopt(file);
    return RESULT_OK;
}

void SimBackend::Remember(const FileSignature& signature, std::int64_t readSecond) {
    m_signature = signature;
    m_signatureSettled = signature.modified / 1000000000 < readSecond;
}

void SimBackend::Adopt(const DeviceFile& file) {
    Variables variables = file.Values();
    LinkState link = LinkState::Linked;
    if (const auto it = variables.find(kSimLinkVariable); it != variables.end()) {
        if (EqualsIgnoringCase(it->second, "unplugged")) link = LinkState::Absent;
        if (EqualsIgnoringCase(it->second, "unreachable")) link = LinkState::Unreachable;
    }
    Adopt(link, std::move(variables));
}

void SimBackend::Adopt(LinkState link, Variables variables) {
    if (link == m_state.link && variables == m_state.variables) return;
    m_state.link = link;
    m_state.variables = std::move(variables);
    ++m_state.revision;
}

}  // namespace devgate
