/*
 * Gives each test a UPS that is on line with its battery at 100, and helpers to change that state
 * between calls. Settings go through platform::RegistryStore and the device text through system.
 * ReadDword looks in the machine store, so it does not see a value set in another hive.
 */
#pragma once
// A private settings store and simulated UPS for the core tests.

#include <cstdio>
#include <string>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"

class CoreFixture {
public:
    CoreFixture() {
        WriteDevice("ups.status: OL\nbattery.charge: 100\nups.beeper.status: enabled\n");
    }

    void SetDword(const char* key, const char* name, std::uint32_t value,
                  platform::RegHive hive = platform::RegHive::LocalMachine) {
        platform::RegistryStore(hive).SetValue(key, name, platform::RegValue::Dword(value));
    }
    // False for a missing, unreadable or not 4-byte value, with *value left as it was. The lowest
    // byte comes first: 1e 00 00 00 reads as 30.
    bool ReadDword(const char* key, const char* name, std::uint32_t* value) {
        platform::RegValue stored;
        if (platform::RegistryStore(platform::RegHive::LocalMachine).GetValue(key, name, &stored) !=
                platform::RegResult::Ok ||
            stored.data.size() != 4) {
            return false;
        }
        *value = stored.data[0] | stored.data[1] << 8 | stored.data[2] << 16 |
                 std::uint32_t(stored.data[3]) << 24;
        return true;
    }
    void WriteDevice(const std::string& text) { system.WriteDevice(text); }
    void RemoveDevice() { std::remove(system.DeviceFile().c_str()); }

    testenv::IsolatedSystem system;
};
