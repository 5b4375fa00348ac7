#include "starfield/DGCStar.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "platform/Rtl.h"
#include "platform/dgc/DGCScreen.h"

namespace {
// Stands for "half the screen" in CenterX/CenterY and "the whole screen" in
// EdgeRight/EdgeBottom until Initialize resolves it.
constexpr int32_t Unresolved = 9999;
}  // namespace

TStar* TDGCStarField::ZeroedStars() {
  auto* stars = static_cast<TStar*>(std::calloc(Capacity, sizeof(TStar)));
  if (!stars) throw std::bad_alloc();
  return stars;
}

void TDGCStarField::Initialize() {
  TDGCSurface* back = DGCScreen->BackBuffer();
  Pitch = back->Pitch();
  ScreenWidth = back->Width();
  ScreenHeight = back->Height();

  if (EdgeRight > ScreenWidth) EdgeRight = ScreenWidth;
  if (EdgeBottom > ScreenHeight) EdgeBottom = ScreenHeight;

  EdgeLeft = std::max(EdgeLeft, 0);
  EdgeTop = std::max(EdgeTop, 0);
  EdgeRight = std::max(EdgeRight, 0);
  EdgeBottom = std::max(EdgeBottom, 0);

  if (CenterX == Unresolved) CenterX = ScreenWidth / 2;
  if (CenterY == Unresolved) CenterY = ScreenHeight / 2;

  PlaceStars();
  MoveAndPlot();
}

void TDGCStarField::Update() {
  // The display may have gone away under us; there is nothing to draw on.
  if (DGCScreen == nullptr) return;
  if (Erase) DGCScreen->BackBuffer()->EraseRect(Rect(EdgeLeft, EdgeTop, EdgeRight, EdgeBottom), 0);
  MoveAndPlot();
}

void TDGCStarField::Notification(const TDGCScreen* removed) {
  if (removed == DGCScreen) DGCScreen = nullptr;
}

void TDGCStarField::PlaceStars() {
  Randomize();
  const int32_t count = StarsInUse();
  for (int32_t n = 0; n < count; ++n) {
    TStar& star = Stars[size_t(n)];
    switch (StarMode) {
      case Horizontal:
        star.X = Random(ScreenWidth);
        star.Y = EdgeTop + Random(EdgeBottom - EdgeTop);
        star.Z = Random(255);
        PlaceFlatColor(star);
        break;
      case Vertical:
        star.X = EdgeLeft + Random(EdgeRight - EdgeLeft);
        star.Y = Random(ScreenHeight);
        star.Z = Random(255);
        PlaceFlatColor(star);
        break;
      case ThreeD:
        star.X = Random(ScreenWidth) - ScreenWidth / 2;
        star.Y = Random(ScreenHeight) - ScreenHeight / 2;
        star.Z = Random(255);
        star.Color = uint8_t(Random(255));
        break;
    }
  }
}

// Placement alone gives depth 0 no colour: such a star keeps its old one until
// it first re-spawns.
void TDGCStarField::PlaceFlatColor(TStar& star) {
  if (Colored)
    star.Color = uint8_t(Random(255));
  else if (star.Z != 0)
    star.Color = DepthColor(star.Z);
}

void TDGCStarField::MoveAndPlot() {
  TDGCSurface* back = DGCScreen->BackBuffer();
  TLockedPixels locked;
  // A surface we cannot lock now (lost, busy) skips this pass; the stars wait.
  if (!back->Lock(Rect(0, 0, ScreenWidth, ScreenHeight), locked)) return;

  TStar* const first = Stars.get();
  TStar* const last = first + StarsInUse();
  switch (StarMode) {
    case ThreeD:
      for (TStar* star = first; star != last; ++star) MoveThreeD(*star, locked.Bits);
      break;
    case Horizontal:
      for (TStar* star = first; star != last; ++star) MoveHorizontal(*star, locked.Bits);
      break;
    case Vertical:
      for (TStar* star = first; star != last; ++star) MoveVertical(*star, locked.Bits);
      break;
  }

  back->Unlock();
}

