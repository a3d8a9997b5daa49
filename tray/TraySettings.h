#pragma once
// The stored choices the tray obeys, read at start and at every poll: whether it runs at all,
// whether urgent notices may sound, and whether the alarm's quiet hours hold now.

namespace tray {

struct TraySettings {
    bool enabled = true;  // EnableSystray; a missing value means enabled
    bool sounds = true;   // Notification sounds enabled
    bool quietNow = false;

    bool SoundAllowed() const { return sounds && !quietNow; }
};

// A store another program keeps locked answers nothing: the previous settings stay, so that a
// busy moment never ends the tray.
TraySettings ReadTraySettings(const TraySettings& previous);

}  // namespace tray
