/*
 * Runs the simulator frame by frame and tells the form's state as JSON lines. TraceFrames steps
 * the driver, takes the checksum of the presented page and passes the line that TraceLine builds
 * to the caller's write. Doubles are written in the shortest form that reads back exactly, so a
 * trace loses none of their precision. A frame that closes the form gets a closed line in place of
 * its state, and the run ends there.
 */
#include "app/SimTrace.h"

#include <charconv>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <cstdlib>
#endif

#include "app/SimDriver.h"
#include "platform/Crc32.h"
#include "scene/saver1.h"

namespace {

#ifdef __EMSCRIPTEN__
// The page's C++ library has no std::to_chars for doubles: the same text made
// as it makes it, the fewest digits that read back, in plain or exponent
// form, whichever is shorter (plain on a tie).
std::string ShortestText(double value) {
  char scientific[40];
  // Precision p writes p + 1 digits, and 17 digits tell any finite double from its neighbours, so
  // such a value leaves the loop by precision 16. 0.1 leaves it at once, as "1e-01".
  for (int precision = 0; precision <= 17; ++precision) {
    std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
    if (std::strtod(scientific, nullptr) == value) break;
  }
  std::string text(scientific);
  const size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string plain;
  if (exponent >= 0 && digits.size() <= size_t(exponent) + 1) {
    // A whole number is written with all its digits, as it is exactly.
    char whole[320];
    // The largest double has 309 digits before the point, which fit with a sign and the ending
    // zero. The sign is skipped below and put back once for all three forms.
    std::snprintf(whole, sizeof whole, "%.0f", value);
    plain = whole + (negative ? 1 : 0);
  } else if (exponent >= 0) {
    plain = digits;
    // For 12.5 the digits are "125" and the exponent 1, so the point goes in at 2.
    plain.insert(size_t(exponent) + 1, ".");
  } else {
    plain = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  }
  if (negative) plain.insert(0, "-");
  // 100 stays plain, 3 characters against 5 for "1e+02"; 100000 becomes "1e+05", 5 against 6.
  // 0.00012 ties with "1.2e-04" at 7 and stays plain.
  return plain.size() <= text.size() ? plain : text;
}
#endif

// Builds one object's text, member by member in the order of the calls. An empty text_ is what
// selects the opening brace over a comma, so at least one Add must come before Finish. Names are
// not escaped and must hold no quote or backslash.
class JsonLine {
 public:
  void Add(const char* name, int64_t value) { Key(name) += std::to_string(value); }
  void Add(const char* name, bool value) { Key(name) += value ? "true" : "false"; }
  void Add(const char* name, double value) {
    // The shortest text that reads back as the same double.
#ifdef __EMSCRIPTEN__
    Key(name) += ShortestText(value);
#else
    // The shortest text of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Key(name).append(buffer, result.ptr);
#endif
  }
  std::string Finish() { return text_ + "}\n"; }

 private:
  std::string& Key(const char* name) {
    text_ += text_.empty() ? "{\"" : ",\"";
    text_ += name;
    text_ += "\":";
    return text_;
  }
  std::string text_;
};

// Int32 fields go through the int64 overload, not the bool one.
void AddInt(JsonLine& line, const char* name, int32_t value) { line.Add(name, int64_t(value)); }

}  // namespace

uint32_t PageCrc32(const headless::MemoryPresenter& display) {
  std::vector<uint8_t> colours;
  colours.reserve(256 * 3);
  for (const TPaletteEntry& entry : display.Palette())
    colours.insert(colours.end(), {entry.peRed, entry.peGreen, entry.peBlue});
  // The first sum is the start of the second, which makes one checksum over both: a change of
  // palette alone alters it, even with the same indices.
  return Crc32(Crc32(0, display.Page()), colours);
}

