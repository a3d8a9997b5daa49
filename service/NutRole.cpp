/*
 * Decides whether this computer is NUT's primary or a secondary: a valid choice in root's file
 * wins, otherwise the target's host decides.
 */
#include "service/NutRole.h"

#include <fcntl.h>

#include <sstream>

#include "devgate/NutTargetTrust.h"
#include "devgate/NutValue.h"
#include "platform/SysRoot.h"
#include "platform/linux/SafePath.h"

namespace service {

namespace {

constexpr std::size_t kMaxRoleBytes = 4096;

// An untrusted, unreadable or unparsable file counts as no choice, so NutRoleFor falls back to the
// host.
std::optional<NutRole> RootChosenRole() {
    const platform::UniqueFd fd = platform::safepath::OpenTrustedFile(RootNutRolePath(), O_RDONLY);
    if (!fd || !platform::safepath::IsTrustedFile(fd.Get())) return std::nullopt;
    const auto text = devgate::ReadSmallFile(fd.Get(), kMaxRoleBytes);
    return text ? ParseNutRole(*text) : std::nullopt;
}

}  // namespace

std::string RootNutRolePath() { return platform::SysRoot() + "/etc/velunder/nut-role"; }

// The first line that is neither blank nor a note decides. Any other word there gives nullopt,
// even if a valid role follows.
std::optional<NutRole> ParseNutRole(std::string_view text) {
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view word = devgate::Trim(line);
        if (word.empty() || word.starts_with('#')) continue;
        if (word == "primary") return NutRole::Primary;
        if (word == "secondary") return NutRole::Secondary;
        return std::nullopt;
    }
    return std::nullopt;
}

const char* NutRoleName(NutRole role) { return role == NutRole::Primary ? "primary" : "secondary"; }

NutRole NutRoleFor(const devgate::NutTarget& target) {
    // ParseNutRole's nullopt is distinct from Secondary, so a bad file does not force a role.
    if (const auto chosen = RootChosenRole()) return *chosen;
    return devgate::IsLoopbackHost(target.host) ? NutRole::Primary : NutRole::Secondary;
}

}  // namespace service
