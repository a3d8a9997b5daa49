/*
 * Gathers the fields of a feedback form from the user's answers, the registry and the system, and
 * has BuildFormBody join them. A registry value that cannot be read becomes empty text instead of
 * stopping the form, so the list handed over has the same names in the same order every time. The
 * computer identifier and the system's description are built by functions of their own, which can
 * be called without the form.
 */
#include "maker/FeedbackBody.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "core/OsHelpers.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "maker/FatDate.h"
#include "maker/FormBody.h"
#include "maker/HostAddressText.h"
#include "maker/MD5Checksum.h"
#include "maker/MacAddressText.h"
#include "platform/LocaleInfo.h"

namespace {

constexpr std::size_t kIdentifierBlockSize = 259;
constexpr int kGenericOsName = 126;

// "" when absent or longer than the 259 characters the value may have.
std::string ReadText(const char* keyPath, const char* name) {
    CRegistryKey key(keyPath, HKEY_LOCAL_MACHINE, false);
    char buffer[260] = {};
    return key.ReadString260(name, buffer) ? buffer : "";
}

std::string ReadDateText(const char* name) {
    CRegistryKey key(settings::kTechnicalDataKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t date = 0;
    return key.ReadDword(name, &date) ? FatDateText(date) : "";
}

// The results are ids for the StringLookup. 0 means that the kind has no name here, and
// FormatOsText then falls back to the generic one.
int OsNameId(OsKind osKind) {
    switch (osKind) {
        case OsKind::Win2000:
            return 125;
        case OsKind::Win95:
            return 124;
        case OsKind::Win98:
            return 123;
        case OsKind::WinMe:
            return 122;
        case OsKind::WinXp:
            return 8;
        case OsKind::Server2003:
            return 399;
        case OsKind::VistaOrLater:
            return 419;
        default:
            return 0;
    }
}

}  // namespace

// The hash covers the whole zero-filled block and not just the text, so the block size and the
// order of the two addresses are part of the result: changing either gives the same computer
// another identifier. Text beyond 259 bytes is cut off.
std::string ComputerIdentifier() {
    const std::string addresses = GetHostAddressText() + GetMacAddressText();
    std::array<std::uint8_t, kIdentifierBlockSize> block{};
    std::copy_n(addresses.begin(), std::min(addresses.size(), block.size()), block.begin());
    // 32 hexadecimal digits and the closing zero.
    char hex[33];
    Md5Hex(block.data(), static_cast<std::uint32_t>(block.size()), hex);
    return hex;
}

std::string FormatOsText(OsKind osKind, const platform::OsVersion& version,
                         const StringLookup& strings) {
    const int nameId = OsNameId(osKind);
    if (nameId == 0) return strings(kGenericOsName);
    char numbers[40];
    // Version 6.1 with build 7601 adds " (6.1.7601)" to the name. Only the low 16 bits of the
    // build are kept, so 65537 would read 1.
    std::snprintf(numbers, sizeof(numbers), " (%u.%u.%u)", version.major, version.minor,
                  version.build & 0xFFFF);
    return strings(nameId) + numbers;
}

std::string FeedbackOsText(const StringLookup& strings) {
    // When the version cannot be had, a system of a known kind is still named, followed by
    // (0.0.0).
    const platform::OsVersion unknown{0, 0, 0, 0};
    return FormatOsText(GetOsKind(), platform::OsInfo::Version().value_or(unknown), strings);
}

std::string BuildFeedbackBody(const FeedbackFlowState& state, const StringLookup& strings) {
    const bool contact = state.contactWanted == 1;
    // Unless contact is wanted, the contact's name, phone, e-mail and country go out as empty
    // fields; they are not left out of the form.
    const auto ifContact = [contact](const std::string& text) {
        return contact ? text : std::string();
    };
    const char* tech = settings::kTechnicalDataKey;
    // FeedbackType is one less than the category, so category 1 is sent as 0.
    return BuildFormBody({
        {"ProductName=", "OVRA"},
        {"ProductVersion=", ReadText(settings::kProductKey, settings::kVersion)},
        {"ContactName=", ifContact(state.contact.name)},
        {"ContactPhone=", ifContact(state.contact.phone)},
        {"ContactEmail=", ifContact(state.contact.email)},
        {"ContactCountry=", ifContact(platform::LocaleInfo::CountryIso())},
        {"ContactQuorvaneID=", ComputerIdentifier()},
        {"FeedbackType=", std::to_string(state.category - 1)},
        {"FeedbackText=", state.text},
        {"DataSubmitted=", state.dataConsent == 1 ? "1" : "0"},
        {"ProductOS=", FeedbackOsText(strings)},
        {"ModelName=", ReadText(tech, settings::kUPSModel)},
        {"SerialNumber=", ReadText(tech, settings::kUPSSerialNumber)},
        {"FirmwareRev=", ReadText(tech, settings::kUPSFirmware)},
        {"USBFirmwareRev=", ReadText(tech, settings::kUSBFirmware)},
        {"BatteryReplaceDate=", ReadDateText(settings::kUPSBatteryManufacture)},
        {"ManufactureDate=", ReadDateText(settings::kUPSManufacture)},
    });
}
