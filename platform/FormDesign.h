// Form designs kept as data, so that every toolkit lays out the same form.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Rtl.h"

namespace forms {

// The system's button-face colour, resolved by each toolkit.
inline constexpr TColor clBtnFace = 0x8000000F;

enum class TBorderStyle { bsDialog };     // fixed frame, close box, no minimise or maximise
enum class TPosition { poScreenCenter };  // the designed Left and Top give way to centring
enum class TControlClass { TBevel, TLabel, TTrackBar, TButton };

struct FontDesign {
  const char* Name;
  int32_t Height;  // negative: the character height in pixels
  TColor Color;
};

struct TrackBarDesign {
  int32_t Min, Max, Position;
  int32_t PageSize;
  int32_t Frequency;  // a tick every this many positions
  bool TicksBelow;    // tmBottomRight, placed automatically
  int32_t SelStart, SelEnd;
};

struct ButtonDesign {
  bool Default;  // Enter presses it
  bool Cancel;   // Esc presses it
};

struct ControlDesign {
  const char* Name;
  TControlClass Class;
  int32_t Left, Top, Width, Height;  // client pixels at 96 dpi
  const char* Text;                  // nullptr for controls without text
  int32_t TabOrder;                  // -1 for controls that take no focus
  const FontDesign* Font;            // nullptr: the form's font
  TColor BackgroundColor;            // labels' own background; clBtnFace otherwise
  TrackBarDesign TrackBar;           // TTrackBar only
  ButtonDesign Button;               // TButton only
};

struct FormDesign {
  const char* Name;
  const char* ClassName;
  int32_t ClientWidth, ClientHeight;
  int32_t Left, Top;
  TBorderStyle BorderStyle;
  TPosition Position;
  bool Visible;
  const char* Caption;
  FontDesign Font;
  int32_t PixelsPerInch;
  std::span<const ControlDesign> Controls;
};

// The control called name in design, or nullptr.
const ControlDesign* FindControl(const FormDesign& design, const char* name);

}  // namespace forms
