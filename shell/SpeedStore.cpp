/*
 * Keeps the speed as one registry integer and turns it into a dialog position, a pause or a
 * starting level. The three readers share one clamped read, and each has its own answer for an
 * unreadable value. SpeedOverride wraps a registry so that they can be given a speed without
 * storing it.
 */
#include "shell/SpeedStore.h"

#include <algorithm>
#include <exception>

#include "platform/vcl/Registry.h"

namespace {

// The stored value, clamped; any failure on the way counts as nothing stored.
std::optional<int32_t> ReadClampedSpeed(RegistryBackend& registry) {
  TRegistry reg(registry);
  try {
    if (!reg.OpenKey(SpeedKey, false)) return std::nullopt;
    // A stored 9 reads as 5 and -3 as 0, so the result can index ReadPreviewDelay's table.
    return std::clamp(reg.ReadInteger(SpeedValueName), 0, 5);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void StoreSpeed(RegistryBackend& registry, int32_t position) {
  TRegistry reg(registry);
  if (reg.OpenKey(SpeedKey, true)) reg.WriteInteger(SpeedValueName, position);
}

std::optional<int32_t> ReadDialogSpeedPosition(RegistryBackend& registry) { return ReadClampedSpeed(registry); }

int32_t ReadPreviewDelay(RegistryBackend& registry) {
  constexpr int32_t PauseForSpeed[6] = {1000, 500, 100, 20, 5, 0};
  int32_t delay = 5;
  if (const std::optional<int32_t> speed = ReadClampedSpeed(registry)) delay = PauseForSpeed[*speed];
  return delay;
}

int32_t ReadStartingSpeedLevel(RegistryBackend& registry) {
  int32_t speedLevel = 3;
  if (const std::optional<int32_t> speed = ReadClampedSpeed(registry)) speedLevel = *speed;
  return speedLevel + 1;
}

bool SpeedOverride::KeyExists(const std::string& key) {
  // True even when the registry lacks the key, so a reader that checks first still reaches the
  // override.
  return (speed_ && SameRegistryName(key, SpeedKey)) || registry_.KeyExists(key);
}

std::optional<RegValue> SpeedOverride::ReadValue(const std::string& key, const std::string& name) {
  if (speed_ && SameRegistryName(key, SpeedKey) && SameRegistryName(name, SpeedValueName)) {
    return DwordValue(uint32_t(*speed_));
  }
  return registry_.ReadValue(key, name);
}
