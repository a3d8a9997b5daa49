#pragma once
// Dates the UPS reports in the FAT file-system layout: year - 1980 in bits 9 and up, month in
// bits 5 to 8, day in bits 0 to 4.

#include <cstdint>
#include <string>

// "Mar-07-2006", month names in English whatever the user's language, as the maker reads them;
// "" for 0 and for a value that is no calendar date of a four-digit year.
std::string FatDateText(std::uint32_t fatDate);
