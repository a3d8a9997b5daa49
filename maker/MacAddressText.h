#pragma once
// The hardware address that identifies this computer to the maker, as "00-0C-29-4F-8E-35".

#include <string>

// The node of a new time-based UUID when that UUID is only unique on this computer (no card
// gave it a node); otherwise the address of the first Ethernet adapter. "" when there is none or
// the adapters cannot be listed.
std::string GetMacAddressText();