std::string TraceLine(TKORVANE& f, int64_t frame, bool flipped, uint32_t pageCrc32) {
  JsonLine line;
  line.Add("frame", frame);
  line.Add("flipped", flipped);
// The name serves as both the member read and the key written, so renaming a member also renames
// its key in the trace.
#define FIELD(name) AddInt(line, #name, f.name)
#define REAL(name) line.Add(#name, f.name)
  FIELD(BannerX);
  FIELD(BannerY);
  FIELD(FloaterAX);
  FIELD(FloaterAY);
  FIELD(FloaterBX);
  FIELD(FloaterBY);
  FIELD(FloaterAVelX);
  FIELD(FloaterAVelY);
  FIELD(FloaterBVelX);
  FIELD(FloaterBVelY);
  FIELD(BouncerX);
  REAL(BouncerY);
  FIELD(BouncerSpeedX);
  FIELD(BouncerDirX);
  FIELD(BouncerDirY);
  REAL(BouncerSpeedY);
  REAL(BouncerStepY);
  FIELD(HullX);
  FIELD(HullBaseY);
  FIELD(FlameFrame);
  FIELD(FlameX);
  FIELD(FlameY);
  FIELD(GlobeX);
  FIELD(PanelX);
  FIELD(PanelY);
  REAL(PanelFloatY);
  FIELD(PanelDropTicks);
  FIELD(PanelDirY);
  REAL(PanelSpeedY);
  REAL(PanelStepY);
  FIELD(CycleTicks);
  FIELD(RestTicks);
  FIELD(StarFieldChoice);
  FIELD(MouseMoveTolerance);
  line.Add("GdiPageVisible", f.GdiPageVisible);
  FIELD(SpeedLevel);
  FIELD(SpeedDisplayTicks);
  FIELD(FloaterAImage);
  FIELD(FloaterBImage);
  FIELD(BouncerImage);
  FIELD(BannerSeqPos);
  FIELD(BannerSeqAccum);
  FIELD(BannerSeqLast);
  FIELD(ScrollPhaseX);
  FIELD(ScrollPhaseY);
  FIELD(ScrollStepX);
  FIELD(ScrollStepY);
  FIELD(FooterSway);
  FIELD(FooterSwayStep);
#undef FIELD
#undef REAL
  AddInt(line, "DGCStarField1.Velocity", f.DGCStarField1.Velocity);
  line.Add("DGCStarField1.Towards", f.DGCStarField1.Towards);
  AddInt(line, "DGCStarField2.Velocity", f.DGCStarField2.Velocity);
  line.Add("DGCStarField2.Towards", f.DGCStarField2.Towards);
  AddInt(line, "DGCStarField3.Velocity", f.DGCStarField3.Velocity);
  line.Add("DGCStarField3.Towards", f.DGCStarField3.Towards);
  AddInt(line, "PaletteCycleStep", f.DGCScreen1.PaletteCycleStep());
  // Widened directly, as AddInt's int32_t would show a checksum of 2147483648 or more as a
  // negative number.
  line.Add("PageCRC32", int64_t(pageCrc32));
  return line.Finish();
}

std::string ClosedLine(int64_t frame) { return "{\"event\":\"closed\",\"frame\":" + std::to_string(frame) + "}\n"; }

void TraceFrames(SimDriver& driver, TKORVANE& form, const headless::MemoryPresenter& display, int64_t frames,
                 const std::function<void(const std::string&)>& write, const std::function<bool()>& goOn) {
  const auto going = [&] { return !goOn || goOn(); };
  const auto trace = [&](int64_t frame, bool flipped) {
    if (write) write(TraceLine(form, frame, flipped, PageCrc32(display)));
  };
  driver.Start();
  if (going()) trace(0, false);
  // goOn is asked again before each step, so a write that fails on one line can stop the run
  // before the next frame. With frames 0 only the set-up's line is written.
  for (int64_t frame = 1; frame <= frames && going(); ++frame) {
    const bool flipped = driver.Frame();
    // The form has to be asked: Frame returns false for a close, but also for a frame that showed
    // nothing.
    if (form.Closed()) {
      if (write) write(ClosedLine(frame));
      return;
    }
    trace(frame, flipped);
  }
}
