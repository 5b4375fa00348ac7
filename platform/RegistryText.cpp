/*
 * Reads registry text into a document of entries, answers questions about the keys and values it
 * would give, changes single values and writes it back. Parse decodes the bytes to UTF-8 and lets
 * EntryReader take them line by line; each entry keeps its own text, so Render only joins the
 * texts and encodes them again. HasKey and FindValue replay the entries in order, because later
 * sections, values and deletions override earlier ones. SetValue works on the entries directly and
 * leaves the lines around its change as they were, apart from adding a missing line break.
 */
#include "platform/RegistryText.h"

#include <cstdio>
#include <map>

#include "platform/TextEncoding.h"

namespace regfile {
namespace {

constexpr std::string_view HeaderLine = "Windows Registry Editor Version 5.00";
// Besides being a header, this tells an 8-bit file from UTF-8 when there is no byte order mark.
constexpr std::string_view OldHeaderLine = "REGEDIT4";
constexpr std::string_view UserRoot = "HKEY_CURRENT_USER";

// ---- Text helpers ---------------------------------------------------------

// The registry compares names without regard to case.
std::string Folded(std::string_view text) {
  // The maps compare their keys byte by byte, so names have to be folded before they are stored or
  // looked up. Only A to Z change, in step with SameRegistryName.
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameRegistryName(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint32_t> ParseHex(std::string_view digits, size_t maxDigits) {
  // Callers allow at most 8 digits; a ninth would push the first out of the 32 bits.
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | uint32_t(digit);
  }
  return value;
}

// ---- The file's encodings --------------------------------------------------

// Whether the file's encoding holds the text: what goes into an 8-bit file
// came from it or passed this, so no character is ever written as "?".
bool Encodable(std::string_view utf8, Encoding encoding) {
  return encoding != Encoding::EightBit || FitsWindows1252(utf8);
}

// In an 8-bit file the editor gives string data in hex as 8-bit text too, one
// byte for each UTF-16 unit the registry keeps.
bool IsStringType(uint32_t type) { return type == RegSz || type == RegExpandSz || type == RegMultiSz; }

std::vector<uint8_t> WideFromEightBit(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> data;
  data.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    const char32_t unit = FromWindows1252(byte);
    // Low byte first, so 0x41 becomes 41 00.
    data.push_back(uint8_t(unit));
    data.push_back(uint8_t(unit >> 8));
  }
  return data;
}

std::optional<std::vector<uint8_t>> EightBitFromWide(const std::vector<uint8_t>& data) {
  if (data.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(data.size() / 2);
  for (size_t k = 0; k < data.size(); k += 2) {
    // Bytes 41 00 join to 0x0041. A single unit without an 8-bit form fails the whole conversion,
    // so no character is dropped or replaced.
    const std::optional<uint8_t> byte = ToWindows1252(char32_t(data[k]) | char32_t(data[k + 1]) << 8);
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

// RegSz data is UTF-16LE with a terminating zero, as the registry keeps it.
std::vector<uint8_t> StringData(std::string_view utf8) {
  const std::string units = Utf16FromUtf8(utf8);
  std::vector<uint8_t> data(units.begin(), units.end());
  data.push_back(0);
  data.push_back(0);
  return data;
}

// The UTF-8 text of RegSz data, or nullopt when it is not a clean string.
std::optional<std::string> StringText(const std::vector<uint8_t>& data) {
  // The data must be whole 16-bit units, the last of them zero.
  if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 2] != 0 || data.back() != 0) return std::nullopt;
  std::optional<std::string> text = Utf8FromUtf16({reinterpret_cast<const char*>(data.data()), data.size() - 2});
  // A zero within the text cannot be written between quotes; FormatValue then turns to the hex
  // form, which can carry it.
  if (!text || text->find('\0') != std::string::npos) return std::nullopt;
  return text;
}

// Whether the first line that is not blank is exactly line.
bool FirstLineIs(std::string_view text, std::string_view line) {
  // This skips line breaks as well as blanks, so empty lines may come before the header.
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  // When no line break follows, the search gives npos and substr takes all that is left.
  return Trimmed(text.substr(0, text.find_first_of("\r\n"))) == line;
}

// ---- Parsing --------------------------------------------------------------

struct Line {
  std::string_view content;  // without the line break
  std::string_view whole;    // with it
};

// The lines are views into text, which must outlive them. Joined in order, the whole parts give
// back text exactly; a break at the very end adds no empty line after it.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view content = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
    // Only a carriage return directly before the line feed belongs to the break; one at the end of
    // an unfinished last line stays in the content.
    if (end != std::string_view::npos && !content.empty() && content.back() == '\r') content.remove_suffix(1);
    lines.push_back({content, text.substr(start, next - start)});
    start = next;
  }
  return lines;
}

// A quoted name or string from its opening quote; rest moves past the closing one.
// Only \\ and \" are escapes; any other backslash stands for itself.
std::optional<std::string> ParseQuoted(std::string_view& rest) {
  if (rest.empty() || rest.front() != '"') return std::nullopt;
  std::string text;
  size_t i = 1;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') break;
    if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '\\' || rest[i + 1] == '"')) {
      // Steps onto the escaped character, so an escaped quote is taken as text and does not end
      // the string.
      text += rest[++i];
    } else {
      text += c;
    }
  }
  // The text ran out before a closing quote; rest is left untouched.
  if (i >= rest.size()) return std::nullopt;
  rest.remove_prefix(i + 1);
  return text;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view list) {
  std::vector<uint8_t> bytes;
  list = Trimmed(list);
  // An empty list is valid and means a value with no data. After a comma a byte has to follow:
  // "01," fails because ParseHex refuses an empty item.
  if (list.empty()) return bytes;
  for (;;) {
    const size_t comma = list.find(',');
    const std::optional<uint32_t> byte = ParseHex(Trimmed(list.substr(0, comma)), 2);
    if (!byte) return std::nullopt;
    bytes.push_back(uint8_t(*byte));
    if (comma == std::string_view::npos) return bytes;
    list.remove_prefix(comma + 1);
  }
}

