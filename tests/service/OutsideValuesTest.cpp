// The values the service learns from the UPS's NUT variables for the window.

#include <gtest/gtest.h>

#include <cstring>

#include "core/SettingsKeys.h"
#include "service/OutsideValues.h"
#include "tests/service/LinkedState.h"

namespace service {
namespace {

using platform::RegValue;

// Feeds sets of NUT variables through Linked to OutsideValuesOf and looks up each expected value
// by its settings name with Find. One set describes the UPS in full and the other tells almost
// nothing, so the two together show how a known and an unknown fact are stored. FatDateOf, the
// date conversion, is also tested alone with a table of accepted and refused spellings. Find
// compares names by their text, and a name missing from the list fails the test, which keeps it
// apart from a listed value that is empty.
std::optional<RegValue> Find(const std::vector<OutsideValue>& values, const char* name) {
    for (const OutsideValue& value : values) {
        if (std::strcmp(value.name, name) == 0) return value.value;
    }
    ADD_FAILURE() << name << " is not among the values";
    return std::nullopt;
}

using servicetest::Linked;

TEST(OutsideValues, ComeFromTheVariablesAndWhatTheUpsDoesNotTellIsLeftOut) {
    const auto full = OutsideValuesOf(Linked({{"ups.model", "Smart 1500"},
                                              {"ups.serial", "AS1234"},
                                              {"ups.firmware", "UPS 09.3"},
                                              {"ups.firmware.aux", "USB 8.1"},
                                              {"ups.mfr.date", "2019/03/12"},
                                              {"battery.mfr.date", "07/01/23"},
                                              {"input.transfer.high.max", "140"},
                                              {"input.sensitivity", "M"},
                                              {"ups.test.result", "No test initiated"},
                                              {"battery.packs.external", "2"}}));
    EXPECT_EQ(Find(full, settings::kUPSModel), RegValue::Sz("Smart 1500"));
    EXPECT_EQ(Find(full, settings::kUPSSerialNumber), RegValue::Sz("AS1234"));
    EXPECT_EQ(Find(full, settings::kUPSFirmware), RegValue::Sz("UPS 09.3"));
    EXPECT_EQ(Find(full, settings::kUSBFirmware), RegValue::Sz("USB 8.1"));
    // A DOS date packs the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
    // the low five bits. For 2019/03/12 that is 39, 3 and 12, or 20076.
    EXPECT_EQ(Find(full, settings::kUPSManufacture), RegValue::Dword((39 << 9) | (3 << 5) | 12));
    EXPECT_EQ(Find(full, settings::kUPSBatteryManufacture),
              RegValue::Dword((43 << 9) | (7 << 5) | 1));
    for (const char* flag : {settings::kNormalVoltageUPS, settings::kAdvancedUPS,
                             settings::kTestUsage, settings::kLongrunUPS}) {
        EXPECT_EQ(Find(full, flag), RegValue::Dword(1)) << flag;
    }

    // An unreadable date must act like a missing one, and a count of zero external packs like no
    // packs.
    const auto bare = OutsideValuesOf(Linked(
        {{"ups.status", "OL"}, {"ups.mfr.date", "not a date"}, {"battery.packs.external", "0"}}));
    for (const char* text :
         {settings::kUPSModel, settings::kUPSSerialNumber, settings::kUPSFirmware,
          settings::kUSBFirmware, settings::kUPSManufacture, settings::kUPSBatteryManufacture}) {
        EXPECT_EQ(Find(bare, text), std::nullopt) << text;
    }
    // Unlike the texts and dates, the flags are not left empty when the UPS tells nothing: they
    // are stored as 0.
    for (const char* flag : {settings::kNormalVoltageUPS, settings::kAdvancedUPS,
                             settings::kTestUsage, settings::kLongrunUPS}) {
        EXPECT_EQ(Find(bare, flag), RegValue::Dword(0)) << flag;
    }
}

TEST(OutsideValues, DatesInNutsFormsBecomeDosDates) {
    // Years may have two or four digits, and the month comes first when the year is last. Refused
    // are a day the month lacks, a year before 1980, mixed separators and trailing text.
    const struct {
        const char* text;
        std::optional<std::uint32_t> date;
    } cases[] = {
        {"2019/03/12", (39u << 9) | (3 << 5) | 12},
        {"2019-03-12", (39u << 9) | (3 << 5) | 12},
        {"03/12/19", (39u << 9) | (3 << 5) | 12},
        {"03/12/2019", (39u << 9) | (3 << 5) | 12},
        {"1980/01/01", (0u << 9) | (1 << 5) | 1},
        {"2019/02/30", std::nullopt},
        {"1979/12/31", std::nullopt},
        {"2019/03-12", std::nullopt},
        {"2019/03/12 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FatDateOf(c.text), c.date) << c.text;
}

}  // namespace
}  // namespace service
