#pragma once
// Stand-ins for the platform seams that the maker code reaches: this computer's facts, the
// console session and the launcher. Each installs itself for its own life.

#include <optional>
#include <string>
#include <vector>

#include "platform/ConsoleSession.h"
#include "platform/Launcher.h"
#include "platform/SystemInfo.h"

namespace makerfakes {

class FakeSystemInfo : public platform::SystemInfo {
public:
    FakeSystemInfo() { Install(this); }
    ~FakeSystemInfo() override { Install(nullptr); }

    platform::SequentialUuid NewSequentialUuid() override { return uuid; }
    bool ListAdapters(std::vector<platform::NetworkAdapter>* out) override {
        if (adaptersListed) *out = adapters;
        return adaptersListed;
    }
    std::string ProgramPath() override { return programPath; }

    platform::SequentialUuid uuid;
    bool adaptersListed = true;
    std::vector<platform::NetworkAdapter> adapters;
    std::string programPath;
};

class FakeConsoleSession : public platform::ConsoleSession {
public:
    FakeConsoleSession() { Install(this); }
    ~FakeConsoleSession() override { Install(nullptr); }

    std::optional<uid_t> UserToStartAs() override { return user; }

    std::optional<uid_t> user;
};

// Records what would be started; starts nothing.
class FakeLauncher : public platform::Launcher {
public:
    FakeLauncher() { Install(this); }
    ~FakeLauncher() override { Install(nullptr); }

    platform::LaunchResult Spawn(const platform::LaunchRequest& request) override {
        spawned.push_back(request);
        return {true, -1};
    }
    platform::LaunchResult Open(const std::string& documentOrUrl) override {
        opened.push_back(documentOrUrl);
        return {true, -1};
    }

    std::vector<platform::LaunchRequest> spawned;
    std::vector<std::string> opened;
};

}  // namespace makerfakes
