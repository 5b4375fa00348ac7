/*
 * Stands in for screen, clock, events, system and registry with plain memory. The clock reads no
 * real time: presenting a page adds a vertical blank, and a wait with nothing queued adds the
 * blanks its timeout needs. The presenter and the event source hold the same clock, so frames and
 * timers share one time line.
 */
#include "platform/headless/Backend.h"

#include <algorithm>
#include <cstring>

namespace headless {

namespace {
// Changes only A to Z, whatever the locale. Keys that differ in the case of a non-ASCII letter
// therefore stay different.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}
}  // namespace

// Time moves in whole blanks and may pass ms: from 0, AdvanceTo(17) needs two blanks, as one shows
// 16, and ends at 33. A time already reached changes nothing.
void SimClock::AdvanceTo(int64_t ms) {
  while (NowMs() < ms) ++blanks_;
}

void MemoryPresenter::Present(const PageView& page, const TPaletteEntries& palette) {
  clock_.AdvanceBlank();
  width_ = page.Width;
  height_ = page.Height;
  page_.resize(size_t(page.Width) * size_t(page.Height));
  for (int32_t y = 0; y < page.Height; ++y) {
    // Copied row by row because Pitch may exceed Width; the kept page has no gaps between rows.
    std::memcpy(page_.data() + size_t(y) * size_t(page.Width), page.Pixels + size_t(y) * size_t(page.Pitch),
                size_t(page.Width));
  }
  palette_ = palette;
  ++presents_;
  // Last, so the callback sees the new page, palette, count and time.
  if (OnPresent) OnPresent();
}

void ScriptedEvents::Poll() {
  if (BeforePoll) BeforePoll();
  while (!pending_.empty()) {
    // Taken off the queue before it runs, so an event may post another, which this same Poll then
    // runs.
    auto event = std::move(pending_.front());
    pending_.pop_front();
    event();
  }
}

void ScriptedEvents::Wait(int64_t timeoutMs) {
  // A queued event ends the wait at once, with no time passed; so does a timeout of 0.
  if (!pending_.empty()) return;
  if (timeoutMs > 0) {
    clock_.AdvanceTo(clock_.NowMs() + timeoutMs);
  } else if (timeoutMs < 0) {
    clock_.AdvanceBlank();
  }
}

void RecordingOs::AddLibrary(const std::string& path, std::map<std::string, void*> entries) {
  libraries_[Lower(path)] = std::move(entries);
}

WindowHandle RecordingOs::GetForegroundWindow() {
  Calls.push_back("GetForegroundWindow");
  return Foreground;
}

bool RecordingOs::IsWindow(WindowHandle window) {
  Calls.push_back("IsWindow(" + std::to_string(window) + ")");
  // The test for 0 comes first because Foreground is 0 by default and would match it.
  return window != 0 && (window == Foreground || Windows.count(window) != 0);
}

bool RecordingOs::SetForegroundWindow(WindowHandle window) {
  Calls.push_back("SetForegroundWindow(" + std::to_string(window) + ")");
  Foreground = window;
  return true;
}

bool RecordingOs::EnableWindow(WindowHandle window, bool enable) {
  Calls.push_back("EnableWindow(" + std::to_string(window) + ", " + (enable ? "TRUE" : "FALSE") + ")");
  // The result is the state before the call, as in Win32; a window not seen before counts as
  // enabled.
  const bool wasDisabled = Enabled.count(window) && !Enabled[window];
  Enabled[window] = enable;
  return wasDisabled;
}

int32_t RecordingOs::ShowCursor(bool show) {
  Calls.push_back(show ? "ShowCursor(TRUE)" : "ShowCursor(FALSE)");
  CursorCount += show ? 1 : -1;
  return CursorCount;
}

void RecordingOs::SetScreenSaverRunning(bool running) {
  Calls.push_back(running ? "SPI_SETSCREENSAVERRUNNING(1)" : "SPI_SETSCREENSAVERRUNNING(0)");
  ScreenSaverRunning = running;
}

std::string RecordingOs::GetSystemDirectory() {
  Calls.push_back("GetSystemDirectory");
  return SystemDirectory;
}

LibraryHandle RecordingOs::LoadLibrary(const std::string& path) {
  Calls.push_back("LoadLibrary(" + path + ")");
  const auto found = libraries_.find(Lower(path));
  // The handle points into libraries_; a std::map keeps it valid while other libraries are added.
  return found == libraries_.end() ? nullptr : &found->second;
}

void* RecordingOs::GetProcAddress(LibraryHandle library, const std::string& name) {
  Calls.push_back("GetProcAddress(" + name + ")");
  // The library must be a handle that LoadLibrary returned, not null. Entry names, unlike paths,
  // are compared with their case.
  auto& entries = *static_cast<std::map<std::string, void*>*>(library);
  const auto found = entries.find(name);
  return found == entries.end() ? nullptr : found->second;
}

void RecordingOs::FreeLibrary(LibraryHandle) { Calls.push_back("FreeLibrary"); }

void RecordingOs::Beep() {
  Calls.push_back("Beep");
  ++Beeps;
}

bool MemoryRegistry::KeyExists(const std::string& key) { return keys_.count(Lower(key)) != 0; }

bool MemoryRegistry::CreateKey(const std::string& key) {
  if (FailWrites) return false;
  const std::string lower = Lower(key);
  // Parents come into being too: for a\b\c this makes a, then a\b, and the line after the loop the
  // key itself. Keys already there keep their values.
  for (size_t at = lower.find('\\'); at != std::string::npos; at = lower.find('\\', at + 1)) {
    keys_[lower.substr(0, at)];
  }
  keys_[lower];
  return true;
}

std::optional<RegValue> MemoryRegistry::ReadValue(const std::string& key, const std::string& name) {
  const auto k = keys_.find(Lower(key));
  if (k == keys_.end()) return std::nullopt;
  const auto v = k->second.find(Lower(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

bool MemoryRegistry::WriteValue(const std::string& key, const std::string& name, const RegValue& value) {
  const auto k = keys_.find(Lower(key));
  // The key must have been created first; writing a value does not create it.
  if (FailWrites || k == keys_.end()) return false;
  k->second[Lower(name)] = value;
  return true;
}

int32_t BoxGlyphs::Ascent(int32_t pixelSize) { return pixelSize * 3 / 4; }

GlyphMask BoxGlyphs::Render(char32_t character, int32_t pixelSize) {
  GlyphMask glyph;
  // Advance64 counts 64ths of a pixel. Halving first keeps it at whole pixels: size 15 gives 7 *
  // 64 = 448.
  glyph.Advance64 = pixelSize / 2 * 64;
  if (character == U' ') return glyph;
  glyph.Left = 0;
  glyph.Top = Ascent(pixelSize);
  // One pixel less than the advance leaves a gap between boxes: size 16 gives a box of 7 by 12 and
  // an advance of 8.
  glyph.Width = std::max(1, pixelSize / 2 - 1);
  glyph.Height = std::max(1, Ascent(pixelSize));
  glyph.Bits.assign(size_t(glyph.Width) * size_t(glyph.Height), 1);
  return glyph;
}

// Services is declared last in the class, so the parts it is given are already built.
Backend::Backend(GlyphSource* glyphs, RegistryBackend* registry)
    : Services{Os, registry ? *registry : Registry, Display, glyphs ? *glyphs : Boxes, Clock, Events} {}

}  // namespace headless