// The data after "=": nullopt when malformed; an empty optional inside for a deletion.
std::optional<std::optional<RegValue>> ParseData(std::string_view data, Encoding encoding) {
  data = Trimmed(data);
  // Returned as the inner optional, so the outer one is filled and the caller can tell a deletion
  // from malformed data.
  if (data == "-") return std::optional<RegValue>();
  if (!data.empty() && data.front() == '"') {
    std::string_view rest = data;
    const std::optional<std::string> text = ParseQuoted(rest);
    // Only blanks may follow the closing quote.
    if (!text || !Trimmed(rest).empty()) return std::nullopt;
    return RegValue{RegSz, StringData(*text)};
  }
  if (StartsWithFolded(data, "dword:")) {
    // One to eight digits are taken, with no blanks after the colon: "dword:1f" is 31 and is
    // stored as 1f 00 00 00.
    const std::optional<uint32_t> bits = ParseHex(data.substr(6), 8);
    if (!bits) return std::nullopt;
    return DwordValue(*bits);
  }
  uint32_t type = RegBinary;
  if (StartsWithFolded(data, "hex:")) {
    data.remove_prefix(4);
  } else if (StartsWithFolded(data, "hex(")) {
    const size_t close = data.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    // In "hex(7):" the bracket closes at 5, so one character from position 4 is the type, in hex;
    // removing close + 2 characters leaves the byte list.
    const std::optional<uint32_t> parsedType = ParseHex(data.substr(4, close - 4), 8);
    if (!parsedType) return std::nullopt;
    type = *parsedType;
    data.remove_prefix(close + 2);
  } else {
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes = ParseHexBytes(data);
  if (!bytes) return std::nullopt;
  // Widened here so that string data has the same UTF-16 form whatever the file's encoding;
  // FormatValue narrows it again. Other types keep their bytes as listed.
  if (encoding == Encoding::EightBit && IsStringType(type)) return RegValue{type, WideFromEightBit(*bytes)};
  return RegValue{type, std::move(*bytes)};
}

// The file's text in UTF-8, with the document's encoding and mark set from
// its bytes; nullopt when they are not clean text in that encoding.
std::optional<std::string> DecodedText(std::string_view bytes, Document& document) {
  std::string text;
  // The marks are tested before the header line, since with a mark in front the first line would
  // not match it.
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    std::optional<std::string> utf8 = Utf8FromUtf16(bytes.substr(2));
    if (!utf8) return std::nullopt;
    document.encoding = Encoding::Utf16;
    document.byteOrderMark = true;
    text = std::move(*utf8);
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    document.byteOrderMark = true;
    text = bytes.substr(3);
  } else if (FirstLineIs(bytes, OldHeaderLine)) {
    document.encoding = Encoding::EightBit;
    text = Utf8FromWindows1252(bytes);
  } else {
    text = bytes;
  }
  // Two of the branches take the bytes over unconverted, so this is where broken UTF-8 is caught.
  if (!IsValidUtf8(text)) return std::nullopt;
  return text;
}

