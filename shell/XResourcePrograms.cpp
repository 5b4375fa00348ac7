#include "shell/XResourcePrograms.h"

#include <algorithm>

namespace xresources {

namespace {

// What the daemon's isspace takes as blank, in the C locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The blanks its settings reader strips from both ends of names and values.
bool IsStripped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Strip(std::string_view text) {
  while (!text.empty() && IsStripped(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsStripped(text.back())) text.remove_suffix(1);
  return text;
}

// \n, \r and \t, and any other character after a backslash as itself; a
// backslash at the very end is dropped.
std::string ReadEscapes(std::string_view text) {
  std::string read;
  read.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      read += text[i];
    } else if (++i < text.size()) {
      read += text[i] == 'n' ? '\n' : text[i] == 'r' ? '\r' : text[i] == 't' ? '\t' : text[i];
    }
  }
  return read;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string LineWhy(size_t line, const std::string& what) { return "line " + std::to_string(line) + " " + what; }

// The last resource of that name, the one in force; null for none.
const Resource* LastNamed(const Resources& resources, std::string_view name, bool ignoringCase) {
  const Resource* last = nullptr;
  for (const Resource& resource : resources.List)
    if (ignoringCase ? SameNameIgnoringCase(resource.Name, name) : resource.Name == name) last = &resource;
  return last;
}

bool ListsKorvane(const Resource& programs) {
  const std::vector<std::string> entries = ProgramEntries(programs.Value);
  return std::any_of(entries.begin(), entries.end(), [](const std::string& entry) { return RunsKorvane(entry); });
}

// The list's lines with every line that goes on ending in LF; counts the CR LF
// ends it changed.
std::string WithContinuationsInLf(std::string_view lines, size_t& changed) {
  std::string result;
  result.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines.compare(i, 3, "\\\r\n") == 0) {
      result += "\\\n";
      i += 2;
      ++changed;
    } else {
      result += lines[i];
    }
  }
  return result;
}

// The list's lines with korvane's entry as the last: the line that ended the
// list goes on, after the \n that separates entries when its last has none.
std::string WithEntry(std::string lines, const Resource& programs) {
  std::string lineEnd;
  if (lines.ends_with("\r\n"))
    lineEnd = "\r\n";
  else if (lines.ends_with('\n'))
    lineEnd = "\n";
  else if (lines.ends_with('\r'))
    lineEnd = "\r";  // the file's end
  lines.resize(lines.size() - lineEnd.size());
  // A list that goes on to an empty end of the file goes on to the entry.
  if (!lines.empty() && lines.back() == '\\') lines.pop_back();
  std::string_view text = programs.Text;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  if (!programs.Value.empty() && text.back() != '\n') lines += " \\n";
  lines += "\\\n";
  lines += KorvaneEntry;
  lines += lineEnd == "\r\n" ? "\r\n" : "\n";
  return lines;
}

// The line end the file's first line has, for a line it lacks.
std::string_view LineEndOf(std::string_view file) {
  const size_t end = file.find('\n');
  return end != std::string_view::npos && end > 0 && file[end - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

Resources ParseResources(std::string_view text) {
  Resources resources;
  size_t position = 0;
  size_t line = 0;
  while (position < text.size()) {
    Resource resource;
    resource.Begin = position;
    resource.Line = line + 1;
    std::string joined;
    for (;;) {
      ++line;
      const size_t newline = text.find('\n', position);
      const bool lastLine = newline == std::string_view::npos;
      size_t contentEnd = lastLine ? text.size() : newline;
      // A CR before the LF, or the file's end, is the line's end.
      if (contentEnd > position && text[contentEnd - 1] == '\r') --contentEnd;
      const std::string_view content = text.substr(position, contentEnd - position);
      if (content.find('\0') != std::string_view::npos) {
        resources.Why = LineWhy(line, "holds a NUL byte");
        return resources;
      }
      position = lastLine ? text.size() : newline + 1;
      if (content.empty() || content.back() != '\\') {
        joined += content;
        break;
      }
      if (lastLine) {
        resources.Why = LineWhy(line, "ends in a backslash, but no line follows to go on with");
        return resources;
      }
      joined += content.substr(0, content.size() - 1);
    }
    resource.End = position;
    resource.Text = ReadEscapes(joined);
    const std::string_view stripped = Strip(resource.Text);
    if (stripped.empty() || stripped[0] == '#' || stripped[0] == '!' || stripped[0] == ';') continue;
    const size_t colon = stripped.find(':');
    if (colon == std::string_view::npos) {
      resources.Why = LineWhy(resource.Line, "is neither a comment nor \"name: value\"");
      return resources;
    }
    resource.Name = Strip(stripped.substr(0, colon));
    resource.Value = Strip(stripped.substr(colon + 1));
    resources.List.push_back(std::move(resource));
  }
  return resources;
}

std::vector<std::string> ProgramEntries(std::string_view value) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start <= value.size()) {
    const size_t end = std::min(value.find('\n', start), value.size());
    const std::string_view entry = value.substr(start, end - start);
    if (std::any_of(entry.begin(), entry.end(), [](char c) { return !IsBlank(c); })) entries.emplace_back(entry);
    start = end + 1;
  }
  return entries;
}

