// CRC-32 as zlib and PNG compute it (the reflected polynomial 0xEDB88320), for
// builds without zlib.
#pragma once

#include <cstdint>
#include <span>

// Continues a CRC over more bytes; start with crc = 0.
uint32_t Crc32(uint32_t crc, std::span<const uint8_t> bytes);
