/*
 * Holds the inflated library in one static vector, empty until set; setting it again invalidates
 * earlier spans.
 */
#include "resources/CompressedSceneImages.h"

#include "resources/SceneImages.h"

namespace {
std::vector<uint8_t>& Inflated() {
  static std::vector<uint8_t> bytes;
  return bytes;
}
}  // namespace

void SetSceneImageLibrary(std::vector<uint8_t> bytes) { Inflated() = std::move(bytes); }

std::span<const uint8_t> SceneImageLibrary() { return Inflated(); }
