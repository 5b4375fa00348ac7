// The full-screen display: two 8-bit pages, the palette with its fades and
// cycling, the image surfaces and the frame loop in the application's idle time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dgc/DGCImageLib.h"
#include "platform/dgc/DGCPalette.h"
#include "platform/dgc/DGCSurface.h"
#include "platform/dgc/DGCTypes.h"
#include "platform/dgc/GlyphCache.h"

class TApplication;

class TDGCScreen : public TDGCSurfaceOwner {
 public:
  // Installs itself as the application's idle hook, exception hook and
  // activation listener.
  explicit TDGCScreen(TApplication& application);
  ~TDGCScreen();
  TDGCScreen(const TDGCScreen&) = delete;
  TDGCScreen& operator=(const TDGCScreen&) = delete;

  // Designed properties.
  TDisplayMode DisplayMode = dm640x480x8;
  int32_t BackBuffers = 1;
  // Bytes per row of both pages; 0 rounds the width up to 4. Real cards often
  // pad rows further, which direct pixel access must honour.
  int32_t PagePitch = 0;
  bool PaletteCycle = true;
  TDGCImageLib* ImageLibrary = nullptr;
  bool BeepOnException = true;
  bool Debug = true;
  // True runs the frame loop while the application is active.
  bool FlippingEnabled = false;

  // Events. OnActivate is the form's own activation handler, which the display
  // takes over and runs first on every activation.
  std::function<void()> OnActivate;
  std::function<void()> OnInitialize;
  std::function<void()> OnFlip;
  // The frame that OnFlip drew could not be shown: no page changed sides.
  std::function<void()> OnFlipFailed;
  std::function<void()> OnPaint;

  TDGCSurface* FrontBuffer() { return front_.get(); }
  TDGCSurface* BackBuffer() { return back_.get(); }
  TDGCPalette* Palette() override { return &palette_; }

  // Swaps the pages and shows the new front one (waiting for the vertical
  // blank), then advances the palette cycle by one step.
  void Flip();
  // Blocking fades between the stored palette and black in steps + 1 updates,
  // one per vertical blank.
  void FadeOut(int32_t steps);
  void FadeIn(int32_t steps);
  // Sets all 256 hardware entries and keeps them as the stored palette.
  void SetPalette(const TPaletteEntries& entries);
  const TPaletteEntries& StoredPalette() const { return stored_; }
  // Takes the current colours of first..last; after every flip they show
  // rotated by a further step positions (a positive step moves colours to
  // higher entries), every delay + 1 flips.
  void SetPaletteCycle(int32_t first, int32_t last, int32_t step, int32_t delay);
  int32_t PaletteCycleStep() const { return cycleStep_; }

  // A new off-screen surface owned by the caller, colour key index 0. Raises
  // "Could not create memory surface (%d, %d)" for a size it cannot make.
  void CreateSurface(std::unique_ptr<TDGCSurface>& surface, int32_t width, int32_t height);
  // The surface of image index; raises when no library is loaded or the index
  // is not one of its images.
  TDGCSurface* ImageSurface(int32_t index);

  GlyphCache& Glyphs() override { return glyphs_; }

  // One turn of the frame loop: OnFlip, then Flip. Returns whether the loop runs.
  bool IdleTurn();

  // The scene from its start again, as on the first activation: OnActivate,
  // the library's palette, OnInitialize; no palette cycle or frame loop in
  // between but what OnInitialize arms. Nothing before the first activation.
  void Restart();

 private:
  void Activate();
  void Deactivate();
  void SwitchMode();
  void LoadImages();
  void SetLibraryPalette();
  void PresentFront();
  void AdvancePaletteCycle();
  void Fade(int32_t steps, bool towardsBlack);

  TApplication& application_;
  GlyphCache glyphs_;
  std::unique_ptr<TDGCSurface> front_;
  std::unique_ptr<TDGCSurface> back_;
  std::vector<std::unique_ptr<TDGCSurface>> images_;
  TDGCPalette palette_;
  TPaletteEntries stored_{};
  bool initialized_ = false;
  bool lost_ = false;
  bool fadedOut_ = false;

  // Palette cycle.
  bool cycling_ = false;
  int32_t cycleFirst_ = 0;
  int32_t cycleStep_ = 0;
  int32_t cycleDelay_ = 0;
  int32_t cycleWait_ = 0;
  int32_t cycleOffset_ = 0;
  std::vector<TPaletteEntry> cycleColours_;
};
