/*
 * Reads the service's state file and turns its key=value lines into a ServiceState. ReadStateFile
 * fetches the whole text or nothing, and ParseServiceState then takes it line by line, with small
 * helpers that map words to enum values and numbers to seconds. Parsing cannot fail as a whole: a
 * line that makes no sense leaves its field at the default or sets it back to it.
 */
#include "tray/ServiceState.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <sstream>

#include "platform/ServiceManager.h"
#include "platform/linux/SafePath.h"

namespace tray {

namespace {

constexpr const char* kStateFileName = "qel-ups-service.state";
// The service writes a few hundred bytes; more is not its file.
constexpr std::size_t kLongestStateFile = 64 * 1024;

// The whole text must be one number. "17x" stops before the end and an empty text is an error, so
// both give nullopt, as does a value too large for 64 bits.
std::optional<std::int64_t> Seconds(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

ProtectAction ActionOf(const std::string& text) {
    if (text == "hibernate") return ProtectAction::Hibernate;
    if (text == "power-off") return ProtectAction::PowerOff;
    return ProtectAction::None;
}

ProtectCause CauseOf(const std::string& text) {
    if (text == "minutes-on-battery") return ProtectCause::MinutesOnBattery;
    if (text == "runtime-left") return ProtectCause::RuntimeLeft;
    if (text == "low-battery") return ProtectCause::LowBattery;
    if (text == "fsd") return ProtectCause::Fsd;
    return ProtectCause::Unknown;
}

// "<kind> <start> [<end>]"
std::optional<LastProblem> ProblemOf(const std::string& text) {
    std::istringstream words(text);
    std::string kind, start, end, extra;
    // Words that are missing stay empty, which the checks below rely on. "x 100" is a problem
    // still lasting, "x 100 160" one that ended, and a fourth word rejects the line.
    words >> kind >> start >> end >> extra;
    LastProblem problem;
    problem.kind = kind;
    const auto startAt = Seconds(start);
    if (kind.empty() || !startAt || !extra.empty()) return std::nullopt;
    problem.start = *startAt;
    if (!end.empty()) {
        problem.end = Seconds(end);
        if (!problem.end) return std::nullopt;
    }
    return problem;
}

}  // namespace

ServiceState ParseServiceState(const std::string& text) {
    ServiceState state;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first '=' splits the line, so a value may contain more of them. When a key
        // comes twice, the later line wins.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "protect-pending") {
            state.pending = ActionOf(value);
        } else if (key == "protect-at") {
            state.protectAt = Seconds(value);
        } else if (key == "protecting") {
            state.protecting = ActionOf(value);
        } else if (key == "protect-cause") {
            state.cause = CauseOf(value);
        } else if (key == "last-problem") {
            state.lastProblem = ProblemOf(value);
        } else if (key == "dry-run") {
            state.dryRun = value == "yes";
        }
    }
    return state;
}

std::optional<std::string> ReadStateFile(const std::string& path) {
    using namespace platform::safepath;
    const platform::UniqueFd fd = OpenTrustedFile(path, O_RDONLY, 0, Owners::RootOrSelf);
    // The check is made on the open descriptor, so it judges the very file that is read below,
    // even if the path is replaced meanwhile.
    if (!fd || !IsTrustedFile(fd.Get(), Owners::RootOrSelf)) return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd.Get(), buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        // Tested after each block, so at most one buffer beyond the limit is held before the file
        // is refused.
        if (text.size() > kLongestStateFile) return std::nullopt;
    }
    // A read error drops the part already read: half a file could lack the line that matters.
    if (got < 0) return std::nullopt;
    return text;
}

std::string StateFilePath() { return platform::ServiceManager::RunDir() + "/" + kStateFileName; }

}  // namespace tray