bool RunsKorvane(std::string_view entry) {
  size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < entry.size() && IsBlank(entry[at])) ++at;
  };
  skipBlanks();
  if (at < entry.size() && entry[at] == '-') {
    ++at;
    skipBlanks();
  }
  // A visual is a word ending in a colon, before any quote or blank.
  size_t word = at;
  while (word < entry.size() && entry[word] != ':' && entry[word] != '"' && !IsBlank(entry[word])) ++word;
  if (word < entry.size() && entry[word] == ':') {
    at = word + 1;
    skipBlanks();
  }
  if (at < entry.size() && entry[at] == '"') {
    const size_t close = entry.find('"', at + 1);
    at = close == std::string_view::npos ? entry.size() : close + 1;
    skipBlanks();
  }
  size_t end = at;
  while (end < entry.size() && !IsBlank(entry[end])) ++end;
  std::string_view program = entry.substr(at, end - at);
  if (const size_t slash = program.rfind('/'); slash != std::string_view::npos) program.remove_prefix(slash + 1);
  return program == "korvane";
}

std::optional<std::string> DefaultPrograms(std::string_view appDefaults, std::string& why) {
  const Resources resources = ParseResources(appDefaults);
  if (!resources.Why.empty()) {
    why = resources.Why;
    return std::nullopt;
  }
  const Resource* programs = LastNamed(resources, "*programs", false);
  if (!programs) {
    why = "no *programs";
    return std::nullopt;
  }
  std::string lines(appDefaults.substr(programs->Begin, programs->End - programs->Begin));
  lines.erase(lines.find('*'), 1);
  if (lines.back() != '\n') lines += '\n';
  return lines;
}

ProgramsEdit AddKorvane(std::string_view file, const std::optional<std::string>& defaults) {
  ProgramsEdit edit;
  Resources resources = ParseResources(file);
  if (!resources.Why.empty()) {
    edit.Why = resources.Why;
    return edit;
  }
  std::string text(file);
  const Resource* programs = LastNamed(resources, "programs", true);
  if (!programs) {
    if (!defaults) {
      edit.What = ProgramsEdit::NeedsDefaults;
      return edit;
    }
    // The list goes on a line of its own after the rest of the file, which
    // may end in a line that goes on (to an empty one).
    if (!text.empty() && text.back() != '\n') text += LineEndOf(file);
    if (text.ends_with("\\\n") || text.ends_with("\\\r\n")) text += LineEndOf(file);
    text += *defaults;
    resources = ParseResources(text);
    programs = LastNamed(resources, "programs", true);
    if (!programs) {
      edit.Why = "XScreenSaver's own list cannot be read: " + (resources.Why.empty() ? "no programs" : resources.Why);
      return edit;
    }
    edit.FromDefaults = true;
  }
  size_t lineEndsChanged = 0;
  std::string lines = WithContinuationsInLf(
      std::string_view(text).substr(programs->Begin, programs->End - programs->Begin), lineEndsChanged);
  edit.Added = !ListsKorvane(*programs);
  if (edit.Added) lines = WithEntry(std::move(lines), *programs);
  text.replace(programs->Begin, programs->End - programs->Begin, lines);
  edit.LineEndsMadeLf = lineEndsChanged > 0;
  edit.What = text == file ? ProgramsEdit::Unchanged : ProgramsEdit::Changed;
  edit.Text = std::move(text);
  return edit;
}

}  // namespace xresources
