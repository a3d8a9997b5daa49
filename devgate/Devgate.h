#pragma once
// The UPS access library: one generator per program run, an event set refilled at each poll, and
// a library-owned snapshot of the UPS's present values. The backend is chosen at InitUPS by
// DEVGATE_BACKEND or the stored setting ("sim" or "nut"; unset, "nut" for the installed programs
// and "sim" for a build tree's: devgate/NutSettings.h).

#include <cstdint>
#include <memory>
#include <optional>

#if defined(DEVGATE_BUILDING)
#define DEVGATE_API __attribute__((visibility("default")))
#else
#define DEVGATE_API
#endif

typedef std::int32_t ErrCode;
constexpr ErrCode RESULT_UNSET = 1001;
constexpr ErrCode RESULT_OK = 1002;
constexpr ErrCode RESULT_FAILED = 1003;         // the call reached the UPS and it refused
constexpr ErrCode RESULT_NO_DEVICE = 1004;      // no UPS is linked
constexpr ErrCode RESULT_NOT_SUPPORTED = 1005;  // the UPS does not offer this item
constexpr ErrCode RESULT_BAD_ARGUMENT = 1006;   // null pointer or value out of range
constexpr ErrCode RESULT_NOT_INITIALISED = 1007;
// Used by the event log store, not by this library.
constexpr ErrCode RESULT_NO_FILE = 1011;
constexpr ErrCode RESULT_NO_ACCESS = 1012;

// Data-item keys of GetDataItem and SetDataItem.
typedef std::uint64_t DataItemKey;
constexpr DataItemKey AudibleAlarmControl = 0x4;
constexpr DataItemKey TransferVoltage2 = 0x100;
constexpr DataItemKey TransferVoltage2Max = 0x200;
constexpr DataItemKey TransferVoltage2Min = 0x400;
constexpr DataItemKey TransferVoltage1 = 0x800;
constexpr DataItemKey TransferVoltage1Min = 0x1000;
constexpr DataItemKey TransferVoltage1Max = 0x2000;
constexpr DataItemKey SensitivityLevel = 0x8000;
constexpr DataItemKey StatusRow7Value = 0x4000000;
constexpr DataItemKey NominalVoltage = 0x10000000;
constexpr DataItemKey SelfTestTrigger = 0x80000000;
constexpr DataItemKey BatteryCheckValue = 0x100000000;
constexpr DataItemKey RuntimeOnBattery = 0x20000000000;
constexpr DataItemKey LoadCapacity = 0x40000000000;
constexpr DataItemKey OutletSetting1 = 0x100000000000;
constexpr DataItemKey OutletSetting2 = 0x200000000000;
constexpr DataItemKey StatusRow8Value = 0x1000000000000;
constexpr DataItemKey StatusRow9Value = 0x2000000000000;
constexpr DataItemKey OutletSetting3 = 0x10000000000000;

// Event bits of CEvents::HasEventTriggered. Each is raised once, at the first poll after the change
// that caused it. devgate/NutMapping.h says which device change raises which bit.
typedef std::uint32_t EventParam;
constexpr EventParam EventUtilityLost = 0x1;  // on battery now; recompute the status line
constexpr EventParam EventUtilityBack = 0x2;
constexpr EventParam EventLinkLost = 0x4;       // the UPS is gone (unplugged, removed)
constexpr EventParam EventLinkMade = 0x8;       // the UPS is here, on utility power
constexpr EventParam EventShortRuntime = 0x10;  // full battery, short runtime (text 331)
constexpr EventParam EventLowBattery = 0x20;    // recompute the status line
constexpr EventParam EventOverload = 0x40;
// A condition the status line tells of began or ended (a fault cleared, boosting ended, the output
// went off): recompute the status line from the snapshot.
constexpr EventParam EventConditionChanged = 0x80;
// The UPS shows FSD: the computer that serves it tells every computer on it to shut down.
constexpr EventParam EventForcedShutdown = 0x100;
constexpr EventParam EventSelfTestPassed = 0x200;
constexpr EventParam EventSelfTestFailed = 0x400;
constexpr EventParam EventUpsAlarm = 0x800;  // recompute the status line
constexpr EventParam EventBatteryDisconnected = 0x4000;
constexpr EventParam EventSettingsChanged = 0x8000;  // recompute the status line
constexpr EventParam EventLinkLost2 = 0x40000;       // communication with the UPS lost
constexpr EventParam EventBoosting = 0x4000000;      // raising a low input voltage (text 394)
constexpr EventParam EventTrimming = 0x8000000;      // lowering a high input voltage (text 395)
constexpr EventParam EventLinkMade2 = 0x20000000;    // the UPS is here, on battery
constexpr EventParam EventReplaceBattery = 0x40000000;
constexpr EventParam EventReplaceBattery2 = 0x80000000;  // not raised: one replace flag is known

// The UPS's present values; an absent value is one the UPS does not report now.
class DEVGATE_API CUPSData {
public:
    std::optional<double> LoadPercent;
    std::optional<double> AlarmSetting;      // 1 = silenced
    std::optional<double> UtilityPower;      // 1 utility, 0 battery
    std::optional<double> RuntimeRemaining;  // seconds
    std::optional<double> BatteryCharge;     // percent
    std::optional<double> ReplaceBatteryFlag;
    std::optional<double> ConditionFlagA;
    std::optional<double> OverloadFlag;
    std::optional<double> ConditionFlagB;
    std::optional<double> InputVoltage;      // volts
    std::optional<double> BatteryConnected;  // 0 = no
};

class DEVGATE_API CEvents {
public:
    CEvents() = default;
    bool HasEventTriggered(EventParam event) const { return (m_bits & event) != 0; }
    std::uint32_t Bits() const { return m_bits; }
    void Set(std::uint32_t bits) { m_bits = bits; }

private:
    std::uint32_t m_bits = 0;
};

namespace devgate {
class Device;
}

class DEVGATE_API CEventGenerator {
public:
    CEventGenerator();
    ~CEventGenerator();
    CEventGenerator(const CEventGenerator&) = delete;
    CEventGenerator& operator=(const CEventGenerator&) = delete;

    // Connects to the backend the settings name. The UPS as found now is where events start: a
    // UPS already linked raises no link-made event, one that appears later does. The NUT backend
    // does not wait for upsd: its first answer, when it comes, is where its events start.
    ErrCode InitUPS();
    bool IsDevicePresent();
    // Fills events with everything triggered since the previous call.
    ErrCode GetUPSEvents(CEvents& events);
    // Stores the library-owned snapshot; the pointer stays valid until the generator ends. While
    // no UPS is linked every value in it is absent. Before InitUPS nothing is stored.
    ErrCode GetSnapshotHandle(CUPSData** snapshot);
    ErrCode GetDataItem(DataItemKey key, double* value);
    ErrCode SetDataItem(DataItemKey key, std::int32_t value);

private:
    std::unique_ptr<devgate::Device> m_device;
    CUPSData m_snapshot;
};

// While one lives on this thread, the library looks at the UPS once and the calls after answer
// from that look, so that the many questions of one poll agree with each other and cost one look
// (writes still reach the UPS, and what they changed shows at once). One made meanwhile, by the
// poll of a dialog's event loop, looks afresh.
class DEVGATE_API CPollLook {
public:
    CPollLook();
    ~CPollLook();
    CPollLook(const CPollLook&) = delete;
    CPollLook& operator=(const CPollLook&) = delete;

private:
    std::uint64_t m_outer;
};
