// An 8-bit surface of palette indices, which hands out the canvas that draws on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Rtl.h"
#include "platform/dgc/DGCCanvas.h"

class GlyphCache;
class TDGCPalette;

// The display a surface belongs to, as the surface's canvas needs it.
class TDGCSurfaceOwner {
 public:
  virtual TDGCPalette* Palette() = 0;
  virtual GlyphCache& Glyphs() = 0;

 protected:
  ~TDGCSurfaceOwner() = default;
};

struct TLockedPixels {
  uint8_t* Bits = nullptr;  // the first byte of the locked rectangle
  int32_t Pitch = 0;        // bytes from one row to the next
};

class TDGCSurface {
 public:
  // Pitch 0 rounds the width up to a multiple of 4, as video memory would.
  TDGCSurface(TDGCSurfaceOwner* owner, int32_t width, int32_t height, int32_t pitch = 0);
  ~TDGCSurface();
  TDGCSurface(const TDGCSurface&) = delete;
  TDGCSurface& operator=(const TDGCSurface&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Pitch() const { return pitch_; }
  TRect BoundsRect() const { return Rect(0, 0, width_, height_); }

  // Fills the rectangle with a palette index. Not clipped: an empty rectangle
  // or one that leaves the surface raises "Erase (Blt) Failed".
  void EraseRect(const TRect& rect, uint8_t color);
  // Copies the whole source to (x, y), cut at this surface's edges; nothing when
  // wholly outside. With transparent, source pixels of the colour key are left out.
  void Draw(int32_t x, int32_t y, TDGCSurface* source, bool transparent);
  // Copies sourceRect of source to (x, y). Not clipped: both rectangles must fit,
  // else "Draw (BltFast) Failed". Overlapping copies within one surface behave as
  // a block move.
  void DrawRect(int32_t x, int32_t y, TDGCSurface* source, const TRect& sourceRect, bool transparent);

  // Direct access to the pixels of area. False when the surface is lost or already
  // locked; raises while the canvas holds the device context.
  bool Lock(const TRect& area, TLockedPixels& locked);
  void Unlock();

  // Takes the device context on first use after a Release.
  TDGCCanvas* Canvas();
  bool CanvasHeld() const { return canvasHeld_; }

  // A lost surface (the display was given up) refuses locks and blits until restored.
  bool Lost() const { return lost_; }
  void SetLost(bool lost) { lost_ = lost; }
  // A page lost between two calls: blits still worked, the lock that follows fails.
  void SetLockRefused(bool refused) { lockRefused_ = refused; }

  uint8_t ColorKey() const { return 0; }

  // Unchecked access for loaders, presenters and tests.
  uint8_t* Row(int32_t y) { return pixels_.data() + size_t(y) * size_t(pitch_); }
  const uint8_t* Row(int32_t y) const { return pixels_.data() + size_t(y) * size_t(pitch_); }
  uint8_t Pixel(int32_t x, int32_t y) const { return Row(y)[x]; }

 private:
  friend class TDGCCanvas;
  void RequireUsable(const char* failure) const;

  TDGCSurfaceOwner* owner_;
  int32_t width_;
  int32_t height_;
  int32_t pitch_;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<TDGCCanvas> canvas_;
  bool canvasHeld_ = false;
  bool locked_ = false;
  bool lost_ = false;
  bool lockRefused_ = false;
};
