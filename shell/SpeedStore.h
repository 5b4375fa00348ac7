// The one stored setting: the animation speed, 0 (slowest) to 5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/RegistryBackend.h"

inline constexpr const char* SpeedKey = "Software\\Velthorn";
inline constexpr const char* SpeedValueName = "Speed";

// Stores the dialog's position, creating the key when missing. Nothing is
// written and nothing said when the key cannot be opened; a failed write
// raises "Failed to set data for 'Speed'".
void StoreSpeed(RegistryBackend& registry, int32_t position);

// The dialog's position, clamped to 0..5; nullopt when nothing could be read.
std::optional<int32_t> ReadDialogSpeedPosition(RegistryBackend& registry);
// The preview's pause between two wipe steps in ms; 5 when nothing could be read.
int32_t ReadPreviewDelay(RegistryBackend& registry);
// The scene's starting SpeedLevel, 1..6; 4 when nothing could be read.
int32_t ReadStartingSpeedLevel(RegistryBackend& registry);

// Answers the stored speed with the one given, if any, and everything else from the registry.
class SpeedOverride : public RegistryBackend {
 public:
  SpeedOverride(RegistryBackend& registry, std::optional<int32_t> speed) : registry_(registry), speed_(speed) {}
  bool KeyExists(const std::string& key) override;
  bool CreateKey(const std::string& key) override { return registry_.CreateKey(key); }
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override {
    return registry_.WriteValue(key, name, value);
  }
  void BeginOperation() override { registry_.BeginOperation(); }
  void EndOperation() override { registry_.EndOperation(); }

 private:
  RegistryBackend& registry_;
  std::optional<int32_t> speed_;
};
