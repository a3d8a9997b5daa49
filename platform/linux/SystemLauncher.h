#pragma once
// Starts programs with posix_spawn and reaps them in the background, so that no child the
// program never waits for lingers as a zombie.

#include "platform/Launcher.h"

namespace platform {

class SystemLauncher : public Launcher {
public:
    LaunchResult Spawn(const LaunchRequest& request) override;
    LaunchResult Open(const std::string& documentOrUrl) override;
};

}  // namespace platform
