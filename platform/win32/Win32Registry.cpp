/*
 * Reads and writes values below HKEY_CURRENT_USER, with key paths and value names widened for the
 * Unicode calls. Every operation opens its key and closes it again before returning, so no handle
 * is kept between calls. Failures come back as false or an empty optional.
 */
#include "platform/win32/Win32Registry.h"

#include "platform/win32/Win32.h"

namespace win32 {

namespace {

// Closes the key when it goes out of scope.
class OpenKey {
 public:
  OpenKey(const std::string& key, REGSAM access) {
    // A failed open leaves key_ null, which get() reports and the destructor skips.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool Win32Registry::KeyExists(const std::string& key) { return OpenKey(key, KEY_READ).get() != nullptr; }

bool Win32Registry::CreateKey(const std::string& key) {
  HKEY created = nullptr;
  // An existing key is simply opened and counts as success; missing parent keys are created along
  // the way.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &created, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(created);
  return true;
}

std::optional<RegValue> Win32Registry::ReadValue(const std::string& key, const std::string& name) {
  const OpenKey open(key, KEY_READ);
  if (!open.get()) return std::nullopt;
  const std::wstring valueName = Wide(name);
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the size for the second.
  if (RegQueryValueExW(open.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  RegValue value;
  value.Type = type;
  value.Data.resize(size);
  if (RegQueryValueExW(open.get(), valueName.c_str(), nullptr, &type, value.Data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The value may change between the queries: a shorter one is trimmed here, a longer one has
  // already failed above.
  value.Data.resize(size);
  return value;
}

bool Win32Registry::WriteValue(const std::string& key, const std::string& name, const RegValue& value) {
  // Writing does not create the key, so CreateKey has to come first for a new one.
  const OpenKey open(key, KEY_WRITE);
  if (!open.get()) return false;
  return RegSetValueExW(open.get(), Wide(name).c_str(), 0, value.Type, value.Data.data(), DWORD(value.Data.size())) ==
         ERROR_SUCCESS;
}

}  // namespace win32
