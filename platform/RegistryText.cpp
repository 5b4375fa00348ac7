#include "platform/RegistryText.h"

#include <cstdio>
#include <map>

namespace regfile {
namespace {

constexpr std::string_view HeaderLine = "Windows Registry Editor Version 5.00";
constexpr std::string_view OldHeaderLine = "REGEDIT4";
constexpr std::string_view UserRoot = "HKEY_CURRENT_USER";

// ---- Text helpers ---------------------------------------------------------

char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The registry compares names without regard to case.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Fold(c);
  return folded;
}

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameFolded(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint32_t> ParseHex(std::string_view digits, size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | uint32_t(digit);
  }
  return value;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = uint8_t(text[i]);
    size_t length;
    uint32_t codePoint;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = uint8_t(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// RegSz data is UTF-16LE with a terminating zero, as the registry keeps it.
std::vector<uint8_t> StringData(std::string_view utf8) {
  std::vector<uint8_t> data;
  auto unit = [&data](uint32_t u) {
    data.push_back(uint8_t(u));
    data.push_back(uint8_t(u >> 8));
  };
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = uint8_t(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) codePoint = codePoint << 6 | (uint8_t(utf8[i + k]) & 0x3F);
    i += length;
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      unit(0xD800 | codePoint >> 10);
      unit(0xDC00 | (codePoint & 0x3FF));
    } else {
      unit(codePoint);
    }
  }
  unit(0);
  return data;
}

// The UTF-8 text of RegSz data, or nullopt when it is not a clean string.
std::optional<std::string> StringText(const std::vector<uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  const size_t units = data.size() / 2 - 1;
  auto unitAt = [&data](size_t k) { return uint32_t(data[2 * k]) | uint32_t(data[2 * k + 1]) << 8; };
  if (unitAt(units) != 0) return std::nullopt;
  std::string text;
  for (size_t k = 0; k < units; ++k) {
    uint32_t codePoint = unitAt(k);
    if (codePoint == 0 || (codePoint >= 0xDC00 && codePoint <= 0xDFFF)) return std::nullopt;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      if (k + 1 >= units) return std::nullopt;
      const uint32_t low = unitAt(++k);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    if (codePoint < 0x80) {
      text += char(codePoint);
    } else if (codePoint < 0x800) {
      text += char(0xC0 | codePoint >> 6);
      text += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
      text += char(0xE0 | codePoint >> 12);
      text += char(0x80 | (codePoint >> 6 & 0x3F));
      text += char(0x80 | (codePoint & 0x3F));
    } else {
      text += char(0xF0 | codePoint >> 18);
      text += char(0x80 | (codePoint >> 12 & 0x3F));
      text += char(0x80 | (codePoint >> 6 & 0x3F));
      text += char(0x80 | (codePoint & 0x3F));
    }
  }
  return text;
}

// ---- Parsing --------------------------------------------------------------

struct Line {
  std::string_view content;  // without the line break
  std::string_view whole;    // with it
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view content = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
    if (end != std::string_view::npos && !content.empty() && content.back() == '\r')
      content.remove_suffix(1);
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
      text += rest[++i];
    } else {
      text += c;
    }
  }
  if (i >= rest.size()) return std::nullopt;
  rest.remove_prefix(i + 1);
  return text;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view list) {
  std::vector<uint8_t> bytes;
  list = Trimmed(list);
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
std::optional<std::optional<RegValue>> ParseData(std::string_view data) {
  data = Trimmed(data);
  if (data == "-") return std::optional<RegValue>();
  if (!data.empty() && data.front() == '"') {
    std::string_view rest = data;
    const std::optional<std::string> text = ParseQuoted(rest);
    if (!text || !Trimmed(rest).empty()) return std::nullopt;
    return RegValue{RegSz, StringData(*text)};
  }
  if (StartsWithFolded(data, "dword:")) {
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
    const std::optional<uint32_t> parsedType = ParseHex(data.substr(4, close - 4), 8);
    if (!parsedType) return std::nullopt;
    type = *parsedType;
    data.remove_prefix(close + 2);
  } else {
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes = ParseHexBytes(data);
  if (!bytes) return std::nullopt;
  return RegValue{type, std::move(*bytes)};
}

bool ParseSection(std::string_view line, Entry& entry) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  std::string_view path = line.substr(1, line.size() - 2);
  entry.kind = Entry::Section;
  if (!path.empty() && path.front() == '-') {
    entry.deletesKey = true;
    path.remove_prefix(1);
  }
  const size_t slash = path.find('\\');
  const std::string_view root = path.substr(0, slash);
  if (root.empty()) return false;
  entry.userKey = SameFolded(root, UserRoot) || SameFolded(root, "HKCU");
  entry.key = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
  return true;
}

// ---- The registry that importing the file gives --------------------------

using Values = std::map<std::string, RegValue>;  // by folded name
using Keys = std::map<std::string, Values>;       // by folded key

bool IsSameOrBelow(std::string_view key, std::string_view ancestor) {
  if (ancestor.empty()) return true;
  return key == ancestor || (key.size() > ancestor.size() && key.substr(0, ancestor.size()) == ancestor &&
                             key[ancestor.size()] == '\\');
}

Keys Replay(const Document& document) {
  Keys keys;
  std::optional<std::string> current;
  for (const Entry& entry : document.entries) {
    if (entry.kind == Entry::Section) {
      current.reset();
      if (!entry.userKey) continue;
      const std::string key = Folded(entry.key);
      if (entry.deletesKey) {
        std::erase_if(keys, [&](const auto& item) { return IsSameOrBelow(item.first, key); });
      } else {
        keys[key];
        current = key;
      }
    } else if (entry.kind == Entry::Value && current) {
      Values& values = keys[*current];
      if (entry.data) {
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
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool EndsWithLineBreak(const std::string& text) { return !text.empty() && text.back() == '\n'; }

// The line break that ends text, or none when text is the file's unfinished last line.
std::string LineBreakOf(const std::string& text) {
  if (!EndsWithLineBreak(text)) return "";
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

std::optional<Document> Parse(std::string_view text) {
  Document document;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    document.byteOrderMark = true;
    text.remove_prefix(3);
  }
  if (!IsValidUtf8(text)) return std::nullopt;
  const size_t firstBreak = text.find('\n');
  if (firstBreak != std::string_view::npos)
    document.newline = firstBreak > 0 && text[firstBreak - 1] == '\r' ? "\r\n" : "\n";

  const std::vector<Line> lines = SplitLines(text);
  bool seenHeader = false;
  bool inSection = false;
  std::string sectionKey;
  bool sectionIsUsers = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trimmed(lines[i].content);
    Entry entry;
    entry.text = std::string(lines[i].whole);
    if (line.empty() || (seenHeader && line.front() == ';')) {
      entry.kind = Entry::Other;
    } else if (!seenHeader) {
      if (line != HeaderLine && line != OldHeaderLine) return std::nullopt;
      entry.kind = Entry::Header;
      seenHeader = true;
    } else if (line.front() == '[') {
      if (!ParseSection(line, entry)) return std::nullopt;
      inSection = true;
      sectionKey = entry.key;
      sectionIsUsers = entry.userKey && !entry.deletesKey;
    } else if (line.front() == '"' || line.front() == '@') {
      if (!inSection) return std::nullopt;
      std::string_view rest = line;
      if (rest.front() == '@') {
        rest.remove_prefix(1);
      } else {
        const std::optional<std::string> name = ParseQuoted(rest);
        if (!name) return std::nullopt;
        entry.name = *name;
      }
      rest = Trimmed(rest);
      if (rest.empty() || rest.front() != '=') return std::nullopt;
      std::string data(Trimmed(rest.substr(1)));
      // Hex lists go on over further lines, each but the last ending in "\".
      if (StartsWithFolded(data, "hex")) {
        while (!data.empty() && data.back() == '\\' && i + 1 < lines.size()) {
          data.pop_back();
          ++i;
          data += Trimmed(lines[i].content);
          entry.text += lines[i].whole;
        }
      }
      std::optional<std::optional<RegValue>> value = ParseData(data);
      if (!value) return std::nullopt;
      entry.kind = Entry::Value;
      entry.key = sectionKey;
      entry.userKey = sectionIsUsers;
      entry.data = std::move(*value);
    } else {
      return std::nullopt;
    }
    document.entries.push_back(std::move(entry));
  }
  if (!seenHeader) {
    // Nothing but blank lines: as good as no file.
    Document fresh = NewDocument();
    fresh.byteOrderMark = document.byteOrderMark;
    return fresh;
  }
  return document;
}

std::string Render(const Document& document) {
  std::string text = document.byteOrderMark ? "\xEF\xBB\xBF" : "";
  for (const Entry& entry : document.entries) text += entry.text;
  return text;
}

bool HasKey(const Document& document, const std::string& key) {
  if (key.empty()) return true;
  const std::string folded = Folded(key);
  for (const auto& item : Replay(document))
    if (IsSameOrBelow(item.first, folded)) return true;
  return false;
}

std::optional<RegValue> FindValue(const Document& document, const std::string& key,
                                  const std::string& name) {
  const Keys keys = Replay(document);
  const auto values = keys.find(Folded(key));
  if (values == keys.end()) return std::nullopt;
  const auto value = values->second.find(Folded(name));
  if (value == values->second.end()) return std::nullopt;
  return value->second;
}

std::string FormatValue(const std::string& name, const RegValue& value, const std::string& newline) {
  std::string line = name.empty() ? "@=" : QuotedText(name) + "=";
  if (value.Type == RegDword && value.Data.size() == 4) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%02x%02x%02x%02x", value.Data[3], value.Data[2], value.Data[1],
                  value.Data[0]);
    return line + "dword:" + digits;
  }
  // A line break inside the quotes would end the line; such text goes as hex.
  if (value.Type == RegSz) {
    const std::optional<std::string> text = StringText(value.Data);
    if (text && text->find_first_of("\r\n") == std::string::npos) return line + QuotedText(*text);
  }
  char type[16];
  std::snprintf(type, sizeof type, value.Type == RegBinary ? "hex:" : "hex(%x):", value.Type);
  line += type;
  // Wrapped the way the registry editor wraps them, short of 80 columns.
  size_t column = line.size();
  for (size_t i = 0; i < value.Data.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", value.Data[i]);
    line += byte;
    column += 2;
    if (i + 1 == value.Data.size()) break;
    line += ',';
    ++column;
    if (column > 76) {
      line += "\\" + newline + "  ";
      column = 2;
    }
  }
  return line;
}

void SetValue(Document& document, const std::string& key, const std::string& name, const RegValue& value) {
  auto& entries = document.entries;
  auto isOurSection = [&](const Entry& e) {
    return e.kind == Entry::Section && e.userKey && !e.deletesKey && SameFolded(e.key, key);
  };
  auto deletesOurKey = [&](const Entry& e) {
    return e.kind == Entry::Section && e.userKey && e.deletesKey && IsSameOrBelow(Folded(key), Folded(e.key));
  };

  // The value goes into the last section of the key, unless a later deletion
  // would sweep that section away.
  constexpr size_t None = size_t(-1);
  size_t section = None;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (isOurSection(entries[i])) section = i;
    if (section != None && deletesOurKey(entries[i])) section = None;
  }

  Entry line = MakeEntry(Entry::Value, "", key);
  line.name = name;
  line.data = value;
  if (section != None) {
    size_t end = section + 1;
    while (end < entries.size() && entries[end].kind != Entry::Section) ++end;
    size_t existing = None;
    size_t lastValue = section;
    for (size_t i = section + 1; i < end; ++i) {
      if (entries[i].kind != Entry::Value) continue;
      lastValue = i;
      if (SameFolded(entries[i].name, name)) existing = i;
    }
    if (existing != None) {
      line.text = FormatValue(entries[existing].name, value, document.newline) + LineBreakOf(entries[existing].text);
      line.name = entries[existing].name;
      entries[existing] = std::move(line);
      return;
    }
    if (!EndsWithLineBreak(entries[lastValue].text)) entries[lastValue].text += document.newline;
    line.text = FormatValue(name, value, document.newline) + document.newline;
    entries.insert(entries.begin() + std::ptrdiff_t(lastValue + 1), std::move(line));
    return;
  }

  if (!entries.empty()) {
    Entry& last = entries.back();
    if (!EndsWithLineBreak(last.text)) last.text += document.newline;
    if (last.text.find_first_not_of(" \t\r\n") != std::string::npos)
      entries.push_back(MakeEntry(Entry::Other, document.newline));
  }
  entries.push_back(MakeEntry(Entry::Section, SectionLine(key) + document.newline, key));
  line.text = FormatValue(name, value, document.newline) + document.newline;
  entries.push_back(std::move(line));
}

}  // namespace regfile