// The text's entries, one at a time. Each line reader takes its line into the
// entry, false when the line breaks the format.
class EntryReader {
 public:
  // lines_ holds views into text, so the caller keeps the text alive as long as the reader.
  EntryReader(std::string_view text, Encoding encoding) : lines_(SplitLines(text)), encoding_(encoding) {}

  bool AtEnd() const { return next_ == lines_.size(); }
  bool SeenHeader() const { return seenHeader_; }

  // The entry of the next line (a value's also of the lines it goes on over).
  std::optional<Entry> Read() {
    // Must not be called once AtEnd is true, as next_ would then be past the last line.
    const Line& current = lines_[next_++];
    const std::string_view line = Trimmed(current.content);
    Entry entry;
    entry.text = std::string(current.whole);
    // Blank lines are accepted anywhere, but a comment only after the header: before it, a line
    // starting with ";" goes to ReadHeader and fails.
    if (line.empty() || (seenHeader_ && line.front() == ';')) return entry;
    bool read = false;
    if (!seenHeader_) {
      read = ReadHeader(line, entry);
    } else if (line.front() == '[') {
      read = ReadSection(line, entry);
    } else if (line.front() == '"' || line.front() == '@') {
      read = ReadValue(line, entry);
    }
    // A line that fits none of the forms leaves read false, and Parse then refuses the whole text.
    if (!read) return std::nullopt;
    return entry;
  }

 private:
  bool ReadHeader(std::string_view line, Entry& entry) {
    // Compared exactly, case included. Read comes here only until the first header, so a second
    // one is refused as an unknown line.
    if (line != HeaderLine && line != OldHeaderLine) return false;
    entry.kind = Entry::Header;
    seenHeader_ = true;
    return true;
  }

  // [root\key], or [-root\key] to delete it.
  bool ReadSection(std::string_view line, Entry& entry) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    std::string_view path = line.substr(1, line.size() - 2);
    entry.kind = Entry::Section;
    if (!path.empty() && path.front() == '-') {
      entry.deletesKey = true;
      path.remove_prefix(1);
    }
    // Only the first separator counts: "HKCU\A\B" gives root "HKCU" and key "A\B", while "HKCU"
    // alone gives the empty key, the root itself.
    const size_t slash = path.find('\\');
    const std::string_view root = path.substr(0, slash);
    if (root.empty()) return false;
    entry.userKey = SameRegistryName(root, UserRoot) || SameRegistryName(root, "HKCU");
    entry.key = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
    // Values below a deletion or another root are still read and must be well formed, but their
    // userKey is false.
    section_ = Section{entry.key, entry.userKey && !entry.deletesKey};
    return true;
  }

  // "name"=data, or @=data for the default value.
  bool ReadValue(std::string_view line, Entry& entry) {
    // A value before the first section has no key to belong to.
    if (!section_) return false;
    std::string_view rest = line;
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else {
      // Both @ and an empty quoted name leave the name empty, which stands for the default value.
      const std::optional<std::string> name = ParseQuoted(rest);
      if (!name) return false;
      entry.name = *name;
    }
    rest = Trimmed(rest);
    if (rest.empty() || rest.front() != '=') return false;
    std::string data(Trimmed(rest.substr(1)));
    // Hex lists go on over further lines, each but the last ending in "\".
    if (StartsWithFolded(data, "hex")) {
      // "hex:01,02,\" followed by "  03" becomes "hex:01,02,03". The further lines are added to
      // entry.text too, so the value is rendered or replaced as one piece. A "\" on the file's
      // last line has nothing to join, stays in the data and makes ParseData fail.
      while (!data.empty() && data.back() == '\\' && next_ < lines_.size()) {
        data.pop_back();
        data += Trimmed(lines_[next_].content);
        entry.text += lines_[next_].whole;
        ++next_;
      }
    }
    std::optional<std::optional<RegValue>> value = ParseData(data, encoding_);
    if (!value) return false;
    entry.kind = Entry::Value;
    entry.key = section_->key;
    entry.userKey = section_->userKey;
    entry.data = std::move(*value);
    return true;
  }

  // The section the values read now go to.
  struct Section {
    std::string key;
    bool userKey = false;  // under HKEY_CURRENT_USER, and not a deletion
  };

  const std::vector<Line> lines_;
  const Encoding encoding_;
  size_t next_ = 0;
  bool seenHeader_ = false;
  // Empty until the first section line.
  std::optional<Section> section_;
};

