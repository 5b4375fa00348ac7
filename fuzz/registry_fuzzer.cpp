// The registry file: any text either parses or is refused; what parses
// renders back byte for byte, in its own encoding (UTF-16, 8-bit or UTF-8);
// writing one value and parsing again gives that value and leaves every other
// value and key as it was, and a value an 8-bit file cannot hold leaves the
// file as it was.
// The text reaches the parser as the programs' does: written to a file and
// read back through the path that opens settings files.
// The input: one byte choosing the key and the name, one the type, one the
// data's length, the data, then the file's text.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/RegistryText.h"
#include "platform/posix/RegularFile.h"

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

bool IsSameOrBelow(const std::string& key, const std::string& ancestor) {
  const std::string k = Folded(key), a = Folded(ancestor);
  return a.empty() || k == a || (k.size() > a.size() && k.compare(0, a.size(), a) == 0 && k[a.size()] == '\\');
}

bool OnlyBlankLines(std::string_view text) {
  constexpr std::string_view Blanks = " \t\r\n";
  if (text.substr(0, 2) == "\xFF\xFE") {
    for (size_t i = 2; i + 1 < text.size(); i += 2)
      if (text[i + 1] != 0 || Blanks.find(text[i]) == std::string_view::npos) return false;
    return true;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text.find_first_not_of(Blanks) == std::string_view::npos;
}

// One file for the whole run, rewritten for each input.
class ScratchFile {
 public:
  ScratchFile() {
    path_ = (std::filesystem::temp_directory_path() / "korvane-registry-fuzz-XXXXXX").string();
    fd_ = mkstemp(path_.data());
    if (fd_ < 0) std::abort();
  }
  ~ScratchFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The text as the settings files' reader gives it back.
  std::string ReadBack(const std::string& text) {
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, text.data(), text.size(), 0) != ssize_t(text.size())) std::abort();
    posix::FileReading reading = posix::ReadRegularFile(path_);
    if (reading.outcome != posix::FileReading::Read || reading.text != text) std::abort();
    return std::move(reading.text);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string key = Keys[data[0] % std::size(Keys)];
  const std::string name = Names[data[0] / std::size(Keys) % std::size(Names)];
  const size_t length = std::min<size_t>(data[2] % 49, size - 3);
  const RegValue value{Types[data[1] % std::size(Types)], std::vector<uint8_t>(data + 3, data + 3 + length)};
  static ScratchFile file;
  const std::string text =
      file.ReadBack(std::string(reinterpret_cast<const char*>(data + 3 + length), size - 3 - length));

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

  const std::string before = regfile::Render(*document);
  if (!regfile::SetValue(*document, key, name, value)) {
    // Only an 8-bit file may refuse, and then it stays as it was.
    if (document->encoding != regfile::Encoding::EightBit || regfile::Render(*document) != before) std::abort();
    return 0;
  }
  const std::optional<regfile::Document> written = regfile::Parse(regfile::Render(*document));
  if (!written || written->encoding != document->encoding) std::abort();
  if (regfile::FindValue(*written, key, name) != value) std::abort();
  for (size_t i = 0; i < others.size(); ++i)
    if (regfile::FindValue(*written, others[i].first, others[i].second) != otherValues[i]) std::abort();
  // Writing a value makes its key and the key's parents exist, as in the registry.
  for (size_t i = 0; i < keys.size(); ++i)
    if (regfile::HasKey(*written, keys[i]) != (keyExisted[i] || IsSameOrBelow(key, keys[i]))) std::abort();
  return 0;
}
