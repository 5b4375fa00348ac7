// The runtime helpers every layer shares: the process's random generator,
// rounding, rectangles, colours and the exception type the platform raises.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// ---- Failures -------------------------------------------------------------

// Raised by the platform layer; the message is the one users and tests see.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Random numbers -------------------------------------------------------

// The generator's state: RandSeed := RandSeed * 134775813 + 1 (mod 2^32).
extern uint32_t RandSeed;

// A whole number in 0..n-1 (Random(0) is 0); advances the state once.
int32_t Random(int32_t n);

// +1 or -1 from one Random(2): 0 gives -1.
int32_t RandomSign();

// True or false from one Random(2): 1 is true.
bool RandomBool();

// Seeds from the clock, or, under SetRandomizeBase(S), its k-th call sets S + k.
void Randomize();

// Makes Randomize deterministic (the simulator's --seed); nullopt restores the clock.
void SetRandomizeBase(std::optional<uint32_t> base);

// ---- Arithmetic -----------------------------------------------------------

// Nearest whole number, an exact half to the even neighbour.
int32_t Round(double x);

// C++'s / and % already truncate toward zero and give the dividend's sign,
// which is what the scene's div and mod mean.

// ---- Geometry -------------------------------------------------------------

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom are exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TRect{left, top, right, bottom};
}

// ---- Colours --------------------------------------------------------------

// 0x00BBGGRR; 0x02BBGGRR marks a palette-relative colour (matched to the nearest
// entry of the current palette, which is what every colour on an 8-bit surface is).
using TColor = uint32_t;

constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) { return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16); }
constexpr TColor PaletteRGB(uint8_t r, uint8_t g, uint8_t b) { return 0x02000000u | RGB(r, g, b); }
constexpr uint8_t GetRValue(TColor c) { return uint8_t(c); }
constexpr uint8_t GetGValue(TColor c) { return uint8_t(c >> 8); }
constexpr uint8_t GetBValue(TColor c) { return uint8_t(c >> 16); }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clYellow = RGB(255, 255, 0);
