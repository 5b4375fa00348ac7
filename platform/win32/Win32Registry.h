// The real registry under HKEY_CURRENT_USER.
#pragma once

#include "platform/RegistryBackend.h"

namespace win32 {

// Keeps no state of its own: each call names its key in full, and ReadValue returns an empty
// optional where the others return false.
class Win32Registry : public RegistryBackend {
 public:
  bool KeyExists(const std::string& key) override;
  bool CreateKey(const std::string& key) override;
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override;
};

}  // namespace win32
