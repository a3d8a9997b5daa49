#pragma once
// For whole-program tests: when VELUNDER_TRAY_STATE names a file, the tray writes there after
// every poll what it shows ("tick=N", "icon=<state>", "tooltip=<lines joined by ' | '>"),
// replacing the file at once so that a reader never sees half of it.

#include <QString>

#include "tray/PowerView.h"

namespace tray {

class TrayStateFile {
public:
    TrayStateFile();
    void Write(PowerState state, const QString& tooltip);

private:
    QString m_path;
    long long m_ticks = 0;
};

}  // namespace tray
