#pragma once
// Changes to the simulated UPS's device file on behalf of the user: every variable and value is
// checked first, and the file changes whole or not at all.

#include <string>
#include <utility>
#include <vector>

namespace upssim {

using Assignment = std::pair<std::string, std::string>;

// Why the request is refused, or empty when every variable is known and every value fits it.
std::string CheckAssignments(const std::vector<Assignment>& assignments);
std::string CheckNames(const std::vector<std::string>& names);

// Each returns an empty text on success, else the reason it failed. A missing file starts as the
// built-in UPS.
std::string SetVariables(const std::string& path, const std::vector<Assignment>& assignments);
std::string UnsetVariables(const std::string& path, const std::vector<std::string>& names);
std::string Unplug(const std::string& path);
std::string Plug(const std::string& path);
// Writes the built-in UPS to a missing file and leaves an existing one as it is.
std::string CreateIfMissing(const std::string& path);

}  // namespace upssim
