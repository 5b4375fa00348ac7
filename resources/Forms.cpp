/*
 * Holds the configuration dialog as constant data, with no code to run. The control table and its
 * fonts stay private to this file, and frmConfigDesign ties them together as the one object other
 * code can name.
 */
#include "resources/Forms.h"

namespace forms {
namespace {

// The table stores this font's address, so it must have static storage.
constexpr FontDesign CreditFont{"Arial", -12, clRed};

// Each table row is positional and fills every slot, so controls of other kinds pass these empty
// designs.
constexpr TrackBarDesign NoTrackBar{};
constexpr ButtonDesign NoButton{};

constexpr ControlDesign ConfigControls[] = {
    {"Bevel1", TControlClass::TBevel, 8, 8, 353, 113, nullptr, -1, nullptr, clBtnFace, NoTrackBar, NoButton},
    {"Label1", TControlClass::TLabel, 133, 16, 99, 15, "속도를 정하십시오", -1, nullptr, clBtnFace, NoTrackBar,
     NoButton},
    {"Slow", TControlClass::TLabel, 32, 48, 24, 15, "느림", -1, nullptr, clBtnFace, NoTrackBar, NoButton},
    {"Fast", TControlClass::TLabel, 304, 48, 24, 15, "빠름", -1, nullptr, clBtnFace, NoTrackBar, NoButton},
    {"SpeedBar", TControlClass::TTrackBar, 80, 40, 201, 33, nullptr, 2, nullptr, clBtnFace,
     TrackBarDesign{0, 5, 4, 1, 1, true, 0, 0}, NoButton},
    {"Label2", TControlClass::TLabel, 32, 96, 57, 15, "현재 속도 :", -1, nullptr, clBtnFace, NoTrackBar, NoButton},
    {"labSpeed", TControlClass::TLabel, 128, 96, 42, 15, "<<<>>>", -1, nullptr, clBtnFace, NoTrackBar, NoButton},
    {"butOK", TControlClass::TButton, 168, 136, 75, 25, "확인", 0, nullptr, clBtnFace, NoTrackBar,
     ButtonDesign{true, false}},
    {"butCancel", TControlClass::TButton, 256, 136, 75, 25, "취소", 1, nullptr, clBtnFace, NoTrackBar,
     ButtonDesign{false, true}},
    {"Label3", TControlClass::TLabel, 10, 183, 355, 15, "Velthorn 그래픽스 · 화면 보호기", -1, &CreditFont, clBtnFace,
     NoTrackBar, NoButton},
};

}  // namespace

// A const object is local to its file by default; the extern declaration in Forms.h is what makes
// this one visible elsewhere.
const FormDesign frmConfigDesign{
    "frmConfig",
    "TfrmConfig",
    374,
    200,
    200,
    108,
    TBorderStyle::bsDialog,
    TPosition::poScreenCenter,
    true,
    "Velthorn 스크린 세이버 설정변경",
    FontDesign{"Arial", -12, clBlack},
    96,
    ConfigControls,
};

}  // namespace forms
