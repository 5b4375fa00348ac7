// A scene on the headless backend, with a stand-in image library of the
// right sizes: image n is a plain rectangle of palette index 10 + n.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/SimDriver.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "scene/saver1.h"

namespace scenetest {

struct ImageSize {
  int32_t Width;
  int32_t Height;
};

extern const ImageSize SceneSizes[30];

// The library's palette layout: fixed colours 1..9 and 240..255, greys
// elsewhere in 10..139, black in 140..239.
TPaletteEntries ScenePalette();
// The 30 images (or the first count of them) as stored bytes.
std::vector<uint8_t> FakeLibrary(int32_t count = 30);
constexpr uint8_t ImageIndex(int32_t image) { return uint8_t(10 + image); }

void StoreSpeed(headless::MemoryRegistry& registry, int32_t speed);
void StoreDword(headless::MemoryRegistry& registry, const std::string& key, const std::string& name, int32_t value);

class Scene {
 public:
  explicit Scene(uint32_t seed = 7, std::optional<int32_t> storedSpeed = std::nullopt,
                 std::span<const uint8_t> library = {}, std::vector<SimEvent> script = {});

  // The first activation: FormActivate, display set-up, DGCScreen1Initialize.
  void Start();
  // One frame of the simulator's stepper (due timer ticks, the script's input
  // through the saver input, the frame loop's turn); whether it flipped.
  bool Frame();
  // Frames until done() holds after one, at most limit; the frames run.
  int32_t FramesUntil(const std::function<bool()>& done, int32_t limit);
  // Moves into the floating-pictures phase of a fresh cycle.
  void EnterFloatingPhase();

  // Pixels of the page last shown.
  uint8_t Shown(int32_t x, int32_t y) const { return backend.Display.Pixel(x, y); }
  int64_t CountShown(uint8_t index) const;
  TDGCSurface& Back() { return *form.DGCScreen1.BackBuffer(); }

  std::vector<uint8_t> library;
  headless::Backend backend;
  TApplication app;
  TKORVANE form;
  SimDriver driver;
};

}  // namespace scenetest
