// The registry in the browser's localStorage: one item a key, named
// "HKCU\" and the key's path ("HKCU\Software\Velthorn"), holding the key's
// values as the registry editor's text writes them, one a line
// ("Speed"=dword:00000004). Values of other types, and lines it does not
// understand, read as the registry would read them: not as a number.
#pragma once

#include "platform/RegistryBackend.h"

namespace web {

class StorageRegistry : public RegistryBackend {
 public:
  bool KeyExists(const std::string& key) override;
  bool CreateKey(const std::string& key) override;
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override;
};

// The item that holds key.
std::string StorageItemName(const std::string& key);

}  // namespace web
