#pragma once
// The maker's form bodies: "Key=" followed by the Base64 text of its value, fields joined by "&".
// The Base64 text is not percent-encoded; the maker's services read it as it stands.

#include <string>
#include <utility>
#include <vector>

// keys carry their "=" ("MacAddress=").
std::string BuildFormBody(const std::vector<std::pair<std::string, std::string>>& fields);
