#pragma once
// Stand-ins for the platform seams that answer from fields and remember what they were asked.
// Install them with ScopedReplacement.

#include <string>
#include <vector>

#include "platform/Launcher.h"
#include "platform/PowerInfo.h"
#include "platform/ServiceManager.h"

namespace testenv {

// Records launch requests instead of running them.
class RecordingLauncher : public platform::Launcher {
public:
    platform::LaunchResult Spawn(const platform::LaunchRequest& request) override {
        spawned.push_back(request);
        return {succeed, -1};
    }
    platform::LaunchResult Open(const std::string& documentOrUrl) override {
        opened.push_back(documentOrUrl);
        return {succeed, -1};
    }

    std::vector<platform::LaunchRequest> spawned;
    std::vector<std::string> opened;
    bool succeed = true;
};

class FakePowerInfo : public platform::PowerInfo {
public:
    bool IsHibernationAllowed() override { return hibernationAllowed; }
    bool hibernationAllowed = false;
};

class FakeServiceManager : public platform::ServiceManager {
public:
    bool IsRunning(const std::string& serviceName) override {
        asked.push_back(serviceName);
        return running;
    }

    bool running = true;
    std::vector<std::string> asked;
};

}  // namespace testenv
