// The registry of Linux and headless runs: one file in the registry editor's
// text format. Everything in it that the program does not use is kept as it
// stands, and a file that cannot be read as that format is never written.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryBackend.h"

namespace regfile {

// One logical piece of the file, with its text exactly as read (line breaks
// and continuation lines included), so that writing it back changes nothing.
struct Entry {
  enum Kind { Other, Header, Section, Value };
  Kind kind = Other;
  std::string text;
  // Section: the key below HKEY_CURRENT_USER; Value: the key of its section.
  std::string key;
  // Section: under HKEY_CURRENT_USER and not a deletion; Value: in such a section.
  bool userKey = false;
  bool deletesKey = false;      // a "[-...]" section
  std::string name;             // Value: "" for the default value "@"
  std::optional<RegValue> data; // Value: nullopt for a deletion ("name"=-)
};

struct Document {
  bool byteOrderMark = false;
  std::string newline = "\r\n";
  std::vector<Entry> entries;
};

// A file that does not exist yet, or is empty, reads as this.
Document NewDocument();
// Nullopt when the text is not the registry editor's format.
std::optional<Document> Parse(std::string_view text);
std::string Render(const Document& document);

// What importing the file would leave in the registry.
bool HasKey(const Document& document, const std::string& key);
std::optional<RegValue> FindValue(const Document& document, const std::string& key,
                                  const std::string& name);
// Changes or adds only this value (and its section when there is none).
void SetValue(Document& document, const std::string& key, const std::string& name,
              const RegValue& value);

// The text of one value line, e.g. "Speed"=dword:00000004, without a line break.
std::string FormatValue(const std::string& name, const RegValue& value, const std::string& newline);

}  // namespace regfile

class RegistryFile : public RegistryBackend {
 public:
  explicit RegistryFile(std::string path);
  // $KORVANE_REGISTRY, else $XDG_CONFIG_HOME/korvane/registry.reg, with
  // XDG_CONFIG_HOME defaulting to ~/.config.
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  bool KeyExists(const std::string& key) override;
  // A new key reaches the file together with its first value; until then it
  // exists for this object only, so creating one never fails and a file that
  // cannot take it shows up as a failed write.
  bool CreateKey(const std::string& key) override;
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) override;
  // Rewrites the file atomically: a temporary file in the same folder,
  // flushed to disk, then renamed over the old one.
  bool WriteValue(const std::string& key, const std::string& name, const RegValue& value) override;

 private:
  // Nullopt when the file cannot be read or parsed.
  std::optional<regfile::Document> Load() const;

  std::string path_;
  std::set<std::string> pendingKeys_;  // folded to lower case
};

// Replaces path with content so that a reader sees either the old or the new
// file, never a part; creates the folder when missing.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);
