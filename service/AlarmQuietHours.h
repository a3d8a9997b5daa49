#pragma once
// The alarm's quiet hours kept over time. The window sends the quiet period to the UPS only when
// the user applies it; the service carries it on: with the choice "alarm off between hours" and the
// period in use, it silences the UPS's alarm when the period begins and enables it when the period
// ends, by the window's own rule, sending nothing to a UPS whose alarm already is as wanted. It
// acts once per change (the period beginning or ending, another period stored, the service
// starting), so that an alarm switched by hand meanwhile is not overruled at every poll.

#include <cstdint>
#include <optional>
#include <string>

#include "core/QuietHours.h"
#include "devgate/Backend.h"

namespace service {

// The window's alarm values as read from the store; nullopt for one that could not be read.
struct StoredAlarmChoice {
    std::optional<std::uint32_t> choice;
    std::optional<std::uint32_t> periodInUse;
    std::optional<std::uint32_t> startHour;
    std::optional<std::uint32_t> endHour;
};

// The period to keep, or nullopt when the values ask for none: another choice, the period not in
// use, or a value the window never stores (the store is writable by the administrators' group, so
// its values are outside input to the service).
std::optional<QuietPeriod> KeptQuietPeriod(const StoredAlarmChoice& stored);

class AlarmQuietHours {
public:
    // In a dry run the commands are only named, never sent.
    explicit AlarmQuietHours(bool dryRun) : m_dryRun(dryRun) {}

    // One poll, with the period read afresh from the store. state is the UPS as this poll found
    // it; nothing is sent while a protection is under way, as in the window. Returns what was
    // done for the record of the service's actions, or nullopt when nothing was to be sent.
    std::optional<std::string> Poll(devgate::Backend& backend, const devgate::DeviceState& state,
                                    bool shutdownUnderWay);

private:
    struct Judgement {
        bool operator==(const Judgement&) const = default;

        std::uint32_t startHour = 0;
        std::uint32_t endHour = 0;
        bool inside = false;
    };

    bool m_dryRun;
    // The judgement last carried out (or found already true of the UPS).
    std::optional<Judgement> m_carriedOut;
};

}  // namespace service