// ---- The registry that importing the file gives --------------------------

using Values = std::map<std::string, RegValue>;  // by folded name
using Keys = std::map<std::string, Values>;      // by folded key

// Applies the entries in file order to an empty registry. Only keys below the user's root are
// kept, and every call starts again from the first entry, so the result follows any change to the
// document.
Keys Replay(const Document& document) {
  Keys keys;
  std::optional<std::string> current;
  for (const Entry& entry : document.entries) {
    if (entry.kind == Entry::Section) {
      // Without this, values below a deletion or another root would land in the section before it.
      current.reset();
      if (!entry.userKey) continue;
      const std::string key = Folded(entry.key);
      if (entry.deletesKey) {
        // Deleting "a" removes "a" and "a\b" but not "ab"; the empty key removes everything.
        std::erase_if(keys, [&](const auto& item) { return IsSameOrBelow(item.first, key); });
      } else {
        // Creates the key even if no value follows, so that HasKey finds it.
        keys[key];
        current = key;
      }
    } else if (entry.kind == Entry::Value && current) {
      Values& values = keys[*current];
      if (entry.data) {
        // A repeated name overwrites the earlier value.
        values[Folded(entry.name)] = *entry.data;
      } else {
        values.erase(Folded(entry.name));
      }
    }
  }
  return keys;
}

std::string SectionLine(const std::string& key) {
  return "[" + std::string(UserRoot) + (key.empty() ? "" : "\\" + key) + "]";
}

std::string QuotedText(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // The counterpart of ParseQuoted: a\b is written as a\\b, which reads back as a\b.
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool EndsWithLineBreak(const std::string& text) { return !text.empty() && text.back() == '\n'; }

// The line break that ends text, or none when text is the file's unfinished last line.
std::string LineBreakOf(const std::string& text) {
  if (!EndsWithLineBreak(text)) return "";
  // The added lines of a document share one break, but a line being replaced keeps the break it
  // had.
  return text.size() >= 2 && text[text.size() - 2] == '\r' ? "\r\n" : "\n";
}

// An entry the program adds; its keys are always the user's.
Entry MakeEntry(Entry::Kind kind, std::string text, std::string key = {}) {
  Entry entry;
  entry.kind = kind;
  entry.text = std::move(text);
  entry.key = std::move(key);
  entry.userKey = kind == Entry::Section || kind == Entry::Value;
  return entry;
}

}  // namespace

Document NewDocument() {
  Document document;
  document.entries.push_back(MakeEntry(Entry::Header, std::string(HeaderLine) + document.newline));
  return document;
}

