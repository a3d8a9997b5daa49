#pragma once
// Which part of NUT's shutdown protocol the service plays. The computer whose upsd serves the UPS
// holds its cable and goes down last: it is the primary, which tells the others to shut down
// (FSD) and has the UPS turned off. Every other computer is a secondary. The target alone says
// which, unless root wrote otherwise (an upsd reached through a tunnel, a cable held by this
// computer but served under another name).

#include <optional>
#include <string>
#include <string_view>

#include "devgate/NutTarget.h"

namespace service {

enum class NutRole { Primary, Secondary };

// <system root>/etc/velunder/nut-role: "primary" or "secondary" ("#" lines are notes). Read only
// when root owns it and the folders above it, and nobody else may write any of them: the
// settings store's writers must not turn a secondary into the computer that turns the UPS off.
std::string RootNutRolePath();

std::optional<NutRole> ParseNutRole(std::string_view text);
const char* NutRoleName(NutRole role);

// The role root wrote, else primary for an upsd on this computer and secondary for any other.
NutRole NutRoleFor(const devgate::NutTarget& target);

}  // namespace service
