#include "service/OutsideValues.h"

#include <chrono>
#include <cstdio>

#include "core/SettingsKeys.h"
#include "devgate/NutValue.h"

namespace service {

namespace {

enum class From {
    Text,      // the variable's text
    Date,      // the variable's date, as a DOS date
    Reported,  // 1 when the UPS reports the variable, else 0
    Positive,  // 1 when the variable is a number above 0, else 0
};

struct Rule {
    const char* key;
    const char* name;
    From from;
    const char* variable;
};

// The README's table of the service's hive follows this one.
constexpr Rule kRules[] = {
    {settings::kTechnicalDataKey, settings::kUPSModel, From::Text, "ups.model"},
    {settings::kTechnicalDataKey, settings::kUPSSerialNumber, From::Text, "ups.serial"},
    {settings::kTechnicalDataKey, settings::kUPSFirmware, From::Text, "ups.firmware"},
    {settings::kTechnicalDataKey, settings::kUSBFirmware, From::Text, "ups.firmware.aux"},
    {settings::kTechnicalDataKey, settings::kUPSManufacture, From::Date, "ups.mfr.date"},
    {settings::kTechnicalDataKey, settings::kUPSBatteryManufacture, From::Date, "battery.mfr.date"},
    // The voltage page offers the transfer points within the range the UPS reports.
    {settings::kTechnicalDataKey, settings::kNormalVoltageUPS, From::Reported,
     "input.transfer.high.max"},
    // The advanced layout adds the alarm, sensitivity and voltage pages.
    {settings::kSettingsKey, settings::kAdvancedUPS, From::Reported, "input.sensitivity"},
    // NUT's drivers report a test result only for a UPS that runs self-tests.
    {settings::kTechnicalDataKey, settings::kTestUsage, From::Reported, "ups.test.result"},
    {settings::kTechnicalDataKey, settings::kLongrunUPS, From::Positive, "battery.packs.external"},
};

std::optional<platform::RegValue> ValueOf(const Rule& rule, const devgate::DeviceState& state) {
    const std::string* text = state.Find(rule.variable);
    switch (rule.from) {
        case From::Text:
            if (!text || text->empty()) return std::nullopt;
            return platform::RegValue::Sz(*text);
        case From::Date: {
            const auto date = text ? FatDateOf(*text) : std::nullopt;
            if (!date) return std::nullopt;
            return platform::RegValue::Dword(*date);
        }
        case From::Reported:
            return platform::RegValue::Dword(text ? 1 : 0);
        case From::Positive: {
            const auto number = text ? devgate::ParseNumber(*text) : std::nullopt;
            return platform::RegValue::Dword(number && *number > 0 ? 1 : 0);
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<OutsideValue> OutsideValuesOf(const devgate::DeviceState& state) {
    std::vector<OutsideValue> values;
    for (const Rule& rule : kRules) values.push_back({rule.key, rule.name, ValueOf(rule, state)});
    return values;
}

std::optional<std::uint32_t> FatDateOf(const std::string& nutDate) {
    unsigned first = 0, second = 0, third = 0;
    char sep1 = 0, sep2 = 0;
    int used = 0;
    if (std::sscanf(nutDate.c_str(), "%u%c%u%c%u%n", &first, &sep1, &second, &sep2, &third,
                    &used) != 5 ||
        static_cast<std::size_t>(used) != nutDate.size() || sep1 != sep2 ||
        (sep1 != '/' && sep1 != '-')) {
        return std::nullopt;
    }
    const bool yearFirst = nutDate.find(sep1) == 4;
    unsigned year = yearFirst ? first : third;
    const unsigned month = yearFirst ? second : first;
    const unsigned day = yearFirst ? third : second;
    // Two-digit years are this century's, as the UPSs that write them are.
    if (!yearFirst && nutDate.size() - nutDate.rfind(sep1) == 3) year += 2000;
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year)),
                                           std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok() || year < 1980 || year > 1980 + 127) return std::nullopt;
    return ((year - 1980) << 9) | (month << 5) | day;
}

}  // namespace service
