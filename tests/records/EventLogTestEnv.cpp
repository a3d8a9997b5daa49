/*
 * Builds the private surroundings of one test: a log folder below a temporary system root, the
 * environment variable that points there, and the machine setting that names the log file.
 * Settings go through SetMachineValue into the LocalMachine hive, as a Dword or an Sz value
 * according to the argument's type. Log contents go through the byte functions, with WriteLog and
 * ReadLog adding only the record encoding, so a test can also write a damaged or partial file
 * directly.
 */
#include "tests/records/EventLogTestEnv.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"

// The path is derived from system, which the class declares before m_logPath; members are built in
// that order, so swapping them would read an unbuilt object.
EventLogTestEnv::EventLogTestEnv() : m_logPath(system.dir.File("var/lib/velunder/eventlog.dat")) {
    // Opening an output file creates no folders, so the folder must exist before the first
    // WriteLogBytes.
    std::filesystem::create_directories(system.dir.Path() / "var/lib/velunder");
    system.env.Set("VELUNDER_SYSROOT", system.dir.Path().string());
    SetMachineValue(settings::kEventloggingKey, settings::kImagePath, m_logPath);
}

void EventLogTestEnv::SetMachineValue(const std::string& key, const std::string& name,
                                      std::uint32_t value) {
    platform::RegistryStore(platform::RegHive::LocalMachine)
        .SetValue(key, name, platform::RegValue::Dword(value));
}

void EventLogTestEnv::SetMachineValue(const std::string& key, const std::string& name,
                                      const std::string& value) {
    platform::RegistryStore(platform::RegHive::LocalMachine)
        .SetValue(key, name, platform::RegValue::Sz(value));
}

void EventLogTestEnv::DeleteMachineValue(const std::string& key, const std::string& name) {
    platform::RegistryStore(platform::RegHive::LocalMachine).DeleteValue(key, name);
}

void EventLogTestEnv::SetMaxSize(std::uint32_t kib) {
    SetMachineValue(settings::kEventloggingKey, settings::kMaxSize, kib);
}

void EventLogTestEnv::SetTestUsage(std::uint32_t value) {
    SetMachineValue(settings::kTechnicalDataKey, settings::kTestUsage, value);
}

void EventLogTestEnv::WriteLog(const std::vector<EventLogRecord>& records) const {
    std::vector<std::uint8_t> bytes;
    for (const EventLogRecord& r : records) {
        const auto encoded = r.Encode();
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    WriteLogBytes(bytes);
}

void EventLogTestEnv::WriteLogBytes(const std::vector<std::uint8_t>& bytes) const {
    // Each write replaces the whole log, and an empty vector leaves an empty file. The stream's
    // destructor flushes and closes it, so a reader called next sees all the bytes.
    std::ofstream out(m_logPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> EventLogTestEnv::ReadLogBytes() const {
    std::ifstream in(m_logPath, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

std::vector<EventLogRecord> EventLogTestEnv::ReadLog() const {
    const std::vector<std::uint8_t> bytes = ReadLogBytes();
    std::vector<EventLogRecord> records;
    // Adding to the offset instead of subtracting from the size keeps a file shorter than one
    // record from wrapping the unsigned value. With two and a half records, the loop decodes two
    // and drops the tail.
    for (std::size_t at = 0; at + EventLogRecord::kSize <= bytes.size();
         at += EventLogRecord::kSize) {
        records.push_back(EventLogRecord::Decode(bytes.data() + at));
    }
    return records;
}

EventTime MakeTime(int year, int month, int day, int hour, int minute, int second) {
    EventTime t;
    // The casts check no range, so month 13 or day 32 passes through unchanged, which the tests of
    // damaged dates rely on.
    t.year = static_cast<std::uint16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    return t;
}

EventLogRecord MakeRecord(int year, int month, int day, int hour, int minute, int second,
                          std::uint32_t code) {
    EventLogRecord r;
    r.time = MakeTime(year, month, day, hour, minute, second);
    r.code = code;
    return r;
}
