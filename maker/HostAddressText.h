#pragma once
// The computer's IPv4 address as the maker's feedback service identifies it.

#include <string>

// The last IPv4 address the computer's own host name resolves to, dotted ("192.168.1.20"); ""
// when the name does not resolve to one.
std::string GetHostAddressText();
