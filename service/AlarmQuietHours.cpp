#include "service/AlarmQuietHours.h"

#include <string>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "devgate/NutMapping.h"
#include "service/Journal.h"

namespace service {

namespace {

// The window's choice "alarm off between hours".
constexpr std::uint32_t kChoiceQuietHours = 2;
constexpr std::uint32_t kHoursPerDay = 24;

std::optional<std::uint32_t> Read(CRegistryKey& key, const char* name) {
    std::uint32_t value = 0;
    return key.ReadDword(name, &value) ? std::optional(value) : std::nullopt;
}

std::optional<QuietPeriod> ReadKeptQuietPeriod() {
    CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    return KeptQuietPeriod({Read(key, settings::kNotificationAlarmChoice),
                            Read(key, settings::kNotificationOffBetweenHours),
                            Read(key, settings::kNotificationOffStartHour),
                            Read(key, settings::kNotificationOffEndHour)});
}

}  // namespace

std::optional<QuietPeriod> KeptQuietPeriod(const StoredAlarmChoice& stored) {
    if (stored.choice != kChoiceQuietHours || stored.periodInUse != 1u) return std::nullopt;
    if (!stored.startHour || *stored.startHour >= kHoursPerDay) return std::nullopt;
    if (!stored.endHour || *stored.endHour >= kHoursPerDay) return std::nullopt;
    return QuietPeriod{1, *stored.startHour, *stored.endHour};
}

std::optional<std::string> AlarmQuietHours::Poll(devgate::Backend& backend,
                                                 const devgate::DeviceState& state,
                                                 bool shutdownUnderWay) {
    const std::optional<QuietPeriod> period = ReadKeptQuietPeriod();
    if (!period) {
        // Whenever a period is stored again, it is applied again, as the window's Apply does.
        m_carriedOut.reset();
        return std::nullopt;
    }
    // A UPS not heard from yet is judged once it answers.
    if (shutdownUnderWay || !state.IsLinked() || !state.known) return std::nullopt;

    const platform::DateTime now = platform::Clock::LocalNow();
    const Judgement judgement{period->startHour, period->endHour,
                              InsideQuietPeriod(period->startHour, period->endHour, now)};
    if (judgement == m_carriedOut) return std::nullopt;
    m_carriedOut = judgement;

    const bool silenced =
        devgate::ReadItem(*devgate::FindDataItem(AudibleAlarmControl), state) == 1.0;
    const std::int32_t wanted = QuietHoursAlarmValue(*period, silenced, now);
    if (wanted == 0) return std::nullopt;
    const std::string command = devgate::CommandFor(AudibleAlarmControl, wanted);
    const std::string action =
        std::string(wanted == 1 ? "silence" : "enable") + " the alarm (" + command + ")";
    if (m_dryRun) {
        journal::Log(journal::Notice, "dry run: quiet hours: would " + action);
        return action + ": dry run, not done";
    }
    // A UPS that refuses is left alone until the next change: asking again at every poll would
    // not make it carry the command out.
    if (backend.RunCommand(command) != RESULT_OK) {
        journal::Log(journal::Warning,
                     "quiet hours: the UPS did not take the command to " + action);
        return action + ": refused";
    }
    journal::Log(journal::Notice, "quiet hours: " + action);
    return action + ": sent";
}

}  // namespace service
