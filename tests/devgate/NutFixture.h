#pragma once
// A generator on the NUT backend, polling every 100 ms, and helpers that poll it until something
// shows, collecting the events on the way.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "devgate/Devgate.h"
#include "tests/support/TestEnv.h"

class NutFixture : public ::testing::Test {
protected:
    static constexpr int kPollMs = 100;

    NutFixture() {
        env.Set("DEVGATE_BACKEND", "nut");
        env.Set("DEVGATE_NUT_POLL_MS", std::to_string(kPollMs));
        env.Set("DEVGATE_NUT_CREDENTIALS", std::nullopt);
        env.Set("VELUNDER_MACHINE_STORE", store.File("machine.db"));
    }

    // Credentials for writes where the library looks for them: as root its own file below a
    // system root of the test's (whose /proc is the machine's, for the listening sockets), else
    // the file the settings name.
    void GiveCredentials(const std::string& text, mode_t mode) {
        std::string path = store.File("credentials");
        if (geteuid() == 0) {
            const std::string root = store.File("root");
            std::filesystem::create_directories(root + "/etc/velunder");
            std::filesystem::create_directory_symlink("/proc", root + "/proc");
            env.Set("VELUNDER_SYSROOT", root);
            path = root + "/etc/velunder/nut-credentials";
        } else {
            env.Set("DEVGATE_NUT_CREDENTIALS", path);
        }
        testenv::WriteFile(path, text);
        chmod(path.c_str(), mode);
    }

    // Polls as the program does, but every 20 ms, until done says so or ten seconds pass (real
    // processes starting); the events of every poll are added to collected.
    bool PollUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Polls for a few worker periods, for what must not happen.
    void PollAWhile() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(6 * kPollMs);
        while (std::chrono::steady_clock::now() < end) {
            Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::uint32_t Poll() {
        CEvents events;
        generator.GetUPSEvents(events);
        collected |= events.Bits();
        for (EventParam bit = 1; bit != 0; bit <<= 1) {
            if (events.HasEventTriggered(bit)) ++counts[bit];
        }
        return events.Bits();
    }
    const CUPSData& Snapshot() {
        CUPSData* snapshot = nullptr;
        generator.GetSnapshotHandle(&snapshot);
        return *snapshot;
    }
    std::optional<double> Item(DataItemKey key) {
        double value = 0;
        return generator.GetDataItem(key, &value) == RESULT_OK ? std::optional(value)
                                                               : std::nullopt;
    }
    void ForgetEvents() {
        collected = 0;
        counts.clear();
    }

    testenv::TempDir store;
    testenv::ScopedEnv env;
    CEventGenerator generator;
    std::uint32_t collected = 0;
    std::map<EventParam, int> counts;
};
