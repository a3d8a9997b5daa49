#pragma once
// The file in the run folder that tells every user what the service sees and has done: replaced
// whole, so that a reader never meets half of it.

#include <string>

namespace service {

bool ReplaceStateFile(const std::string& folder, const std::string& name, const std::string& text);

}  // namespace service
