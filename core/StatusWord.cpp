#include "core/StatusWord.h"

#include "core/OsHelpers.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"

namespace {

// The bit as the setting gives it. A store another program keeps locked tells nothing, so the
// bit stays as the last poll found it rather than dropping.
std::uint32_t SettingBit(const char* key, const char* name, bool (*test)(std::uint32_t),
                         std::uint32_t bit, std::uint32_t previousWord) {
    CRegistryKey reg(key, HKEY_LOCAL_MACHINE, false);
    std::uint32_t value = 0;
    if (reg.ReadDword(name, &value)) return test(value) ? bit : 0;
    return reg.Busy() ? previousWord & bit : 0;
}

bool IsOne(std::uint32_t v) { return v == 1; }
bool IsNonZero(std::uint32_t v) { return v != 0; }

// The bits the settings give, from one read of each store.
std::uint32_t SettingBits(std::uint32_t previousWord) {
    platform::RegistryReadSnapshot snapshot;
    return SettingBit(settings::kTechnicalDataKey, settings::kNormalVoltageUPS, IsNonZero,
                      StatusNormalVoltageUps, previousWord) |
           SettingBit(settings::kSettingsKey, settings::kAdvancedUPS, IsOne, StatusAdvancedUps,
                      previousWord) |
           SettingBit(settings::kTechnicalDataKey, settings::kTestUsage, IsOne, StatusSelfTestInUse,
                      previousWord) |
           SettingBit(settings::kTechnicalDataKey, settings::kLongrunUPS, IsNonZero,
                      StatusLongRuntimeUps, previousWord);
}

}  // namespace

std::uint32_t ComputeStatusWord(CEventGenerator& generator, const CUPSData* snapshot,
                                std::uint32_t previousWord) {
    if (!snapshot) return 0;
    std::uint32_t word = SettingBits(previousWord);

    // Only a device that reports equal bounds for the first transfer point has a fixed one.
    double maxVolts = 0, minVolts = 0;
    const bool fixed = generator.GetDataItem(TransferVoltage1Max, &maxVolts) == RESULT_OK &&
                       generator.GetDataItem(TransferVoltage1Min, &minVolts) == RESULT_OK &&
                       maxVolts == minVolts;
    if (!fixed) word |= StatusTransferAdjustable;

    double unused = 0;
    if (generator.GetDataItem(OutletSetting1, &unused) == RESULT_OK) word |= StatusOutletControl;
    if (MayChangeSettings()) word |= StatusMayChangeSettings;
    if (!snapshot->UtilityPower) word |= StatusNoPowerSource;
    if (generator.GetDataItem(LoadCapacity, &unused) == RESULT_OK) word |= StatusLoadCapacity;
    return word;
}
