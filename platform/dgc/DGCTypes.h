// Pixel and palette types of the 8-bit display.
#pragma once

#include <cstdint>

#include "platform/Palette.h"

enum TDisplayMode { dm640x480x8 };

constexpr int32_t DisplayWidth(TDisplayMode) { return 640; }
constexpr int32_t DisplayHeight(TDisplayMode) { return 480; }
