// ~/.xscreensaver's list: any file is refused, or lists korvane already and
// stays as it is, or comes out with every byte but those of its list in force
// as they were, every other resource read the same, its programs the same with
// korvane after them, and a second edit changing nothing.
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/XResourcePrograms.h"

namespace {

const std::string DefaultList = "programs:\t\\\n\t\tmaze --root \\n\\\n- GL:\t\"Maze\" maze --root \\n\n";

bool IsPrograms(const std::string& name) {
  if (name.size() != 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if ((name[i] | 0x20) != "programs"[i]) return false;
  return true;
}

struct Reading {
  std::vector<std::string> others;  // name and value of every other resource
  std::vector<std::string> programs;
  const xresources::Resource* list = nullptr;
  xresources::Resources resources;
};

Reading Read(const std::string& file) {
  Reading reading;
  reading.resources = xresources::ParseResources(file);
  for (const xresources::Resource& resource : reading.resources.List) {
    if (IsPrograms(resource.Name)) {
      reading.list = &resource;
      continue;
    }
    reading.others.push_back(resource.Name + '\0' + resource.Value);
  }
  if (reading.list) {
    for (const std::string& entry : xresources::ProgramEntries(reading.list->Value)) {
      const size_t first = entry.find_first_not_of(" \t\n\r\v\f");
      reading.programs.push_back(entry.substr(first, entry.find_last_not_of(" \t\n\r\v\f") + 1 - first));
    }
  }
  return reading;
}

bool ListsKorvane(const Reading& reading) {
  if (!reading.list) return false;
  for (const std::string& entry : xresources::ProgramEntries(reading.list->Value))
    if (xresources::RunsKorvane(entry)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const xresources::ProgramsEdit edit = xresources::AddKorvane(file, DefaultList);
  const Reading before = Read(file);
  switch (edit.What) {
    case xresources::ProgramsEdit::NeedsDefaults:
      std::abort();
    case xresources::ProgramsEdit::Refused:
      if (edit.Why.empty() || !edit.Text.empty() || before.resources.Why != edit.Why) std::abort();
      return 0;
    case xresources::ProgramsEdit::Unchanged:
      if (edit.Text != file || !ListsKorvane(before)) std::abort();
      return 0;
    case xresources::ProgramsEdit::Changed:
      break;
  }
  if (!before.resources.Why.empty() || edit.Text == file) std::abort();
  const Reading after = Read(edit.Text);
  if (!after.resources.Why.empty() || !after.list || !ListsKorvane(after)) std::abort();
  if (after.others != before.others) std::abort();
  std::vector<std::string> programs = edit.FromDefaults ? Read(DefaultList).programs : before.programs;
  if (edit.Added) programs.push_back("korvane --root");
  if (after.programs != programs) std::abort();
  // Only the bytes of the list in force changed (or a line end and the list came after the file).
  if (edit.FromDefaults) {
    if (before.list || edit.Text.compare(0, file.size(), file) != 0) std::abort();
  } else {
    const size_t begin = before.list->Begin, end = before.list->End;
    if (edit.Text.compare(0, begin, file, 0, begin) != 0) std::abort();
    if (edit.Text.size() < file.size() - end + begin) std::abort();
    if (edit.Text.compare(edit.Text.size() - (file.size() - end), file.size() - end, file, end) != 0) std::abort();
  }
  if (xresources::AddKorvane(edit.Text, DefaultList).What != xresources::ProgramsEdit::Unchanged) std::abort();
  return 0;
}
