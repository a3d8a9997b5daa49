#pragma once
// The product's key tree and the names of the values that several parts of the program share.

namespace settings {

constexpr const char* kProductKey = "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100";
constexpr const char* kSettingsKey =
    "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Settings";
constexpr const char* kShutdownKey =
    "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Shutdown";
constexpr const char* kDefaultKey =
    "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Default";
constexpr const char* kTechnicalDataKey =
    "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Technical Data";
constexpr const char* kEventloggingKey =
    "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Eventlogging";
constexpr const char* kPotKey = "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\POT";

// Product key
constexpr const char* kInstallPath = "InstallPath";
constexpr const char* kVersion = "Version";

// Settings key
constexpr const char* kEnableUI = "EnableUI";
constexpr const char* kAdvancedUPS = "AdvancedUPS";
constexpr const char* kRuntimeRemainingLimit = "Runtime remaining limit";
constexpr const char* kNotificationAlarmChoice = "Notification alarm choice";
constexpr const char* kNotificationOffBetweenHours = "Notification off between hours";
constexpr const char* kNotificationOffStartHour = "Notification off start hour";
constexpr const char* kNotificationOffEndHour = "Notification off end hour";
constexpr const char* kApplicationDataCollection = "Application Data Collection";
// Settings key: machine-wide as the UPS service writes it, else the current user's.
constexpr const char* kShutdownStarted = "ShutdownStarted";
// Options page
constexpr const char* kNotificationSoundsEnabled = "Notification sounds enabled";
constexpr const char* kEnableSystray = "EnableSystray";

// Shutdown key
constexpr const char* kTerminate = "Terminate";
constexpr const char* kAbortShutdownImminent = "AbortShutdownImminent";

// Default key
constexpr const char* kDefaultRuntimeRemaining = "Default Runtime remaining";

// Technical Data key
constexpr const char* kNormalVoltageUPS = "NormalVoltageUPS";
constexpr const char* kLongrunUPS = "LongrunUPS";
constexpr const char* kTestUsage = "TestUsage";
constexpr const char* kUPSModel = "UPSModel";
constexpr const char* kUPSSerialNumber = "UPSSerialNumber";
constexpr const char* kUPSFirmware = "UPSFirmware";
constexpr const char* kUSBFirmware = "USBFirmware";
constexpr const char* kUPSManufacture = "UPSManufacture";
constexpr const char* kUPSBatteryManufacture = "UPSBatteryManufacture";
constexpr const char* kName = "Name";
constexpr const char* kPhone = "Phone";
constexpr const char* kEmail = "Email";

// Eventlogging key
constexpr const char* kImagePath = "ImagePath";
constexpr const char* kMaxSize = "MaxSize";
constexpr const char* kFreeDiskSpace = "FreeDiskSpace";
constexpr const char* kTruncationPercent = "TruncationPercent";

// POT key
constexpr const char* kPotEnabled = "Enabled";
constexpr const char* kZipCode = "ZipCode";
constexpr const char* kHttpClient = "HttpClient";
constexpr const char* kHttpServerUrl = "HttpServerUrl";
constexpr const char* kHttpServer = "HttpServer";
constexpr const char* kProductVer = "ProductVer";
// Status-report hosts chosen by a "dev.ini" or "stage.ini" beside the program.
constexpr const char* kHttpServerDev = "HttpServerDev";
constexpr const char* kHttpServerStage = "HttpServerStage";
// The feedback service's host when no "feedback.ini" in the installation folder names one.
constexpr const char* kFeedbackServer = "FeedbackServer";

}  // namespace settings
