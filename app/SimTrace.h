// The simulator's trace: the scene's scalar state as one JSON object per line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless/Backend.h"

class SimDriver;
class TKORVANE;

// CRC-32 of the page as presented: its indices row by row, then its 256
// palette entries as red, green, blue.
uint32_t PageCrc32(const headless::MemoryPresenter& display);

// {"frame":F,"flipped":B, every scalar field and unit variable, the star
// fields' Velocity and Towards, "PaletteCycleStep","PageCRC32"}; doubles read
// back exactly.
std::string TraceLine(TKORVANE& form, int64_t frame, bool flipped, uint32_t pageCrc32);
std::string ClosedLine(int64_t frame);

// The run as the trace tells it: the set-up (frame 0), then frame after frame
// up to frames or the form's close. Each line goes to write, when there is
// one (the page's checksum is only taken then); the run stops early once
// goOn, when there is one, says no.
void TraceFrames(SimDriver& driver, TKORVANE& form, const headless::MemoryPresenter& display, int64_t frames,
                 const std::function<void(const std::string&)>& write, const std::function<bool()>& goOn = {});
