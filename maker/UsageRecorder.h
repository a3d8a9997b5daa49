#pragma once
// The usage tracking file "datalog.trk" in the user's state folder: made anew when the program
// has started, one small record per page visit, action and choice, and deleted when the program
// ends. Nothing reads it; failures only lose records.

#include <cstddef>
#include <cstdint>

#include "platform/UniqueFd.h"

class UsageRecorder {
public:
    // Record kinds; the time kinds carry 16 bytes of UTC time, the others two data bytes.
    enum Kind : std::uint8_t {
        kHeader = 0,
        kStartTime = 1,
        kExitTime = 2,
        kAction = 5,
        kVisit = 6,
        kChoice = 7,
        kSessionStart = 8,
        kSessionEnd = 9,
    };
    static constexpr std::size_t kHeaderSize = 84;

    UsageRecorder() = default;
    ~UsageRecorder();  // closes and deletes the file like Close
    UsageRecorder(const UsageRecorder&) = delete;
    UsageRecorder& operator=(const UsageRecorder&) = delete;

    // Creates the file anew (deleting any old one, never writing through a link) with the header,
    // a kind 8 and a kind 1 record. Without a state folder it can make, the recorder stays without
    // a file.
    bool Start();
    bool RecordAction(std::uint8_t screen, std::uint8_t action);
    bool RecordVisit(std::uint8_t first, std::uint8_t second);
    bool RecordChoice(std::uint8_t setting, std::uint8_t value);
    // kind is 1, 2, 8 or 9; any other kind writes nothing.
    bool RecordTime(std::uint8_t kind);
    // Closes the file and deletes it when it is still the one Start made (another copy of the
    // program may have made its own since); later records are dropped.
    bool Close();

    bool IsRecording() const { return m_file.IsOpen(); }

private:
    bool Append(std::uint8_t kind, const std::uint8_t* payload, std::size_t size);

    platform::UniqueFd m_folder;  // the state folder, checked once at the start
    platform::UniqueFd m_file;
};
