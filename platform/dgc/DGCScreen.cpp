/*
 * Runs a page-flipped 8-bit display from the application's callbacks. The first activation builds
 * two page surfaces and loads the library's images, one after a loss makes them usable again, and
 * an idle turn lets the program draw and then flips. A flip swaps the pages, presents the new
 * front through the hardware palette and then moves the colour cycle on. Fades and cycling rewrite
 * the hardware palette alone, so the stored copy keeps the full colours a fade is computed from.
 */
#include "platform/dgc/DGCScreen.h"

#include "platform/vcl/Application.h"

namespace {
// The remainder keeps the dividend's sign, hence the second step: for size 8, -1 stays -1, then
// becomes 7. The size must be positive.
int32_t Wrap(int32_t value, int32_t size) { return ((value % size) + size) % size; }
}  // namespace

TDGCScreen::TDGCScreen(TApplication& application) : application_(application), glyphs_(application.Services().Glyphs) {
  application_.OnIdle = [this] { return IdleTurn(); };
  application_.OnException = [this](const std::exception&) {
    // The display never shows an error box: failures only beep.
    if (BeepOnException) application_.Services().Os.Beep();
  };
  application_.OnActivate = [this] { Activate(); };
  application_.OnDeactivate = [this] { Deactivate(); };
}

TDGCScreen::~TDGCScreen() {
  // The handlers capture this, so none may outlive the screen.
  application_.OnIdle = nullptr;
  application_.OnException = nullptr;
  application_.OnActivate = nullptr;
  application_.OnDeactivate = nullptr;
}

void TDGCScreen::Activate() {
  if (OnActivate) OnActivate();
  if (!initialized_) {
    // Set first: a set-up that fails part-way is not run a second time.
    initialized_ = true;
    SwitchMode();
    LoadImages();
    if (OnInitialize) OnInitialize();
  } else if (lost_) {
    // The pages are the same objects as before, whereas LoadImages replaces the image surfaces.
    front_->SetLost(false);
    back_->SetLost(false);
    lost_ = false;
    LoadImages();
    if (OnPaint) OnPaint();
  }
}

void TDGCScreen::Deactivate() {
  if (!initialized_) return;
  lost_ = true;
  front_->SetLost(true);
  back_->SetLost(true);
  for (auto& image : images_) image->SetLost(true);
}

void TDGCScreen::SwitchMode() {
  front_ = std::make_unique<TDGCSurface>(this, DisplayWidth(DisplayMode), DisplayHeight(DisplayMode), PagePitch);
  back_ = std::make_unique<TDGCSurface>(this, DisplayWidth(DisplayMode), DisplayHeight(DisplayMode), PagePitch);
}

void TDGCScreen::Restart() {
  if (!initialized_ || lost_) return;
  FlippingEnabled = false;
  cycling_ = false;
  if (OnActivate) OnActivate();
  SetLibraryPalette();
  if (OnInitialize) OnInitialize();
}

void TDGCScreen::SetLibraryPalette() {
  if (!ImageLibrary) return;
  TPaletteEntries entries = ImageLibrary->Palette;
  for (TPaletteEntry& e : entries) e.peFlags = 0;
  SetPalette(entries);
}

void TDGCScreen::LoadImages() {
  if (!ImageLibrary) return;
  SetLibraryPalette();
  images_.clear();
  for (const TDGCImage& image : ImageLibrary->Images) {
    auto surface = std::make_unique<TDGCSurface>(this, image.Width, image.Height);
    for (int32_t y = 0; y < image.Height; ++y) {
      std::copy_n(image.Pixels.begin() + ptrdiff_t(y) * image.Width, image.Width, surface->Row(y));
    }
    images_.push_back(std::move(surface));
  }
}

void TDGCScreen::PresentFront() {
  application_.Services().Display.Present(PageView{front_->Row(0), front_->Width(), front_->Height(), front_->Pitch()},
                                          palette_.Entries());
}

void TDGCScreen::Flip() {
  if (!front_ || lost_) throw Exception("Flip Failed");
  if (front_->CanvasHeld() || back_->CanvasHeld()) {
    throw Exception("Flip Failed: the canvas still holds the device context");
  }
  std::swap(front_, back_);
  PresentFront();
  // Moved on after presenting, so the new colours are first seen at the next present.
  AdvancePaletteCycle();
}

