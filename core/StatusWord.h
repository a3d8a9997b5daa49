#pragma once
// The status word: capability and configuration bits recomputed at every poll and handed to
// every page.

#include <cstdint>

#include "devgate/Devgate.h"

constexpr std::uint32_t StatusAdvancedUps = 0x1;
constexpr std::uint32_t StatusLongRuntimeUps = 0x2;
constexpr std::uint32_t StatusSelfTestInUse = 0x4;
constexpr std::uint32_t StatusTransferAdjustable = 0x8;
constexpr std::uint32_t StatusOutletControl = 0x10;
constexpr std::uint32_t StatusNormalVoltageUps = 0x20;
constexpr std::uint32_t StatusNoPowerSource = 0x40;
constexpr std::uint32_t StatusMayChangeSettings = 0x80;
constexpr std::uint32_t StatusLoadCapacity = 0x100;

// 0 when there is no snapshot; otherwise the settings, the device's answers and the user's rights.
// A setting the store cannot give now (another program keeps it locked) keeps its bit from
// previousWord.
std::uint32_t ComputeStatusWord(CEventGenerator& generator, const CUPSData* snapshot,
                                std::uint32_t previousWord);
