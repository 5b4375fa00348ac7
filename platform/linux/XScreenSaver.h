// Running as an XScreenSaver hack: the scene in a window the daemon gives,
// which owns input and locking, so the saver's exit rules stay off.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/PageImage.h"
#include "platform/os.h"
#include "platform/presenter.h"
#include "platform/registry.h"
#include "platform/vcl/Application.h"

struct _XDisplay;

struct HackOptions {
  // Whether to draw into a given window instead of taking the screen.
  bool InWindow = false;
  // The window; 0 for the root window.
  WindowHandle Window = 0;
  // -speed 0..5: the stored speed for this run only.
  std::optional<int32_t> Speed;
  // Everything else, for the usual command line.
  std::vector<std::string> Rest;
};

// -root, -window-id ID (decimal or 0x hexadecimal) and -speed N, each with one
// dash or two, are taken out;
// $XSCREENSAVER_WINDOW (xscreensaverWindow) names the window and wins over both.
// Throws std::invalid_argument for a malformed value.
HackOptions ParseHackOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

// Answers the stored speed with the one given, and everything else from the registry.
class SpeedOverride : public RegistryBackend {
 public:
  SpeedOverride(RegistryBackend& registry, int32_t speed) : registry_(registry), speed_(speed) {}
  bool KeyExists(const std::string& key) override;
  bool CreateKey(const std::string& key) override { return registry_.CreateKey(key); }
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override {
    return registry_.WriteValue(key, name, value);
  }

 private:
  RegistryBackend& registry_;
  int32_t speed_;
};

// Shows pages in a window of another program, scaled to whatever size it has
// now, paced by the clock at 60 Hz.
class X11WindowPresenter : public Presenter {
 public:
  X11WindowPresenter(_XDisplay* display, WindowHandle window);
  ~X11WindowPresenter() override;
  X11WindowPresenter(const X11WindowPresenter&) = delete;
  X11WindowPresenter& operator=(const X11WindowPresenter&) = delete;

  void Present(const PageView& page, const TPaletteEntries& palette) override;

 private:
  _XDisplay* display_;
  WindowHandle window_;
  void* gc_;
  std::vector<uint32_t> pixels_;
  std::chrono::steady_clock::time_point nextBlank_ = std::chrono::steady_clock::now();
};

// The hack's events: none but the end, by a quit signal or the window's destruction.
class HackEvents : public EventSource {
 public:
  HackEvents(_XDisplay* display, WindowHandle window);
  std::function<void()> Quit;
  void Poll() override;
  void Wait(int64_t timeoutMs) override;
  void Wake() override {}

 private:
  _XDisplay* display_;
  WindowHandle window_;
};
