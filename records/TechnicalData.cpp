/*
 * Fetches the facts for the technical data page, words them and writes them out as a report.
 * ReadSettingsRows fills four of the eight fields; the caller supplies the self-test, memory and
 * disk space fields before asking for the report. The Describe functions fetch a figure from the
 * system and pass it to the Format functions, which work on the number given. The report reads its
 * values from TechnicalData alone, so it shows what was gathered earlier and measures nothing
 * anew.
 */
#include "records/TechnicalData.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/LocaleInfo.h"
#include "platform/SystemInfo.h"
#include "platform/WinPath.h"
#include "records/PowerEventStats.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A registry string as a 260-byte buffer holds it; nullopt when missing.
std::optional<std::string> ReadString(const char* key, const char* name) {
    CRegistryKey opened(key, HKEY_LOCAL_MACHINE, false);
    char buffer[260] = {};
    if (!opened.ReadString260(name, buffer)) return std::nullopt;
    // Ends the string even if the value filled the whole buffer, since the constructor below reads
    // up to a zero byte.
    buffer[sizeof(buffer) - 1] = '\0';
    return std::string(buffer);
}

void AppendLine(std::string* report, const std::string& label, const std::string& value) {
    *report += label + " " + value + "\r\n";
}

}  // namespace

void ReadSettingsRows(TechnicalData* data, const TextSource& texts) {
    const char* technical = settings::kTechnicalDataKey;
    data->model = ReadString(technical, settings::kUPSModel).value_or("");
    data->serialNumber = ReadString(technical, settings::kUPSSerialNumber).value_or("");
    data->upsFirmware = ReadString(technical, settings::kUPSFirmware).value_or("");
    const std::optional<std::string> version =
        ReadString(settings::kProductKey, settings::kVersion);
    data->softwareVersion = texts.Load(tech_text::kProductName) + " " +
                            version.value_or(texts.Load(tech_text::kVersionUnknown));
}

// The unit is chosen before rounding, so one byte less than 1 GiB shows as 1024 in megabytes, not
// as 1 in gigabytes.
std::string FormatMemory(std::uint64_t bytes, const TextSource& texts) {
    double value = static_cast<double>(bytes);
    int unit = tech_text::kBytes;
    if (bytes >= kGiB) {
        value /= static_cast<double>(kGiB);
        unit = tech_text::kGigabytes;
    } else if (bytes >= kMiB) {
        value /= static_cast<double>(kMiB);
        unit = tech_text::kMegabytes;
    }
    // At least two characters, so one-digit amounts come with a leading space, which goes.
    char number[32];
    std::snprintf(number, sizeof number, "%2.f", value);
    // 7.7 GiB prints as " 8" and is shown from its second character.
    const char* shown = number[0] == ' ' ? number + 1 : number;
    return std::string(shown) + " " + texts.Load(unit);
}

std::string DescribeMemory(const TextSource& texts) {
    return FormatMemory(platform::SystemInfo::Get().InstalledMemoryBytes(), texts);
}

std::string FormatFreeDiskSpace(std::uint64_t freeBytes, const TextSource& texts) {
    // The integer division drops the remainder: 5.9 MiB counts as 5.
    return platform::LocaleInfo::FormatGroupedNumber(freeBytes / kMiB) + " " +
           texts.Load(tech_text::kMegabytes);
}

std::optional<std::string> InstallationDriveFolder(const std::optional<std::string>& installPath) {
    std::string root = "C:\\";
    // The size is checked before the first two characters are read, and the cast keeps isalpha
    // from getting a negative value, which is undefined. "D:\Apps" gives the root "D:\"; a path of
    // neither form keeps drive C.
    if (installPath && installPath->size() >= 2 && (*installPath)[1] == ':' &&
        std::isalpha(static_cast<unsigned char>((*installPath)[0]))) {
        root = installPath->substr(0, 2) + "\\";
    } else if (installPath && installPath->starts_with('/')) {
        // Installed under a native path: the file system that holds that folder.
        return installPath;
    }
    return platform::WinPath::ToNative(root);
}

std::string DescribeFreeDiskSpace(const TextSource& texts) {
    const std::optional<std::string> folder =
        InstallationDriveFolder(ReadString(settings::kProductKey, settings::kInstallPath));
    // An unmapped drive and a failed query both end as an empty text, so the row keeps its label
    // without a figure.
    if (!folder) return {};
    const std::optional<platform::DiskSpace> space =
        platform::SystemInfo::Get().FreeDiskSpace(*folder);
    if (!space) return {};
    return FormatFreeDiskSpace(space->freeForCaller, texts);
}

std::string TechnicalDataReport(const TechnicalData& data, bool upsPresent,
                                const TextSource& texts) {
    using namespace tech_text;
    std::string report;
    if (!upsPresent) report += texts.Load(kNotConnected) + " \r\n\r\n";
    AppendLine(&report, texts.Load(kModelLabel), data.model);
    AppendLine(&report, texts.Load(kSerialNumberLabel), data.serialNumber);
    AppendLine(&report, texts.Load(kUpsFirmwareLabel), data.upsFirmware);
    // Self-tests not in use are recognised by the text itself, so selfTestDate must hold exactly
    // what this same source loads for that id; a text from another language would bring both rows
    // back.
    if (data.selfTestDate != texts.Load(stats_text::kSelfTestsNotInUse)) {
        AppendLine(&report, texts.Load(kSelfTestDateLabel), data.selfTestDate);
        AppendLine(&report, texts.Load(kSelfTestResultLabel), data.selfTestResult);
    }
    AppendLine(&report, texts.Load(kMemoryLabel), data.installedMemory);
    AppendLine(&report, texts.Load(kFreeDiskSpaceLabel), data.freeDiskSpace);
    AppendLine(&report, texts.Load(kSoftwareVersionLabel), data.softwareVersion);
    return report;
}

bool SaveTechnicalDataReport(const std::string& path, const TechnicalData& data, bool upsPresent,
                             const TextSource& texts) {
    // Binary mode writes the CR LF pairs as they stand, without newline translation.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << TechnicalDataReport(data, upsPresent, texts);
    // Flushed before the state is tested, so that an error in writing out the buffer, such as a
    // full disk, still reaches the caller.
    return static_cast<bool>(file.flush());
}
