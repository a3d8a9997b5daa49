#include "core/StatusWord.h"

#include "core/OsHelpers.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"

namespace {

bool DwordIs(const char* key, const char* name, bool (*test)(std::uint32_t)) {
    CRegistryKey reg(key, HKEY_LOCAL_MACHINE, false);
    std::uint32_t value = 0;
    return reg.ReadDword(name, &value) && test(value);
}

bool IsOne(std::uint32_t v) { return v == 1; }
bool IsNonZero(std::uint32_t v) { return v != 0; }

}  // namespace

std::uint32_t ComputeStatusWord(CEventGenerator& generator, const CUPSData* snapshot) {
    if (!snapshot) return 0;
    std::uint32_t word = 0;
    if (DwordIs(settings::kTechnicalDataKey, settings::kNormalVoltageUPS, IsNonZero)) {
        word |= StatusNormalVoltageUps;
    }
    if (DwordIs(settings::kSettingsKey, settings::kAdvancedUPS, IsOne)) word |= StatusAdvancedUps;
    if (DwordIs(settings::kTechnicalDataKey, settings::kTestUsage, IsOne))
        word |= StatusSelfTestInUse;

    // Only a device that reports equal bounds for the first transfer point has a fixed one.
    double maxVolts = 0, minVolts = 0;
    const bool fixed = generator.GetDataItem(TransferVoltage1Max, &maxVolts) == RESULT_OK &&
                       generator.GetDataItem(TransferVoltage1Min, &minVolts) == RESULT_OK &&
                       maxVolts == minVolts;
    if (!fixed) word |= StatusTransferAdjustable;

    if (DwordIs(settings::kTechnicalDataKey, settings::kLongrunUPS, IsNonZero)) {
        word |= StatusLongRuntimeUps;
    }
    double unused = 0;
    if (generator.GetDataItem(OutletSetting1, &unused) == RESULT_OK) word |= StatusOutletControl;
    if (MayChangeSettings()) word |= StatusMayChangeSettings;
    if (!snapshot->UtilityPower) word |= StatusNoPowerSource;
    if (generator.GetDataItem(LoadCapacity, &unused) == RESULT_OK) word |= StatusLoadCapacity;
    return word;
}
