#pragma once
// A simulated UPS in a private folder: its device file, a generator on it, and small helpers to
// change the file as another process would (by rename) and to poll.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "devgate/Devgate.h"
#include "devgate/DeviceFile.h"
#include "devgate/SimDevice.h"
#include "tests/support/TestEnv.h"

class SimFixture : public ::testing::Test {
protected:
    SimFixture() {
        env.Set("DEVGATE_BACKEND", "sim");
        env.Set("DEVGATE_SIM_FILE", path);
        env.Set("DEVGATE_SIM_SELFTEST_MS", "40");
        env.Set("XDG_RUNTIME_DIR", dir.File("run"));
        // A machine-wide simulated UPS of the machine running the tests is not the test's.
        env.Set("VELUNDER_RUN_DIR", dir.File("machine-run"));
    }

    static std::string Healthy() { return devgate::BuiltInUps().Text(); }

    // Replaces the file whole, as upssim does, so that every change is seen at once.
    void WriteDevice(const std::string& text) { testenv::WriteFileAtomically(path, text); }
    // The healthy UPS with one variable changed (or removed with an empty value).
    void WriteHealthyWith(const std::string& name, const std::string& value) {
        auto file = devgate::BuiltInUps();
        if (value.empty()) {
            file.Unset(name);
        } else {
            file.Set(name, value);
        }
        WriteDevice(file.Text());
    }
    // The file as it is with one variable changed (or removed with nullopt), as `upssim set`
    // and `upssim unset` change it.
    void EditDevice(const std::string& name, const std::optional<std::string>& value) {
        auto file = devgate::DeviceFile::Parse(ReadDevice());
        if (value) {
            file.Set(name, *value);
        } else {
            file.Unset(name);
        }
        WriteDevice(file.Text());
    }
    std::string ReadDevice() const { return testenv::ReadFile(path).value_or(""); }
    // The variable's value in the file, or "(none)".
    std::string Variable(const std::string& name) const {
        const auto values = devgate::DeviceFile::Parse(ReadDevice()).Values();
        const auto it = values.find(name);
        return it == values.end() ? "(none)" : it->second;
    }
    std::uint32_t Poll() {
        CEvents events;
        EXPECT_EQ(generator.GetUPSEvents(events), RESULT_OK);
        return events.Bits();
    }
    CUPSData& Snapshot() {
        CUPSData* snapshot = nullptr;
        EXPECT_EQ(generator.GetSnapshotHandle(&snapshot), RESULT_OK);
        return *snapshot;
    }
    std::optional<double> Item(DataItemKey key) {
        double value = -1;
        return generator.GetDataItem(key, &value) == RESULT_OK ? std::optional(value)
                                                               : std::nullopt;
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    std::string path = dir.File("ups.dev");
    CEventGenerator generator;
};
