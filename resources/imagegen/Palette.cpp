/*
 * Builds the palette from a few key colours per ramp and finds the palette entry nearest to a
 * drawn colour. The drawing colours from RampColour and the stored entries from ScenePalette come
 * from the same interpolation over the same table, so a ramp step is drawn in exactly the colour
 * the palette holds. PaletteMapper searches that palette and remembers its answers.
 */
#include "resources/imagegen/Palette.h"

#include <initializer_list>

namespace art {
namespace {

struct RampDesign {
  Ramp ramp;
  int first;
  int length;
  // Key colours spread evenly over the ramp; shadows lean cool, lights warm.
  std::initializer_list<Rgb> keys;
};

// 10..132 and 134..139; 133 is black.
const RampDesign kRamps[] = {
    {Ramp::Grey, 10, 16, {{22, 22, 30}, {70, 70, 82}, {128, 128, 138}, {190, 190, 196}, {255, 255, 255}}},
    {Ramp::Steel,
     26,
     16,
     {{16, 20, 40}, {44, 56, 88}, {86, 106, 138}, {146, 166, 192}, {212, 224, 238}, {250, 252, 255}}},
    {Ramp::Beige,
     42,
     14,
     {{46, 38, 30}, {104, 92, 74}, {162, 150, 124}, {208, 198, 170}, {234, 228, 206}, {252, 250, 238}}},
    {Ramp::Gold,
     56,
     12,
     {{54, 26, 10}, {128, 68, 16}, {204, 132, 30}, {244, 196, 70}, {255, 238, 150}, {255, 255, 232}}},
    {Ramp::Red, 68, 12, {{44, 6, 14}, {112, 14, 20}, {188, 30, 26}, {236, 74, 48}, {255, 144, 118}, {255, 214, 200}}},
    {Ramp::Flame,
     80,
     12,
     {{140, 18, 0}, {214, 56, 0}, {255, 116, 0}, {255, 178, 28}, {255, 230, 110}, {255, 255, 226}}},
    {Ramp::Blue,
     92,
     12,
     {{10, 12, 44}, {22, 32, 104}, {32, 72, 172}, {62, 124, 222}, {124, 182, 250}, {204, 232, 255}}},
    {Ramp::Green, 104, 10, {{8, 32, 14}, {22, 82, 32}, {52, 142, 42}, {122, 202, 72}, {204, 246, 144}}},
    {Ramp::Teal, 114, 10, {{6, 32, 40}, {12, 82, 92}, {32, 142, 152}, {92, 202, 202}, {194, 250, 246}}},
    {Ramp::Violet, 124, 9, {{26, 12, 44}, {62, 32, 94}, {112, 62, 152}, {172, 122, 212}, {222, 194, 246}}},
    {Ramp::Glass, 134, 6, {{14, 18, 24}, {32, 42, 50}, {52, 66, 78}, {78, 94, 108}, {112, 128, 142}, {152, 168, 182}}},
};

// The enum value is the row number, so the rows of kRamps must stay in the order of Ramp; the
// row's own ramp field is not consulted.
const RampDesign& Design(Ramp ramp) { return kRamps[static_cast<int>(ramp)]; }

// Stretches the steps over the gaps between keys. Grey step 1 has 4 segments and length 16, so t =
// 4/15, k = 0 and f = 0.267; red becomes 22 + 48 * 0.267, rounded to 35.
Rgb Interpolate(const RampDesign& d, int step) {
  const Rgb* keys = d.keys.begin();
  const int segments = static_cast<int>(d.keys.size()) - 1;
  const double t = d.length == 1 ? 0.0 : double(step) * segments / (d.length - 1);
  int k = static_cast<int>(t);
  // The last step lands exactly on the last key; staying in the final segment with f = 1 keeps
  // keys[k + 1] inside the list.
  if (k >= segments) k = segments - 1;
  const double f = t - k;
  auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * f + 0.5); };
  return {mix(keys[k].r, keys[k + 1].r), mix(keys[k].g, keys[k + 1].g), mix(keys[k].b, keys[k + 1].b)};
}

// The window system's fixed colours at both ends, then the named colours.
constexpr Rgb kSystemLow[9] = {{128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},    {128, 0, 128},
                               {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
constexpr Rgb kNamed[6] = {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
constexpr Rgb kSystemHigh[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                 {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

TPaletteEntry Entry(Rgb c) { return {c.r, c.g, c.b, 0}; }

}  // namespace

int RampLength(Ramp ramp) { return Design(ramp).length; }

uint8_t RampIndex(Ramp ramp, int step) {
  const RampDesign& d = Design(ramp);
  if (step < 0) step = 0;
  if (step >= d.length) step = d.length - 1;
  return static_cast<uint8_t>(d.first + step);
}

Rgb RampColour(Ramp ramp, int step) {
  const RampDesign& d = Design(ramp);
  // Going through RampIndex applies its clamping; subtracting first turns the index back into a
  // step.
  return Interpolate(d, RampIndex(ramp, step) - d.first);
}

TPaletteEntries ScenePalette() {
  TPaletteEntries p{};  // 0 and 140..239 stay black
  for (int i = 0; i < 9; ++i) p[1 + i] = Entry(kSystemLow[i]);
  for (const RampDesign& d : kRamps)
    for (int s = 0; s < d.length; ++s) p[d.first + s] = Entry(Interpolate(d, s));
  // Violet ends at 132 and Glass starts at 134, which leaves this entry free.
  p[kBlack] = Entry({0, 0, 0});
  for (int i = 0; i < 6; ++i) p[240 + i] = Entry(kNamed[i]);
  for (int i = 0; i < 10; ++i) p[246 + i] = Entry(kSystemHigh[i]);
  return p;
}

// One byte per 24-bit colour, 16 MB for a mapper. Zero can mean "empty" because Nearest returns 10
// to 139.
PaletteMapper::PaletteMapper() : cache_(std::size_t{1} << 24, 0) {}

uint8_t PaletteMapper::Map(Rgb c, uint8_t alpha) {
  if (alpha < 128) return kTransparent;
  uint8_t& slot = cache_[(std::size_t{c.r} << 16) | (std::size_t{c.g} << 8) | c.b];
  if (slot == 0) slot = Nearest(c);
  return slot;
}

uint8_t PaletteMapper::Nearest(Rgb c) const {
  static const TPaletteEntries palette = ScenePalette();
  int best = kBlack;
  long bestDistance = -1;
  // The system and named colours are left out: pure white maps to 25, the top of Grey, not to 255.
  // On a tie the lower index wins.
  for (int i = kFirstPictureColour; i <= kLastPictureColour; ++i) {
    // Weighted for the eye: green counts most, blue least.
    const long dr = long(c.r) - palette[i].peRed, dg = long(c.g) - palette[i].peGreen,
               db = long(c.b) - palette[i].peBlue;
    const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace art
