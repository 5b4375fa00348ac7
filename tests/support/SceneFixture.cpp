/*
 * Builds a repeatable scene for tests: a synthetic image library, an in-memory registry, and a
 * form stepped frame by frame. FakeLibrary fills each image with a single palette index, so
 * CountShown can tell how much of an image is on the page by counting that index. A Scene is
 * constructed first, then started, then advanced with Frame or FramesUntil.
 */
#include "SceneFixture.h"

#include <algorithm>

namespace scenetest {

// FakeLibrary indexes this table directly, so its count must not exceed 30.
const ImageSize SceneSizes[30] = {{640, 480}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127},
                                  {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127},
                                  {556, 127}, {308, 182}, {289, 298}, {308, 201}, {299, 302}, {307, 293},
                                  {290, 276}, {283, 297}, {162, 115}, {314, 217}, {337, 243}, {159, 144},
                                  {150, 136}, {226, 107}, {34, 42},   {95, 46},   {102, 51},  {183, 57}};

TPaletteEntries ScenePalette() {
  TPaletteEntries palette{};
  const TPaletteEntry low[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                 {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  const TPaletteEntry high[16] = {{255, 255, 0},   {0, 255, 255}, {255, 0, 255},   {255, 255, 255},
                                  {255, 0, 0},     {0, 0, 255},   {255, 251, 240}, {160, 160, 164},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},     {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255},   {255, 255, 255}};
  std::copy(std::begin(low), std::end(low), palette.begin());
  // The third component is one above the other two, as in (10, 10, 11), so no ramp entry equals a
  // fixed colour at either end. Entries 140 to 239 stay zero.
  for (int32_t i = 10; i < 140; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i + 1), 0};
  std::copy(std::begin(high), std::end(high), palette.begin() + 240);
  return palette;
}

std::vector<uint8_t> FakeLibrary(int32_t count) {
  TDGCImageLib library;
  library.Palette = ScenePalette();
  for (int32_t n = 0; n < count; ++n) {
    TDGCImage image;
    image.Width = SceneSizes[n].Width;
    image.Height = SceneSizes[n].Height;
    image.Name = "image" + std::to_string(n);
    image.Pixels.assign(size_t(image.Width) * size_t(image.Height), ImageIndex(n));
    library.Images.push_back(std::move(image));
  }
  return library.SaveToBytes();
}

void StoreDword(headless::MemoryRegistry& registry, const std::string& key, const std::string& name, int32_t value) {
  registry.CreateKey(key);
  // A negative value wraps: -1 is stored as 0xFFFFFFFF.
  registry.WriteValue(key, name, DwordValue(uint32_t(value)));
}

void StoreSpeed(headless::MemoryRegistry& registry, int32_t speed) {
  StoreDword(registry, "Software\\Velthorn", "Speed", speed);
}

namespace {
const std::vector<uint8_t>& DefaultLibrary() {
  // Built on first use, then shared by later scenes.
  static const std::vector<uint8_t> bytes = FakeLibrary();
  return bytes;
}
}  // namespace

// Empty bytes select the default library.
Scene::Scene(uint32_t seed, std::optional<int32_t> storedSpeed, std::span<const uint8_t> bytes,
             std::vector<SimEvent> script)
    : library(bytes.empty() ? DefaultLibrary() : std::vector<uint8_t>(bytes.begin(), bytes.end())),
      app(backend.Services),
      form(app, library),
      driver(backend, form, std::move(script)) {
  // The seed and speed are set after the form and driver are constructed, so those constructors
  // cannot see them, but Start can. Without a storedSpeed no value is written, which differs from
  // storing 0.
  SetRandomizeBase(seed);
  if (storedSpeed) StoreSpeed(backend.Registry, *storedSpeed);
}

void Scene::Start() { driver.Start(); }

bool Scene::Frame() { return driver.Frame(); }

// Tests done only after a frame has run, so a condition that already holds still returns 1.
// Returns -1 when limit frames pass without it, or at once if limit is below 1.
int32_t Scene::FramesUntil(const std::function<bool()>& done, int32_t limit) {
  for (int32_t frames = 1; frames <= limit; ++frames) {
    Frame();
    if (done()) return frames;
  }
  return -1;
}

void Scene::EnterFloatingPhase() { form.RestartCycle(); }

int64_t Scene::CountShown(uint8_t index) const {
  const auto& page = backend.Display.Page();
  return std::count(page.begin(), page.end(), index);
}

}  // namespace scenetest