std::optional<Document> Parse(std::string_view bytes) {
  Document document;
  const std::optional<std::string> text = DecodedText(bytes, document);
  if (!text) return std::nullopt;
  // The first break decides the one used for added lines. In a file with mixed breaks the other
  // lines keep theirs, since their text is stored whole.
  const size_t firstBreak = text->find('\n');
  if (firstBreak != std::string::npos)
    document.newline = firstBreak > 0 && (*text)[firstBreak - 1] == '\r' ? "\r\n" : "\n";

  EntryReader reader(*text, document.encoding);
  while (!reader.AtEnd()) {
    std::optional<Entry> entry = reader.Read();
    // One line that cannot be read refuses the document, so a file is never taken over in part.
    if (!entry) return std::nullopt;
    document.entries.push_back(std::move(*entry));
  }
  if (!reader.SeenHeader()) {
    // Nothing but blank lines: as good as no file, in the same encoding.
    document.entries = {MakeEntry(Entry::Header, std::string(HeaderLine) + document.newline)};
  }
  return document;
}

std::string Render(const Document& document) {
  std::string text;
  // Nothing is built from the entries' fields here: a change to name or data shows in the output
  // only if text is changed with it.
  for (const Entry& entry : document.entries) text += entry.text;
  switch (document.encoding) {
    case Encoding::Utf16:
      // The mark is written whatever byteOrderMark says, because DecodedText recognises UTF-16 by
      // it alone.
      return "\xFF\xFE" + Utf16FromUtf8(text);
    case Encoding::EightBit:
      return Windows1252FromUtf8(text);
    case Encoding::Utf8:
      break;
  }
  return document.byteOrderMark ? "\xEF\xBB\xBF" + text : text;
}

bool HasKey(const Document& document, const std::string& key) {
  // The root exists even in a document without sections.
  if (key.empty()) return true;
  const std::string folded = Folded(key);
  // Replay holds only keys that a section names, so a key also counts as present when one below it
  // does: "a\b" alone makes "a" exist.
  for (const auto& item : Replay(document))
    if (IsSameOrBelow(item.first, folded)) return true;
  return false;
}

std::optional<RegValue> FindValue(const Document& document, const std::string& key, const std::string& name) {
  // A value that was deleted later in the file is absent here, just like one that was never set.
  const Keys keys = Replay(document);
  const auto values = keys.find(Folded(key));
  if (values == keys.end()) return std::nullopt;
  const auto value = values->second.find(Folded(name));
  if (value == values->second.end()) return std::nullopt;
  return value->second;
}

// Gives the line without a final break, which the caller adds; a long hex list contains breaks of
// its own. The result is nullopt when the encoding cannot hold the name or the string data.
std::optional<std::string> FormatValue(const std::string& name, const RegValue& value, Encoding encoding,
                                       const std::string& newline) {
  std::string line = name.empty() ? "@=" : QuotedText(name) + "=";
  if (!Encodable(line, encoding)) return std::nullopt;
  // A RegDword of another length cannot be written as eight digits and goes out as hex(4).
  if (value.Type == RegDword && value.Data.size() == 4) {
    char digits[9];
    // The data has its lowest byte first and the digits their highest: 1f 00 00 00 is written
    // 0000001f.
    std::snprintf(digits, sizeof digits, "%02x%02x%02x%02x", value.Data[3], value.Data[2], value.Data[1],
                  value.Data[0]);
    return line + "dword:" + digits;
  }
  // A line break inside the quotes would end the line; such text goes as hex.
  if (value.Type == RegSz) {
    const std::optional<std::string> text = StringText(value.Data);
    if (text && text->find_first_of("\r\n") == std::string::npos && Encodable(*text, encoding))
      return line + QuotedText(*text);
  }
  std::vector<uint8_t> bytes = value.Data;
  if (encoding == Encoding::EightBit && IsStringType(value.Type)) {
    std::optional<std::vector<uint8_t>> narrow = EightBitFromWide(value.Data);
    if (!narrow) return std::nullopt;
    bytes = std::move(*narrow);
  }
  char type[16];
  // The longest form is "hex(" with eight digits and "):", 14 characters and the end, which fits.
  // For "hex:" the extra argument is ignored.
  std::snprintf(type, sizeof type, value.Type == RegBinary ? "hex:" : "hex(%x):", value.Type);
  line += type;
  // Wrapped the way the registry editor wraps them, short of 80 columns.
  size_t column = line.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", bytes[i]);
    line += byte;
    column += 2;
    // Leaves before the comma, so the list ends neither in a comma, which ParseHexBytes refuses,
    // nor in a "\" with no line after it.
    if (i + 1 == bytes.size()) break;
    line += ',';
    ++column;
    // Each byte with its comma takes 3 columns. A further line starts at 2 and reaches 2 + 3 * 25
    // = 77 after 25 bytes, where it wraps; a long name can make the first line wrap after a single
    // byte.
    if (column > 76) {
      line += "\\" + newline + "  ";
      column = 2;
    }
  }
  return line;
}

