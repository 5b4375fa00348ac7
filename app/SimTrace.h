// The simulator's trace: the scene's scalar state as one JSON object per line.
#pragma once

#include <cstdint>
#include <string>

class TKORVANE;

// {"frame":F,"flipped":B, every scalar field and unit variable, the star
// fields' Velocity and Towards, "PaletteCycleStep"}; doubles read back exactly.
std::string TraceLine(TKORVANE& form, int64_t frame, bool flipped);
std::string ClosedLine(int64_t frame);
