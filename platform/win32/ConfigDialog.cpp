#include "platform/win32/ConfigDialog.h"

#include <algorithm>
#include <vector>

namespace win32 {

namespace {

constexpr const wchar_t* DialogClassName = L"TfrmConfig";

// The dialog's own text is the system's: faces with Hangul, most common first; with none of them installed the
// system's font linking still finds Hangul for Arial on most systems.
constexpr const wchar_t* HangulFaces[] = {L"Gulim",       L"Malgun Gothic",    L"Dotum",           L"Batang",
                                          L"NanumGothic", L"NanumBarunGothic", L"Arial Unicode MS"};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) {
  *reinterpret_cast<bool*>(flag) = true;
  return 0;
}

bool FaceInstalled(HDC dc, const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = HANGUL_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// An installed face with Hangul, or "" when there is none of those we know.
std::wstring FindHangulFace() {
  HDC dc = CreateCompatibleDC(nullptr);
  std::wstring found;
  for (const wchar_t* face : HangulFaces) {
    if (FaceInstalled(dc, face)) {
      found = face;
      break;
    }
  }
  DeleteDC(dc);
  return found;
}

// Whether the face has a glyph for every character of text.
bool FaceCovers(const std::wstring& face, const std::wstring& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  HGDIOBJ previous = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  const bool covered =
      GetGlyphIndicesW(dc, text.c_str(), int(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
      std::find(glyphs.begin(), glyphs.end(), WORD(0xFFFF)) == glyphs.end();
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return covered;
}

COLORREF ColourOf(TColor colour) {
  // The system colours of the design are resolved by the system.
  if (colour & 0x80000000) return GetSysColor(int(colour & 0xFF));
  return COLORREF(colour & 0xFFFFFF);
}

// A label sizes itself to its text, as the designed labels do.
void FitToText(HWND label, HFONT font) {
  wchar_t text[256] = {};
  const int length = GetWindowTextW(label, text, 256);
  HDC dc = GetDC(label);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The design's pixels are those of a 96-dpi screen.
int Scaled(int value, UINT dpi) { return MulDiv(value, int(dpi), 96); }

// The calls for per-monitor scaling come with later systems, so they are looked
// up; without them every monitor has the system's dpi.
template <typename Function>
Function SystemCall(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : 96;
}

UINT DpiOf(HMONITOR monitor) {
  using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor = SystemCall<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && y > 0) return y;  // MDT_EFFECTIVE_DPI
  return SystemDpi();
}

// The monitor the dialog opens on: its owner's (the Settings page may be on
// any monitor), or the primary one without an owner.
HMONITOR DialogMonitor(HWND owner) {
  if (owner) return MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
  return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

RECT MonitorArea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) return info.rcMonitor;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void AdjustFrame(RECT& frame, DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = SystemCall<AdjustForDpiCall>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
}

}  // namespace

ConfigDialog::ConfigDialog(const forms::FormDesign& design) : design_(design) {
  const forms::ControlDesign* bar = forms::FindControl(design, "SpeedBar");
  position_ = bar ? bar->TrackBar.Position : 0;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
}

ConfigDialog::~ConfigDialog() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (formFont_) DeleteObject(formFont_);
  if (controlFont_) DeleteObject(controlFont_);
}

HFONT ConfigDialog::FontFor(const forms::FontDesign& font) const {
  std::wstring face = Wide(font.Name);
  // Where the system links no Hangul face to the designed one, a Hangul face
  // of the same height stands in, so the Korean texts never show as boxes.
  if (!FaceCovers(face, L"속도를 정하십시오")) {
    if (const std::wstring hangul = FindHangulFace(); !hangul.empty()) face = hangul;
  }
  return CreateFontW(Scaled(font.Height, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     face.c_str());
}

void ConfigDialog::Show(ConfigForm& form, MessageEvents& events) {
  form_ = &form;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = OwnedWindowProc<ConfigDialog>;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = DialogClassName;
  RegisterClassExW(&windowClass);

  TCreateParams params;
  form.CreateParams(params);
  // bsDialog: a fixed frame with a caption and a close box only.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  // Drawn at the dpi of the monitor it opens on, so it is as large and as sharp
  // there as the design is at 96.
  const HMONITOR monitor = DialogMonitor(win32::ToHwnd(params.WndParent));
  dpi_ = DpiOf(monitor);
  RECT frame{0, 0, Scaled(design_.ClientWidth, dpi_), Scaled(design_.ClientHeight, dpi_)};
  AdjustFrame(frame, style, exStyle, dpi_);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // poScreenCenter, on that monitor: the designed Left and Top give way.
  const RECT area = MonitorArea(monitor);
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;
  window_ = CreateWindowExW(exStyle, DialogClassName, Wide(design_.Caption).c_str(), style, left, top, width, height,
                            ToHwnd(params.WndParent), nullptr, instance, this);
  if (!window_) throw Exception("cannot create the configuration dialog");
  formFont_ = FontFor(design_.Font);
  CreateControls();

  HWND window = window_;
  events.PreTranslate = [window](MSG& message) { return IsWindow(window) && IsDialogMessageW(window, &message); };
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  // The one setting has the focus, so the arrow keys move it at once.
  SetFocus(speedBar_);
}

void ConfigDialog::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The system's focus order is the order of creation: controls that take no
  // focus first, then the others by their tab order.
  std::vector<const forms::ControlDesign*> order;
  for (const forms::ControlDesign& control : design_.Controls) order.push_back(&control);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->TabOrder < b->TabOrder; });
  for (const forms::ControlDesign* control : order) {
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    INT_PTR id = 0;
    switch (control->Class) {
      case forms::TControlClass::TBevel:
        style |= SS_ETCHEDFRAME;  // the lowered box
        break;
      case forms::TControlClass::TLabel:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
      case forms::TControlClass::TTrackBar:
        className = TRACKBAR_CLASSW;
        style |= WS_TABSTOP | TBS_HORZ | (control->TrackBar.TicksBelow ? TBS_BOTTOM : TBS_TOP) | TBS_AUTOTICKS;
        break;
      case forms::TControlClass::TButton:
        className = L"BUTTON";
        style |= WS_TABSTOP | (control->Button.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        id = control->Button.Default ? IDOK : control->Button.Cancel ? IDCANCEL : 0;
        break;
    }
    const std::wstring text = control->Text ? Wide(control->Text) : std::wstring();
    HWND child =
        CreateWindowExW(0, className, text.c_str(), style, Scaled(control->Left, dpi_), Scaled(control->Top, dpi_),
                        Scaled(control->Width, dpi_), Scaled(control->Height, dpi_), window_,
                        reinterpret_cast<HMENU>(id), instance, nullptr);
    controls_.push_back({child, control});
    if (control->Font) {
      controlFont_ = FontFor(*control->Font);
      redLabel_ = child;
    }
    HFONT font = FontOf(*control);
    SendMessageW(child, WM_SETFONT, WPARAM(font), FALSE);
    if (control->Class == forms::TControlClass::TLabel) FitToText(child, font);
    if (control->Class == forms::TControlClass::TTrackBar) {
      const forms::TrackBarDesign& bar = control->TrackBar;
      speedBar_ = child;
      SendMessageW(child, TBM_SETRANGE, FALSE, MAKELPARAM(bar.Min, bar.Max));
      SendMessageW(child, TBM_SETPAGESIZE, 0, bar.PageSize);
      SendMessageW(child, TBM_SETLINESIZE, 0, 1);
      SendMessageW(child, TBM_SETTICFREQ, bar.Frequency, 0);
      SendMessageW(child, TBM_SETSEL, TRUE, MAKELPARAM(bar.SelStart, bar.SelEnd));
      SendMessageW(child, TBM_SETPOS, TRUE, position_);
    }
    if (std::string_view(control->Name) == "labSpeed") {
      speedLabel_ = child;
      if (!label_.empty()) {
        SetWindowTextW(child, label_.c_str());
        FitToText(child, font);
      }
    }
  }
}

HFONT ConfigDialog::FontOf(const forms::ControlDesign& control) const {
  return control.Font ? controlFont_ : formFont_;
}

void ConfigDialog::ChangeDpi(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  HFONT oldForm = formFont_, oldControl = controlFont_;
  formFont_ = FontFor(design_.Font);
  controlFont_ = nullptr;
  for (const auto& [child, control] : controls_) {
    if (control->Font) controlFont_ = FontFor(*control->Font);
    SetWindowPos(child, nullptr, Scaled(control->Left, dpi), Scaled(control->Top, dpi), Scaled(control->Width, dpi),
                 Scaled(control->Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_SETFONT, WPARAM(FontOf(*control)), TRUE);
    if (control->Class == forms::TControlClass::TLabel) FitToText(child, FontOf(*control));
  }
  if (oldForm) DeleteObject(oldForm);
  if (oldControl) DeleteObject(oldControl);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConfigDialog::SetSpeedBarPosition(int32_t position) {
  const forms::ControlDesign* bar = forms::FindControl(design_, "SpeedBar");
  // The track bar keeps its positions within Min..Max.
  if (bar) position = std::clamp(position, bar->TrackBar.Min, bar->TrackBar.Max);
  position_ = position;
  if (speedBar_) SendMessageW(speedBar_, TBM_SETPOS, TRUE, position);
}

int32_t ConfigDialog::SpeedBarPosition() {
  return speedBar_ ? int32_t(SendMessageW(speedBar_, TBM_GETPOS, 0, 0)) : position_;
}

void ConfigDialog::SetSpeedLabel(const std::string& text) {
  label_ = Wide(text);
  if (speedLabel_) {
    SetWindowTextW(speedLabel_, label_.c_str());
    FitToText(speedLabel_, formFont_);
  }
}

void ConfigDialog::CloseWindow() {
  if (!window_) return;
  HWND window = window_;
  window_ = speedBar_ = speedLabel_ = redLabel_ = nullptr;
  controls_.clear();
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
  if (OnClosed) OnClosed();
}

LRESULT ConfigDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_;
  switch (message) {
    case WM_COMMAND:
      if (!form_) break;
      if (LOWORD(wParam) == IDOK)
        form_->butOKClick();
      else if (LOWORD(wParam) == IDCANCEL)
        form_->butCancelClick();
      return 0;
    case WM_HSCROLL:
      // Every move of the user's, by mouse or key; TBM_SETPOS sends none.
      if (form_ && reinterpret_cast<HWND>(lParam) == speedBar_ && LOWORD(wParam) != TB_ENDTRACK)
        form_->SpeedBarChange();
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const forms::ControlDesign* credit = nullptr;
      for (const forms::ControlDesign& control : design_.Controls)
        if (control.Font) credit = &control;
      SetTextColor(dc, ColourOf(reinterpret_cast<HWND>(lParam) == redLabel_ && credit ? credit->Font->Color
                                                                                      : design_.Font.Color));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: the system suggests the frame.
      ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      if (form_) form_->Close();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32
