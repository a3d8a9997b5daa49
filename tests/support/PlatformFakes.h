/*
 * Answers launch, power, system, console and service queries from public fields that a test sets
 * beforehand and can change between calls. Launches, disk queries and service checks also append
 * their argument to a list, in call order, so the test can check afterwards what was asked. Only
 * the hibernation file calls alter an answer themselves: they update the capabilities that a later
 * read returns.
 */
#pragma once
// Stand-ins for the platform seams that answer from fields and remember what they were asked.
// Install them with ScopedReplacement.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ConsoleSession.h"
#include "platform/Launcher.h"
#include "platform/PowerInfo.h"
#include "platform/ServiceManager.h"
#include "platform/SystemInfo.h"

namespace testenv {

// Records launch requests instead of running them.
class RecordingLauncher : public platform::Launcher {
public:
    // The request is recorded whatever succeed says, so a launch made to fail still appears in
    // spawned.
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

// Hibernation allowed when both capabilities are set; nullopt stands for unreadable ones.
class FakePowerInfo : public platform::PowerInfo {
public:
    std::optional<platform::PowerCapabilities> ReadCapabilities() override { return capabilities; }
    // A successful reservation shows in the next ReadCapabilities. With reserveSucceeds false the
    // capabilities stay as they were; with nullopt there is nothing to mark, but the result is
    // still reserveSucceeds.
    bool ReserveHibernationFile() override {
        if (capabilities && reserveSucceeds) capabilities->hibernationFilePresent = true;
        return reserveSucceeds;
    }
    bool ReleaseHibernationFile() override {
        if (capabilities) capabilities->hibernationFilePresent = false;
        return true;
    }
    bool SetSwapPrivilege(bool) override { return true; }

    std::optional<platform::PowerCapabilities> capabilities = platform::PowerCapabilities{};
    bool reserveSucceeds = true;
};

// Repeated calls get the same uuid until the test changes it, and every folder gets the same
// diskSpace.
class FakeSystemInfo : public platform::SystemInfo {
public:
    platform::SequentialUuid NewSequentialUuid() override { return uuid; }
    bool ListAdapters(std::vector<platform::NetworkAdapter>* out) override {
        // A failed listing leaves the caller's vector untouched.
        if (adaptersListed) *out = adapters;
        return adaptersListed;
    }
    std::string ProgramPath() override { return programPath; }
    std::uint64_t InstalledMemoryBytes() override { return memoryBytes; }
    std::optional<platform::DiskSpace> FreeDiskSpace(const std::string& folder) override {
        diskFoldersAsked.push_back(folder);
        return diskSpace;
    }
    std::vector<std::string> OwnHostIPv4Addresses() override { return hostAddresses; }

    platform::SequentialUuid uuid;
    bool adaptersListed = true;
    std::vector<platform::NetworkAdapter> adapters;
    std::string programPath;
    std::uint64_t memoryBytes = 0;
    std::optional<platform::DiskSpace> diskSpace;  // nullopt: the disk query fails
    std::vector<std::string> diskFoldersAsked;
    std::vector<std::string> hostAddresses;
};

class FakeConsoleSession : public platform::ConsoleSession {
public:
    std::optional<uid_t> UserToStartAs() override { return user; }
    // Empty until a test sets it, so by default there is no user to start as.
    std::optional<uid_t> user;
};

class FakeServiceManager : public platform::ServiceManager {
public:
    bool IsRunning(const std::string& serviceName) override {
        asked.push_back(serviceName);
        return running;
    }

    // One answer for every service name; asked tells which names were queried.
    bool running = true;
    std::vector<std::string> asked;
};

}  // namespace testenv
