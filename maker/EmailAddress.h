#pragma once
// The check of the e-mail address a user leaves for an answer to feedback. It is deliberately
// narrower than RFC 5322: it accepts the addresses people type, so that the maker can reply.

#include <string_view>

// Split at the last "@"; the local part is 1 to 254 characters of letters, digits and
// .!#$%&*+-/=?^_`{|}~ (no "." first or last), or any text in exactly two double quotes around it;
// the domain is 4 to 254 letters, digits, "." and "-", with a "." in it, no "." first, last or
// next to another, and a last label of 1 to 6 characters. Letters compare without case.
bool IsValidEmail(std::string_view address);
