/*
 * Reads and writes integers under one current key, passing each access to the registry backend. A
 * successful OpenKey starts a backend operation that lasts until CloseKey, which the destructor
 * and the next OpenKey also call. Failed reads and writes raise ERegistryException with the
 * value's name in the text.
 */
#include "platform/vcl/Registry.h"

namespace {

std::string WithName(const char* format, const std::string& name) {
  std::string message = format;
  // The format must contain %s: without it find returns npos and replace throws std::out_of_range.
  message.replace(message.find("%s"), 2, name);
  return message;
}

}  // namespace

TRegistry::TRegistry(RegistryBackend& backend) : backend_(backend) {}

TRegistry::~TRegistry() { CloseKey(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  backend_.BeginOperation();
  const bool available = canCreate ? backend_.CreateKey(key) : backend_.KeyExists(key);
  if (!available) {
    // A failed open ends its operation here, because CloseKey ends one only while open_ is set.
    backend_.EndOperation();
    return false;
  }
  currentKey_ = key;
  open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  if (open_) backend_.EndOperation();
  currentKey_.clear();
  open_ = false;
}

// With no key open, reads and writes address the root itself, as the class
// library's registry object does.
int32_t TRegistry::ReadInteger(const std::string& name) {
  const std::optional<RegValue> value = backend_.ReadValue(currentKey_, name);
  if (!value) throw ERegistryException(WithName("Failed to get data for '%s'", name));
  if (value->Type != RegDword) throw ERegistryException(WithName("Invalid data type for '%s'", name));
  if (value->Data.size() != 4) throw ERegistryException(WithName("Failed to get data for '%s'", name));
  const auto& d = value->Data;
  // The bytes are stored lowest first: 10 27 00 00 in hex gives 0x2710, which is 10000.
  return int32_t(uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  if (!backend_.WriteValue(currentKey_, name, DwordValue(uint32_t(value))))
    throw ERegistryException(WithName("Failed to set data for '%s'", name));
}