void TDGCStarField::MoveThreeD(TStar& star, uint8_t* pixels) {
  if (star.Z <= 0 || star.Z >= 256) {
    RespawnThreeD(star);
    return;
  }
  const int32_t sx = (star.X * 128) / star.Z + CenterX;
  const int32_t sy = (star.Y * 128) / star.Z + CenterY;
  if (!Inside(sx, sy)) {
    RespawnThreeD(star);
    return;
  }
  if (!Colored) star.Color = Flashing ? uint8_t(Random(255)) : DepthColor(star.Z);
  Plot(pixels, sx, sy, star.Color);
  star.Z += Towards ? -Velocity : Velocity;
}

void TDGCStarField::MoveHorizontal(TStar& star, uint8_t* pixels) {
  if (Flashing && !Colored) star.Color = uint8_t(Random(255));
  if (Towards) {
    star.X -= DepthSpeed(star.Z);
    if (star.X < EdgeLeft) {
      star.X = EdgeRight + Random(50);
      star.Y = EdgeTop + Random(EdgeBottom - EdgeTop);
      NewDepthAndColor(star);
    }
  } else {
    star.X += DepthSpeed(star.Z);
    if (star.X > EdgeRight) {
      star.X = EdgeLeft - Random(50);
      star.Y = EdgeTop + Random(EdgeBottom - EdgeTop);
      NewDepthAndColor(star);
    }
  }
  if (Inside(star.X, star.Y)) Plot(pixels, star.X, star.Y, star.Color);
}

void TDGCStarField::MoveVertical(TStar& star, uint8_t* pixels) {
  if (Flashing && !Colored) star.Color = uint8_t(Random(255));
  if (Towards) {
    star.Y -= DepthSpeed(star.Z);
    if (star.Y < EdgeTop) {
      star.X = EdgeLeft + Random(EdgeRight - EdgeLeft);
      star.Y = EdgeBottom + Random(20);
      NewDepthAndColor(star);
    }
  } else {
    star.Y += DepthSpeed(star.Z);
    if (star.Y > EdgeBottom) {
      star.X = EdgeLeft + Random(EdgeRight - EdgeLeft);
      star.Y = EdgeTop - Random(20);
      NewDepthAndColor(star);
    }
  }
  if (Inside(star.X, star.Y)) Plot(pixels, star.X, star.Y, star.Color);
}

void TDGCStarField::RespawnThreeD(TStar& star) {
  star.X = Random(ScreenWidth) - ScreenWidth / 2;
  star.Y = Random(ScreenHeight) - ScreenHeight / 2;
  star.Color = uint8_t(Random(255));
  star.Z = Towards ? 255 : Random(255);
}

void TDGCStarField::NewDepthAndColor(TStar& star) {
  star.Z = Random(255);
  star.Color = Colored ? uint8_t(Random(255)) : DepthColor(star.Z);
}

// Strict on all four sides, so nothing is ever drawn on an edge line.
bool TDGCStarField::Inside(int32_t x, int32_t y) const {
  return EdgeLeft < x && x < EdgeRight && EdgeTop < y && y < EdgeBottom;
}

void TDGCStarField::Plot(uint8_t* pixels, int32_t x, int32_t y, uint8_t color) const {
  pixels[ptrdiff_t(y) * Pitch + x] = color;
}

// Counts beyond the array are cut to it; zero or less is an empty field.
int32_t TDGCStarField::StarsInUse() const { return std::clamp(NumberOfStars, 0, Capacity); }

// Depth bands 0..50, 51..100, 101..150, 151..200, 201..255 are 0..4, counted
// without branches: depths are random, so a chain of ifs would mispredict.
static int32_t DepthBand(int32_t z) { return int32_t(z > 50) + (z > 100) + (z > 150) + (z > 200); }

// Near stars are fast...
int32_t TDGCStarField::DepthSpeed(int32_t z) const { return Velocity + 4 - DepthBand(z); }

// ...and take index 244, far ones 240.
uint8_t TDGCStarField::DepthColor(int32_t z) { return uint8_t(244 - DepthBand(z)); }
