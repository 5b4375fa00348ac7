// The class library's registry object, rooted at HKEY_CURRENT_USER.
#pragma once

#include <cstdint>
#include <string>

#include "platform/RegistryBackend.h"
#include "platform/Rtl.h"

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  explicit TRegistry(RegistryBackend& backend);
  ~TRegistry();  // closes the open key
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Opens key (relative to the root, full access). With canCreate the key is
  // created when missing. False when it does not exist or cannot be opened.
  // An open key is one operation on the backend, until it is closed.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey();

  // Raises "Failed to get data for '%s'" when the value cannot be read and
  // "Invalid data type for '%s'" when it is not a RegDword.
  int32_t ReadInteger(const std::string& name);
  // Stores a RegDword; raises "Failed to set data for '%s'" on failure.
  void WriteInteger(const std::string& name, int32_t value);

 private:
  RegistryBackend& backend_;
  std::string currentKey_;
  bool open_ = false;
};
