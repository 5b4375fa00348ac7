// The simulator's trace: the scene's scalar state as one JSON object per line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/Backend.h"

class TKORVANE;

// CRC-32 of the page as presented: its indices row by row, then its 256
// palette entries as red, green, blue.
uint32_t PageCrc32(const headless::MemoryPresenter& display);

// {"frame":F,"flipped":B, every scalar field and unit variable, the star
// fields' Velocity and Towards, "PaletteCycleStep","PageCRC32"}; doubles read
// back exactly.
std::string TraceLine(TKORVANE& form, int64_t frame, bool flipped, uint32_t pageCrc32);
std::string ClosedLine(int64_t frame);
