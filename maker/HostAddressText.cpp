/*
 * Takes the last listed address, checking first that there is one.
 */
#include "maker/HostAddressText.h"

#include "platform/SystemInfo.h"

std::string GetHostAddressText() {
    const auto addresses = platform::SystemInfo::Get().OwnHostIPv4Addresses();
    return addresses.empty() ? std::string() : addresses.back();
}
