#pragma once
// The facts the technical data page shows a support technician, and the report it saves of them.
// Free of the window system, so that the page only shows and saves what is made here.

#include <cstdint>
#include <optional>
#include <string>

#include "records/TextSource.h"

namespace tech_text {
constexpr int kModelLabel = 104;
constexpr int kSerialNumberLabel = 109;
constexpr int kUpsFirmwareLabel = 111;
constexpr int kSoftwareVersionLabel = 107;
constexpr int kSelfTestDateLabel = 36;
constexpr int kSelfTestResultLabel = 356;
constexpr int kMemoryLabel = 108;
constexpr int kFreeDiskSpaceLabel = 110;
constexpr int kNotConnected = 347;
constexpr int kProductName = 136;
constexpr int kVersionUnknown = 139;
constexpr int kGigabytes = 6294;
constexpr int kMegabytes = 6221;
constexpr int kBytes = 6220;
}  // namespace tech_text

// The eight values in the page's row order.
struct TechnicalData {
    std::string model;
    std::string serialNumber;
    std::string upsFirmware;
    std::string softwareVersion;
    std::string selfTestDate;
    std::string selfTestResult;
    std::string installedMemory;
    std::string freeDiskSpace;
};

// Model, serial number and firmware from the Technical Data key (empty when missing), and the
// product name with the Version of the product key (or the text for an unknown version).
void ReadSettingsRows(TechnicalData* data, const TextSource& texts);

// "512 MB", "1 GB", "0 bytes": the largest unit the amount reaches, rounded to whole units.
std::string FormatMemory(std::uint64_t bytes, const TextSource& texts);
// The memory installed in this computer (platform::SystemInfo), formatted as above.
std::string DescribeMemory(const TextSource& texts);

// Whole megabytes, rounded down and grouped as the user's locale groups numbers: "12,345 MB".
std::string FormatFreeDiskSpace(std::uint64_t freeBytes, const TextSource& texts);
// The native folder whose file system is the installation drive: the folder the drive letter of
// installPath maps to, drive C when there is no installPath, the path itself when it is native;
// nullopt when the drive maps nowhere.
std::optional<std::string> InstallationDriveFolder(const std::optional<std::string>& installPath);
// The space this user may still use on the installation drive (InstallPath of the product key);
// "" when the system cannot tell.
std::string DescribeFreeDiskSpace(const TextSource& texts);

// The saved report: the not-connected note first when no UPS is present, then one "label value"
// line per row, with the two self-test rows left out while self-tests are not in use (their date
// is then the not-in-use text). Lines end in CR LF, as the report's readers on Windows expect.
std::string TechnicalDataReport(const TechnicalData& data, bool upsPresent,
                                const TextSource& texts);
// Writes the report to path, replacing any file there; false when the file cannot be written.
bool SaveTechnicalDataReport(const std::string& path, const TechnicalData& data, bool upsPresent,
                             const TextSource& texts);
