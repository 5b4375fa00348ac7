// The registry file: any text either parses or is refused; what parses
// renders back byte for byte; writing one value and parsing again gives that
// value and leaves every other value and key as it was.
// The input: one byte choosing the key and the name, one the type, one the
// data's length, the data, then the file's text.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/RegistryText.h"

namespace {

const char* const Keys[] = {"Software\\Velthorn", "software\\VELTHORN", "Software\\Velthorn\\Sub", "Other"};
const char* const Names[] = {"Speed", "speed", "", "Say \"hi\" \\ there"};
// The registry's type numbers: string, dword, binary, expandable, multi-string, none, and one unknown.
const uint32_t Types[] = {1, 4, 3, 2, 7, 0, 0x1234abcd};

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

bool OnlyBlankLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string key = Keys[data[0] % std::size(Keys)];
  const std::string name = Names[data[0] / std::size(Keys) % std::size(Names)];
  const size_t length = std::min<size_t>(data[2] % 49, size - 3);
  const RegValue value{Types[data[1] % std::size(Types)], std::vector<uint8_t>(data + 3, data + 3 + length)};
  const std::string text(reinterpret_cast<const char*>(data + 3 + length), size - 3 - length);

  std::optional<regfile::Document> document = regfile::Parse(text);
  if (!document) return 0;
  if (!OnlyBlankLines(text) && regfile::Render(*document) != text) std::abort();

  // Everything importing the file gives, before the write.
  std::vector<std::pair<std::string, std::string>> others;
  std::vector<std::optional<RegValue>> otherValues;
  std::vector<std::string> keys;
  for (const regfile::Entry& entry : document->entries) {
    if (!entry.userKey) continue;
    if (entry.kind == regfile::Entry::Section) keys.push_back(entry.key);
    if (entry.kind != regfile::Entry::Value) continue;
    if (Folded(entry.key) == Folded(key) && Folded(entry.name) == Folded(name)) continue;
    others.emplace_back(entry.key, entry.name);
    otherValues.push_back(regfile::FindValue(*document, entry.key, entry.name));
  }
  std::vector<bool> keyExisted;
  for (const std::string& k : keys) keyExisted.push_back(regfile::HasKey(*document, k));

  regfile::SetValue(*document, key, name, value);
  const std::optional<regfile::Document> written = regfile::Parse(regfile::Render(*document));
  if (!written) std::abort();
  if (regfile::FindValue(*written, key, name) != value) std::abort();
  for (size_t i = 0; i < others.size(); ++i)
    if (regfile::FindValue(*written, others[i].first, others[i].second) != otherValues[i]) std::abort();
  for (size_t i = 0; i < keys.size(); ++i)
    if (regfile::HasKey(*written, keys[i]) != keyExisted[i]) std::abort();
  return 0;
}
