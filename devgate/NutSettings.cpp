/*
 * Works out which UPS to watch and which credentials file to use, then reads that file under
 * ownership and permission rules. Backend, target and path come from an environment variable first
 * and the machine store second. NutSettingsFromEnvironment gathers the settings, and
 * LoadNutCredentials later picks the root or user loader by effective user id. The two loaders
 * open the file in different ways but pass the descriptor to ReadCredentials, which checks and
 * parses it. Nothing is cached, so a changed setting or file shows at the next call.
 */
#include "devgate/NutSettings.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "devgate/NutTargetTrust.h"
#include "devgate/NutValue.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "platform/SysRoot.h"
#include "platform/UniqueFd.h"
#include "platform/linux/SafePath.h"

namespace devgate {

namespace {

constexpr std::size_t kMaxCredentialsSize = 4096;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The stored text, or empty when the store, the key or the value is missing or busy.
std::string Stored(const char* name) {
    platform::RegistryStore store(platform::RegHive::LocalMachine);
    platform::RegValue value;
    if (store.GetValue(kDevgateSettingsKey, name, &value) != platform::RegResult::Ok ||
        value.type != platform::RegType::Sz) {
        return {};
    }
    std::string text(value.data.begin(), value.data.end());
    // Cut at the first NUL, so that a terminator stored with the text does not become part of a
    // host name or path.
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

// An environment variable set to the empty string counts as unset, so it cannot blank out a stored
// value.
std::string Setting(const char* environment, const char* stored) {
    std::string value = Env(environment);
    return value.empty() ? Stored(stored) : value;
}

// The group of a credentials file: the administrators may read it, nobody else.
bool AllowedGroup(gid_t gid) {
    if (gid == 0) return true;
    const struct group* sudo = getgrnam("sudo");
    // On a system without a sudo group the lookup gives null and group 0 alone passes.
    return sudo && sudo->gr_gid == gid;
}

// The checks use the open descriptor, not the path, so the file judged is the file read even if
// the name is replaced meanwhile. On Refused, *credentials is left untouched.
CredentialsStatus ReadCredentials(int fd, uid_t allowedOwner, NutCredentials* credentials) {
    struct stat st {};
    // One permission bit for others is enough to refuse: 0640 passes, 0644 does not.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IRWXO) != 0 ||
        (st.st_uid != 0 && st.st_uid != allowedOwner) || !AllowedGroup(st.st_gid)) {
        return CredentialsStatus::Refused;
    }
    const auto text = ReadSmallFile(fd, kMaxCredentialsSize);
    if (!text) return CredentialsStatus::Refused;

    NutCredentials found;
    std::string_view rest = *text;
    while (!rest.empty()) {
        // A last line without a newline makes find return npos; both min calls clamp to what is
        // left, so the loop still ends.
        const auto end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = Trim(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // The split is at the first '=', so "password = a=b" gives "a=b". A '#' later in a line
        // belongs to the value, and a repeated name keeps its last value.
        const auto equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (name == "user") found.user = value;
        if (name == "password") found.password = value;
    }
    if (found.user.empty()) return CredentialsStatus::Refused;
    *credentials = std::move(found);
    return CredentialsStatus::Ok;
}

}  // namespace

std::string BackendName() {
    const std::string name = Setting("DEVGATE_BACKEND", kBackendValue);
    if (!name.empty()) return name;
    return platform::RunsFromInstalledFolder() ? "nut" : "sim";
}

std::optional<NutSettings> NutSettingsFromEnvironment() {
    NutSettings settings;
    if (const std::string target = Setting("DEVGATE_NUT", kNutUpsValue); !target.empty()) {
        const auto parsed = ParseNutTarget(target);
        // A malformed target fails the whole call, while an unset one keeps NutTarget's defaults.
        if (!parsed) return std::nullopt;
        settings.target = *parsed;
    }
    settings.credentialsPath = SharedNutCredentialsPath();
    if (geteuid() != 0) {
        const std::string chosen = Setting("DEVGATE_NUT_CREDENTIALS", kNutCredentialsValue);
        if (!chosen.empty()) settings.credentialsPath = chosen;
    }
    // Text that is no number, or lies outside 10 to 60000, keeps the default period: 250 is taken,
    // 9 is ignored.
    if (const auto ms = ParseNumber(Env("DEVGATE_NUT_POLL_MS")); ms && *ms >= 10 && *ms <= 60000) {
        settings.period = std::chrono::milliseconds(static_cast<long>(*ms));
    }
    return settings;
}

std::string SharedNutCredentialsPath() {
    return platform::SysRoot() + "/etc/velunder/nut-credentials";
}

std::string RootNutCredentialsPath() {
    // The service's own NUT user may do more than the administrators' (log in as the UPS's
    // primary, turn the UPS off); a NUT set up by hand before it existed keeps the shared file.
    // Any entry at the name counts, so that a link there is refused rather than passed over.
    const std::string own = platform::SysRoot() + "/etc/velunder/nut-service-credentials";
    struct stat st {};
    return lstat(own.c_str(), &st) == 0 ? own : SharedNutCredentialsPath();
}

CredentialsStatus LoadNutCredentials(const NutSettings& settings, NutCredentials* credentials) {
    return geteuid() == 0 ? LoadRootNutCredentials(settings.target, credentials)
                          : LoadUserNutCredentials(settings.credentialsPath, credentials);
}

CredentialsStatus LoadRootNutCredentials(const NutTarget& target, NutCredentials* credentials) {
    // The target is judged first, so for a refused one the file is not even opened.
    if (!RootMaySendCredentialsTo(target)) return CredentialsStatus::Refused;
    const platform::UniqueFd fd =
        platform::safepath::OpenTrustedFile(RootNutCredentialsPath(), O_RDONLY);
    if (!fd) return errno == ENOENT ? CredentialsStatus::Missing : CredentialsStatus::Refused;
    if (!platform::safepath::IsTrustedFile(fd.Get())) return CredentialsStatus::Refused;
    return ReadCredentials(fd.Get(), 0, credentials);
}

CredentialsStatus LoadUserNutCredentials(const std::string& path, NutCredentials* credentials) {
    // O_NONBLOCK keeps a FIFO at this path from blocking the open; ReadCredentials then refuses it
    // as not a regular file. O_NOFOLLOW makes a link as the last component fail, which reads as
    // Refused.
    const platform::UniqueFd fd(
        open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd) return errno == ENOENT ? CredentialsStatus::Missing : CredentialsStatus::Refused;
    return ReadCredentials(fd.Get(), geteuid(), credentials);
}

}  // namespace devgate
