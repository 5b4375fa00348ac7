// Writes a page as an 8-bit indexed PNG whose palette is the one it was shown with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Palette.h"

namespace headless {

// Raises an Exception, "cannot write PATH: reason", when the file cannot be
// written; what was written of it stays.
void WriteIndexedPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                     const TPaletteEntries& palette);

}  // namespace headless
