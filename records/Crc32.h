#pragma once
// CRC-32 (the polynomial of zlib and Ethernet), for the checksums of the power history's records.
// A small table of our own keeps the records library free of a compression library it would use
// for nothing else.

#include <cstddef>
#include <cstdint>

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size);
