// The saver form: the full-screen scene with its state, set-up, frame step,
// phases, message panel, and the input and exit rules every backend calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/OsServices.h"
#include "platform/SaverInput.h"
#include "platform/dgc/DGCImageLib.h"
#include "platform/dgc/DGCScreen.h"
#include "platform/dgc/DGCSurface.h"
#include "platform/vcl/Application.h"
#include "resources/SceneImages.h"
#include "starfield/DGCStar.h"

class TKORVANE {
 public:
  // Creates the components, loads the scene's image library and runs FormCreate.
  TKORVANE(TApplication& application, std::span<const uint8_t> imageLibrary);
  TKORVANE(const TKORVANE&) = delete;
  TKORVANE& operator=(const TKORVANE&) = delete;

  // ---- Components ---------------------------------------------------------
  TApplication& Application;
  TDGCScreen DGCScreen1;
  TDGCImageLib DGCImageLib1;
  TDGCStarField DGCStarField1;  // three-dimensional: stars out of the depth
  TDGCStarField DGCStarField2;  // horizontal, also the fly-by's field
  TDGCStarField DGCStarField3;  // vertical
  TTimer Timer1;
  // The window the password dialog belongs to; the backend sets it.
  WindowHandle Handle = 0;

  // ---- Form fields --------------------------------------------------------
  int32_t BannerX = 0;
  int32_t BannerY = 0;
  int32_t FloaterAX = 0;  // tenths of a pixel
  int32_t FloaterAY = 0;
  int32_t FloaterBX = 0;
  int32_t FloaterBY = 0;
  int32_t FloaterAVelX = 0;  // tenths of a pixel per frame and speed unit
  int32_t FloaterAVelY = 0;
  int32_t FloaterBVelX = 0;
  int32_t FloaterBVelY = 0;
  int32_t BouncerX = 0;
  double BouncerY = 0.0;
  int32_t BouncerSpeedX = 0;
  int32_t BouncerDirX = 0;
  int32_t BouncerDirY = 0;
  double BouncerSpeedY = 0.0;
  double BouncerStepY = 0.0;
  int32_t HullX = 0;
  int32_t HullBaseY = 0;
  int32_t FlameFrame = 0;
  int32_t FlameX = 0;
  int32_t FlameY = 0;
  std::array<int32_t, 360> WobbleTable{};
  int32_t GlobeX = 0;
  int32_t PanelX = 0;
  int32_t PanelY = 0;
  double PanelFloatY = 0.0;
  int32_t PanelDropTicks = 0;
  int32_t PanelDirY = 0;
  double PanelSpeedY = 0.0;
  double PanelStepY = 0.0;
  int32_t CycleTicks = 0;
  int32_t RestTicks = 0;
  int32_t StarFieldChoice = 0;
  int32_t MouseMoveTolerance = 0;
  // Whether the page the window system draws on, where the password dialog
  // appears, is the one shown; the frame step turns it, as a flip follows.
  bool GdiPageVisible = false;

  // ---- The unit's variables -----------------------------------------------
  // One scene runs per process, as one form does, so they live with the form;
  // that keeps a second form (in tests) free of the first one's leftovers.
  int32_t SpeedLevel = 0;
  int32_t SpeedDisplayTicks = 0;
  int32_t FloaterAImage = 0;
  int32_t FloaterBImage = 0;
  int32_t BouncerImage = 0;
  std::array<int32_t, 39> BannerSequence{};
  int32_t BannerSeqPos = 0;
  int32_t BannerSeqAccum = 0;
  int32_t BannerSeqLast = 0;
  std::array<int32_t, 360> ScrollTable{};
  std::array<int32_t, 360> ColumnWaveTable{};
  int32_t ScrollPhaseX = 0;
  int32_t ScrollPhaseY = 0;
  int32_t ScrollStepX = 0;
  int32_t ScrollStepY = 0;
  int32_t FooterSway = 0;
  int32_t FooterSwayStep = 0;
  std::unique_ptr<TDGCSurface> BackgroundSurface;
  TPaletteEntries PaletteWork{};
  // The background's entries from RampFirst on: black, then a rising and a
  // falling ramp. The display rotates CycledFirst..CycledLast after every flip.
  static constexpr int32_t RampFirst = 158;
  static constexpr int32_t CycledFirst = 159;
  static constexpr int32_t CycledLast = 238;
  std::array<TPaletteEntry, 82> RampEntries{};

  // ---- Form and component events ------------------------------------------
  void FormCreate();
  void FormClose();
  void FormActivate();
  void FormKeyPress(char key);
  void FormMouseDown();
  void FormMouseMove();
  void FormMouseUp();
  void Timer1Timer();
  void DGCScreen1Initialize();
  void DGCScreen1Flip();
  void DGCScreen1Paint();

  // ---- Window messages ----------------------------------------------------
  TMessageAnswer WMSysCommand(uint32_t command);
  void WMKeyDown();
  void WMSysKeyDown();

  // ---- Input and exit -----------------------------------------------------
  void CountMouseEvent();
  void RequestExit();
  void CloseSaver();
  // Closes the form: FormClose, then the application ends (it is the main form).
  void Close();
  bool Closed() const { return closed_; }
  // Whether DGCScreen1Initialize ran to its end.
  bool SetUpComplete() const { return setUpComplete_; }

  // ---- Scene routines -----------------------------------------------------
  void DrawSpeedLine();
  void SettleTest();
  void RestartCycle();
  void FlyByPhaseStep();
  void DrawGlobe();
  void FloatingPhaseStep();
  void PanelSequenceStep();
  void DrawMessagePanel();

  // The hull's right edge.
  int32_t HullRight() { return HullX + W(SceneImage::Hull); }

 private:
  int32_t W(int32_t image) { return DGCScreen1.ImageSurface(image)->Width(); }
  int32_t H(int32_t image) { return DGCScreen1.ImageSurface(image)->Height(); }
  void DrawImage(int32_t image, int32_t x, int32_t y);
  TDGCStarField* ChosenStarField();
  void CheckPassword();
  bool FlipOnExitPath();
  // The set-up's steps, in the order it takes them.
  void SetUpStarFields();
  void ShowFirstPicture();
  void SetUpMotion();
  void SetUpOpening();
  void MakeStripedBackground();
  void SetUpBannerSequence();
  void ColumnPass();
  void RowPass();
  void ChooseFloaterImages();
  void PlaceFloaters();
  void ChooseFloaterVelocities();
  void ChooseScrollSteps();
  void StartPaletteCycle();

  bool closed_ = false;
  bool setUpComplete_ = false;
  // The price figure with the blanks before it that put it over the price
  // line's figure; counted on the canvas's glyphs at the first panel.
  std::string priceOverlay_;
};
