// Seam for the registry: typed values under HKEY_CURRENT_USER.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t RegNone = 0;
constexpr uint32_t RegSz = 1;
constexpr uint32_t RegExpandSz = 2;
constexpr uint32_t RegBinary = 3;
constexpr uint32_t RegDword = 4;
constexpr uint32_t RegMultiSz = 7;

struct RegValue {
  uint32_t Type = RegNone;
  std::vector<uint8_t> Data;  // as the registry stores it (a RegDword is 4 bytes, little-endian)
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

// A RegDword value: four bytes, little-endian.
inline RegValue DwordValue(uint32_t v) {
  return RegValue{RegDword, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}};
}

// Key paths and value names compare without regard to (ASCII) case, as the registry does.
inline bool SameRegistryName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Whether key names ancestor itself or a key below it; "" stands above every key.
inline bool IsSameOrBelow(std::string_view key, std::string_view ancestor) {
  if (ancestor.empty()) return true;
  if (key.size() < ancestor.size() || !SameRegistryName(key.substr(0, ancestor.size()), ancestor)) return false;
  return key.size() == ancestor.size() || key[ancestor.size()] == '\\';
}

// Keys are paths below HKEY_CURRENT_USER with "\" separators and no leading "\".
class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  virtual bool KeyExists(const std::string& key) = 0;
  // Creates the key (and its parents) when missing; false on failure.
  virtual bool CreateKey(const std::string& key) = 0;
  // nullopt when the key or the value is missing or cannot be read.
  virtual std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) = 0;
  // False when the value could not be stored.
  virtual bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) = 0;

  // Marks the calls of one operation, say opening a key and reading a value
  // from it: a backend that has to load its whole store to answer may load it
  // once for all of them. Writes still go to the store as it is. Marks nest.
  virtual void BeginOperation() {}
  virtual void EndOperation() {}
};

// One operation on a registry, for as long as this lives.
class RegistryOperation {
 public:
  explicit RegistryOperation(RegistryBackend& registry) : registry_(registry) { registry_.BeginOperation(); }
  ~RegistryOperation() { registry_.EndOperation(); }
  RegistryOperation(const RegistryOperation&) = delete;
  RegistryOperation& operator=(const RegistryOperation&) = delete;

 private:
  RegistryBackend& registry_;
};
