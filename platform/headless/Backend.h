// The headless backend: every seam in memory, with a simulated 60 Hz clock.
// Tests and the simulator run the real program on it.
//
// Display
//  [x] the page last shown kept with its palette; the presents counted
//  [x] each present one vertical blank of the simulated clock
//  [x] frames as 8-bit indexed PNG files (Png.h; not in the Windows build,
//      which has no libpng)
// Events
//  [x] closures posted by a script or a test
//  [x] waiting lets simulated time pass to the next timer
// System
//  [x] what was asked of it recorded (foreground, cursor, beeps, libraries it
//      was told about), answers from settable state
// Registry
//  [x] in memory, or any RegistryBackend given; writes that fail on demand
// Text
//  [x] filled boxes when no glyph source is given
// Windows
//  [ ] the preview and the dialog: they need a real backend
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/EventSource.h"
#include "platform/Platform.h"

namespace headless {

// Starts at 0; every vertical blank advances it by 1/60 s.
class SimClock : public Clock {
 public:
  int64_t NowMs() override { return blanks_ * 1000 / 60; }
  int64_t Blanks() const { return blanks_; }
  void AdvanceBlank() { ++blanks_; }
  // Lets whole blanks pass until the clock shows at least ms.
  void AdvanceTo(int64_t ms);

 private:
  int64_t blanks_ = 0;
};

// Keeps the page last shown with the palette it was shown with.
class MemoryPresenter : public Presenter {
 public:
  explicit MemoryPresenter(SimClock& clock) : clock_(clock) {}
  void Present(const PageView& page, const TPaletteEntries& palette) override;

  int64_t Presents() const { return presents_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Width * Height indices, top row first.
  const std::vector<uint8_t>& Page() const { return page_; }
  uint8_t Pixel(int32_t x, int32_t y) const { return page_[size_t(y) * size_t(width_) + size_t(x)]; }
  const TPaletteEntries& Palette() const { return palette_; }
  // Called after every presentation.
  std::function<void()> OnPresent;

 private:
  SimClock& clock_;
  int64_t presents_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> page_;
  TPaletteEntries palette_{};
};

// Events are closures posted by a script or a test; Poll runs those pending.
class ScriptedEvents : public EventSource {
 public:
  explicit ScriptedEvents(SimClock& clock) : clock_(clock) {}
  void Post(std::function<void()> event) { pending_.push_back(std::move(event)); }
  void Poll() override;
  // Nothing can arrive while waiting, so time passes to the timeout (the next
  // timer); without one, one blank passes so the clock never stands still.
  void Wait(int64_t timeoutMs) override;
  void Wake() override {}
  // Called at the start of every Poll, so a script can post what is due.
  std::function<void()> BeforePoll;

 private:
  SimClock& clock_;
  std::deque<std::function<void()>> pending_;
};

// Records what was asked of the system and answers from settable state.
class RecordingOs : public OsServices {
 public:
  std::vector<std::string> Calls;
  WindowHandle Foreground = 0;
  // The windows that exist besides the foreground window.
  std::set<WindowHandle> Windows;
  std::map<WindowHandle, bool> Enabled;
  int32_t CursorCount = 0;
  bool ScreenSaverRunning = false;
  std::string SystemDirectory = "C:\\WINDOWS\\system32";
  int32_t Beeps = 0;

  // A library that LoadLibrary finds at path (compared without regard to case).
  void AddLibrary(const std::string& path, std::map<std::string, void*> entries);

  WindowHandle GetForegroundWindow() override;
  bool IsWindow(WindowHandle window) override;
  bool SetForegroundWindow(WindowHandle window) override;
  bool EnableWindow(WindowHandle window, bool enable) override;
  int32_t ShowCursor(bool show) override;
  void SetScreenSaverRunning(bool running) override;
  std::string GetSystemDirectory() override;
  LibraryHandle LoadLibrary(const std::string& path) override;
  void* GetProcAddress(LibraryHandle library, const std::string& name) override;
  void FreeLibrary(LibraryHandle library) override;
  void Beep() override;

 private:
  std::map<std::string, std::map<std::string, void*>> libraries_;
};

// Keys and value names compared without regard to case, as the registry does.
class MemoryRegistry : public RegistryBackend {
 public:
  bool KeyExists(const std::string& key) override;
  bool CreateKey(const std::string& key) override;
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override;
  // Makes every write fail, as a full disk would.
  bool FailWrites = false;

 private:
  std::map<std::string, std::map<std::string, RegValue>> keys_;
};

// Every character a filled box of the size's proportions: text without a font.
class BoxGlyphs : public GlyphSource {
 public:
  int32_t Ascent(int32_t pixelSize) override;
  GlyphMask Render(char32_t character, int32_t pixelSize) override;
};

// All seams together. Glyphs and registry default to the in-memory ones.
class Backend {
 public:
  explicit Backend(GlyphSource* glyphs = nullptr, RegistryBackend* registry = nullptr);
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  SimClock Clock;
  MemoryPresenter Display{Clock};
  ScriptedEvents Events{Clock};
  RecordingOs Os;
  MemoryRegistry Registry;
  BoxGlyphs Boxes;
  Platform Services;
};

}  // namespace headless
