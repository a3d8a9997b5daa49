#pragma once
// Standard Base64 ("+", "/", "=" padding), no line breaks. The maker's form bodies carry the
// text as it is, without percent-encoding.

#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
