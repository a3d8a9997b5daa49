#pragma once
// The tray's icons, one per power state, drawn here so that they need no icon theme: a plug for
// utility power, a battery (full or nearly empty), a warning sign for a fault, a crossed-out
// battery when no UPS answers.

#include <QIcon>

#include "tray/PowerView.h"

namespace tray {

QIcon IconFor(PowerState state);

}  // namespace tray
