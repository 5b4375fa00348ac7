// The registry editor's text format: a document read from it keeps every
// piece it does not use as it stands, renders back byte for byte, and takes
// a write of one value without touching anything else.
#pragma once

#include <optional>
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
  bool deletesKey = false;       // a "[-...]" section
  std::string name;              // Value: "" for the default value "@"
  std::optional<RegValue> data;  // Value: nullopt for a deletion ("name"=-)
};

// How the file's bytes stand for its text. The registry editor writes UTF-16LE
// with a byte-order mark; REGEDIT4 files are 8-bit, read here as Windows-1252
// (the editor's code page on Western systems), string data given in hex
// included; UTF-8 is this program's own form.
enum class Encoding { Utf8, Utf16, EightBit };

struct Document {
  Encoding encoding = Encoding::Utf8;
  bool byteOrderMark = false;  // a UTF-8 file's; a UTF-16 file always has one
  std::string newline = "\r\n";
  std::vector<Entry> entries;  // their text in UTF-8, whatever the file's encoding
};

// A file that does not exist yet, or is empty, reads as this.
Document NewDocument();
// Nullopt when the text is not the registry editor's format.
std::optional<Document> Parse(std::string_view text);
std::string Render(const Document& document);

// What importing the file would leave in the registry.
bool HasKey(const Document& document, const std::string& key);
std::optional<RegValue> FindValue(const Document& document, const std::string& key, const std::string& name);
// Changes or adds only this value (and its section when there is none). False,
// with the document as it was, when an 8-bit file cannot hold the value's text.
bool SetValue(Document& document, const std::string& key, const std::string& name, const RegValue& value);

// The text of one value line, e.g. "Speed"=dword:00000004, without a line
// break; nullopt when the encoding cannot hold it.
std::optional<std::string> FormatValue(const std::string& name, const RegValue& value, Encoding encoding,
                                       const std::string& newline);

}  // namespace regfile