void TDGCScreen::SetPalette(const TPaletteEntries& entries) {
  palette_.Entries() = entries;
  stored_ = entries;
  fadedOut_ = false;
}

void TDGCScreen::Fade(int32_t steps, bool towardsBlack) {
  if (!front_) throw Exception("Fade Failed");
  const int32_t total = std::max(steps, 0);
  // Both ends are shown, so n steps present n + 1 times: fading out in 4 steps takes a channel of
  // 200 through 200, 150, 100, 50 and 0. Zero steps present the end state once. Scaling from
  // stored_ keeps rounding from building up.
  for (int32_t k = 0; k <= total; ++k) {
    const int32_t level = towardsBlack ? total - k : k;
    TPaletteEntries& hardware = palette_.Entries();
    for (size_t i = 0; i < 256; ++i) {
      const TPaletteEntry& full = stored_[i];
      const auto scale = [&](uint8_t c) { return uint8_t(total == 0 ? (towardsBlack ? 0 : c) : c * level / total); };
      hardware[i] = TPaletteEntry{scale(full.peRed), scale(full.peGreen), scale(full.peBlue), full.peFlags};
    }
    PresentFront();
  }
  fadedOut_ = towardsBlack;
}

void TDGCScreen::FadeOut(int32_t steps) { Fade(steps, true); }
void TDGCScreen::FadeIn(int32_t steps) { Fade(steps, false); }

void TDGCScreen::SetPaletteCycle(int32_t first, int32_t last, int32_t step, int32_t delay) {
  if (first < 0 || last > 255 || first > last) throw Exception("SetPaletteCycle Failed");
  const TPaletteEntries& hardware = palette_.Entries();
  // The snapshot comes from the hardware entries, so colours dimmed by a fade would be captured
  // dimmed.
  cycleColours_.assign(hardware.begin() + first, hardware.begin() + last + 1);
  cycleFirst_ = first;
  cycleStep_ = step;
  cycleDelay_ = std::max(delay, 0);
  cycleWait_ = 0;
  cycleOffset_ = 0;
  cycling_ = true;
}

void TDGCScreen::AdvancePaletteCycle() {
  // A faded-out display stays black: cycling resumes with the next fade-in.
  if (!cycling_ || !PaletteCycle || fadedOut_) return;
  // With a delay of 2 the colours move at flips 1, 4 and 7, since the wait starts at 0.
  if (cycleWait_ > 0) {
    --cycleWait_;
    return;
  }
  cycleWait_ = cycleDelay_;
  const auto size = int32_t(cycleColours_.size());
  cycleOffset_ = Wrap(cycleOffset_ + cycleStep_, size);
  TPaletteEntries& hardware = palette_.Entries();
  for (int32_t i = 0; i < size; ++i) {
    // With first 10, size 4 and offset 1, colour 0 lands in entry 11 and colour 3 wraps to entry
    // 10.
    hardware[size_t(cycleFirst_ + Wrap(i + cycleOffset_, size))] = cycleColours_[size_t(i)];
  }
}

void TDGCScreen::CreateSurface(std::unique_ptr<TDGCSurface>& surface, int32_t width, int32_t height) {
  try {
    // The old surface is replaced only once the new one exists, so a failure leaves it in place.
    surface = std::make_unique<TDGCSurface>(this, width, height);
  } catch (const Exception&) {
    throw Exception("Could not create memory surface (" + std::to_string(width) + ", " + std::to_string(height) + ")");
  }
}

TDGCSurface* TDGCScreen::ImageSurface(int32_t index) {
  if (!ImageLibrary || images_.empty()) throw Exception("A library must be set with SetImageLibrary");
  if (index < 0 || size_t(index) >= images_.size()) {
    throw Exception("Image " + std::to_string(index) + " is not in the library");
  }
  // The screen keeps ownership, and the pointer is valid only until LoadImages rebuilds the list.
  return images_[size_t(index)].get();
}

bool TDGCScreen::IdleTurn() {
  if (!FlippingEnabled || !initialized_ || lost_ || !application_.Active()) return false;
  // Outside the try, so an exception while drawing skips the flip without calling OnFlipFailed.
  if (OnFlip) OnFlip();
  try {
    Flip();
  } catch (...) {
    if (OnFlipFailed) OnFlipFailed();
    throw;
  }
  return true;
}
