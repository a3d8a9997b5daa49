#pragma once
// A private machine store, lock folder and event log for one test (in this process and in every
// process it starts), with the Eventlogging values set so that the log is LogPath(). The test's
// folder is also the system root, and the log lies where root's writer keeps it, as installed:
// readers, a user's writer and root's writer all find the same file.

#include <cstdint>
#include <string>
#include <vector>

#include "records/EventLogRecord.h"
#include "tests/support/TestEnv.h"

class EventLogTestEnv {
public:
    EventLogTestEnv();

    const std::string& LogPath() const { return m_logPath; }

    void SetMachineValue(const std::string& key, const std::string& name, std::uint32_t value);
    void SetMachineValue(const std::string& key, const std::string& name, const std::string& value);
    void DeleteMachineValue(const std::string& key, const std::string& name);
    void SetMaxSize(std::uint32_t kib);
    void SetTestUsage(std::uint32_t value);

    void WriteLog(const std::vector<EventLogRecord>& records) const;
    void WriteLogBytes(const std::vector<std::uint8_t>& bytes) const;
    std::vector<std::uint8_t> ReadLogBytes() const;  // empty when there is no file
    std::vector<EventLogRecord> ReadLog() const;     // whole records only

    testenv::IsolatedSystem system;

private:
    std::string m_logPath;
};

// A local time to the second; day of week and milliseconds stay 0.
EventTime MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// A record at that time with the given code.
EventLogRecord MakeRecord(int year, int month, int day, int hour, int minute, int second,
                          std::uint32_t code);
