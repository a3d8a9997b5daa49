#pragma once
// The running user's own folders by the XDG base-directory rules: an absolute variable wins, a
// relative one is ignored, otherwise the folder under the home folder. Both end in "velunder".

#include <string>

namespace platform {

// $XDG_CONFIG_HOME/velunder, else ~/.config/velunder: settings the user keeps.
std::string UserConfigFolder();
// $XDG_STATE_HOME/velunder, else ~/.local/state/velunder: files a run leaves behind that are
// neither settings nor worth backing up.
std::string UserStateFolder();

}  // namespace platform