// Replaces the value where the key's section has it, adds it to that section where not, and
// otherwise appends a new section. When it returns false the document is unchanged, as the text is
// formatted before any entry is touched.
bool SetValue(Document& document, const std::string& key, const std::string& name, const RegValue& value) {
  auto& entries = document.entries;
  auto isOurSection = [&](const Entry& e) {
    return e.kind == Entry::Section && e.userKey && !e.deletesKey && SameRegistryName(e.key, key);
  };
  auto deletesOurKey = [&](const Entry& e) {
    // Deleting a key above ours removes ours as well.
    return e.kind == Entry::Section && e.userKey && e.deletesKey && IsSameOrBelow(key, e.key);
  };

  // The value goes into the last section of the key, unless a later deletion
  // would sweep that section away.
  constexpr size_t None = size_t(-1);
  size_t section = None;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (isOurSection(entries[i])) section = i;
    // A section of the key that comes after the deletion is found by a later pass and used.
    if (section != None && deletesOurKey(entries[i])) section = None;
  }

  Entry line = MakeEntry(Entry::Value, "", key);
  line.name = name;
  line.data = value;
  if (section != None) {
    size_t end = section + 1;
    while (end < entries.size() && entries[end].kind != Entry::Section) ++end;
    size_t existing = None;
    // Starts at the section line, so the first value of an empty section goes directly below it.
    size_t lastValue = section;
    for (size_t i = section + 1; i < end; ++i) {
      if (entries[i].kind != Entry::Value) continue;
      lastValue = i;
      // The last of several equal names is the one Replay ends up with, so that one is replaced. A
      // deletion line for the name counts as well and becomes the value.
      if (SameRegistryName(entries[i].name, name)) existing = i;
    }
    // Keeps the spelling already in the file, which may differ from name in case.
    const std::string& spelling = existing != None ? entries[existing].name : name;
    const std::optional<std::string> text = FormatValue(spelling, value, document.encoding, document.newline);
    if (!text) return false;
    if (existing != None) {
      line.text = *text + LineBreakOf(entries[existing].text);
      // Copied before the entry is overwritten, because spelling may refer to that entry's name.
      line.name = spelling;
      entries[existing] = std::move(line);
      return true;
    }
    // The file may end in this line without a break; the new value would otherwise run on in the
    // same line.
    if (!EndsWithLineBreak(entries[lastValue].text)) entries[lastValue].text += document.newline;
    line.text = *text + document.newline;
    // Placed after the last value, not at the section's end, so blank lines and comments before
    // the next section stay where they are.
    entries.insert(entries.begin() + std::ptrdiff_t(lastValue + 1), std::move(line));
    return true;
  }

  const std::optional<std::string> text = FormatValue(name, value, document.encoding, document.newline);
  const std::string sectionLine = SectionLine(key);
  // Both the value and the section line have to fit the encoding before the first change is made.
  if (!text || !Encodable(sectionLine, document.encoding)) return false;

  if (!entries.empty()) {
    Entry& last = entries.back();
    if (!EndsWithLineBreak(last.text)) last.text += document.newline;
    // Puts one empty line before the new section unless the file already ends in a blank one.
    if (last.text.find_first_not_of(" \t\r\n") != std::string::npos)
      entries.push_back(MakeEntry(Entry::Other, document.newline));
  }
  // Added at the end, behind every deletion, so nothing in the document removes the key again.
  entries.push_back(MakeEntry(Entry::Section, sectionLine + document.newline, key));
  line.text = *text + document.newline;
  entries.push_back(std::move(line));
  return true;
}

}  // namespace regfile
