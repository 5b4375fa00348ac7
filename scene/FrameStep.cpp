// One frame of the scene, the speed line, and the end and start of a cycle.
#include <cmath>

#include "scene/PanelTexts.h"
#include "scene/saver1.h"

// Builds each frame in the back buffer, with CycleTicks choosing the phase: floating pictures
// below 500, then the fly-by, which ends in the panel sequence. DGCScreen1Flip runs the steps in
// drawing order, so later items cover earlier ones. Once SettleTest finds the dropped panel at
// rest, RestTicks counts up until RestartCycle returns the scene to the floating phase. At
// SpeedLevel 0 CycleTicks stops, which holds the scene in its phase.
void TKORVANE::DrawImage(int32_t image, int32_t x, int32_t y) {
  DGCScreen1.BackBuffer()->Draw(x, y, DGCScreen1.ImageSurface(image), true);
}

TDGCStarField* TKORVANE::ChosenStarField() {
  switch (StarFieldChoice) {
    case 1:
      return &DGCStarField1;
    case 2:
      return &DGCStarField2;
    case 3:
      return &DGCStarField3;
    default:
      return nullptr;
  }
}

void TKORVANE::DGCScreen1Flip() {
  // A flip follows every frame, so the window system's page changes sides.
  GdiPageVisible = !GdiPageVisible;
  try {
    TDGCSurface* back = DGCScreen1.BackBuffer();
    // The star fields have Erase off, so the last picture on this page would otherwise show
    // through.
    back->EraseRect(Rect(0, 0, 640, 480), 0);

    if (CycleTicks > 500 && HullRight() < 470) {
      ScrollPhaseX += ScrollStepX;
      ScrollPhaseY += ScrollStepY;
      // Steps are 1 or 2 either way, so one correction keeps the table index in 0 to 359: 359 + 2
      // = 361 becomes 1.
      if (ScrollPhaseX < 0) ScrollPhaseX += 360;
      if (ScrollPhaseX > 359) ScrollPhaseX -= 360;
      if (ScrollPhaseY < 0) ScrollPhaseY += 360;
      if (ScrollPhaseY > 359) ScrollPhaseY -= 360;
      int32_t offsetX = ScrollTable[size_t(ScrollPhaseX)];
      int32_t offsetY = ScrollTable[size_t(ScrollPhaseY)];
      // Offsets reach 70 either way, so the source stays within x 15 to 795 and y 5 to 595 of the
      // 800 by 600 background.
      back->DrawRect(0, 15, BackgroundSurface.get(), Rect(offsetX + 85, offsetY + 75, offsetX + 725, offsetY + 525),
                     false);
    }

    if (CycleTicks < 500) {
      if (TDGCStarField* field = ChosenStarField()) field->Update();
    } else {
      // RestartCycle sets Towards at random, so the fly-by has to clear it.
      DGCStarField2.Towards = false;
      DGCStarField2.Update();
    }

    if (CycleTicks >= 500)
      FlyByPhaseStep();
    else
      FloatingPhaseStep();

    // Counted after the phase step: a frame that starts at 499 draws the floating pictures and
    // then already the globe.
    if (SpeedLevel != 0) CycleTicks += 1;

    if (HullRight() < -100) PanelSequenceStep();

    if (CycleTicks >= 500) DrawGlobe();

    if (SpeedDisplayTicks > 0) DrawSpeedLine();

    SettleTest();

    // SettleTest's 1 becomes 2 in the same frame, so at a steady nonzero speed the restart falls
    // in the 50th frame of rest.
    if (SpeedLevel != 0 && RestTicks > 0) RestTicks += 1;

    if (RestTicks > 50) RestartCycle();

    FooterSway += FooterSwayStep;
    if (std::abs(FooterSway) == 5) FooterSwayStep = -FooterSwayStep;
  } catch (...) {
    // No flip follows a broken frame: keep the flag with the real pages.
    GdiPageVisible = !GdiPageVisible;
    throw;
  }
}

void TKORVANE::DrawSpeedLine() {
  // The first frame after a speed key.
  if (SpeedDisplayTicks == 20 && SpeedLevel != 0) {
    DGCStarField1.Velocity = SpeedLevel;
    DGCStarField2.Velocity = SpeedLevel;
    DGCStarField3.Velocity = SpeedLevel;
  }

  TDGCCanvas* canvas = DGCScreen1.BackBuffer()->Canvas();
  const TDGCCanvasRelease release(canvas);
  canvas->Brush.Style = bsClear;
  canvas->Font.Size = 12;

  canvas->Font.Color = SpeedDisplayTicks > 10 ? clBlue : clGreen;
  canvas->TextOut(200, 350, paneltexts::SpeedLine);
  for (int32_t digit = 0; digit <= 6; ++digit) canvas->TextOut(360 + 10 * digit, 350, paneltexts::Digit[size_t(digit)]);

  canvas->Font.Color = clBlue;
  // Redrawn exactly over its twin in the row: level 3 lands at 360 + 30 = 390.
  canvas->TextOut(360 + 10 * SpeedLevel, 350, paneltexts::Digit[size_t(SpeedLevel)]);

  canvas->Font.Color = clYellow;
  canvas->TextOut(201, 351, paneltexts::SpeedLine);
  for (int32_t digit = 0; digit <= 6; ++digit) canvas->TextOut(361 + 10 * digit, 351, paneltexts::Digit[size_t(digit)]);

  canvas->Font.Color = clWhite;
  canvas->TextOut(361 + 10 * SpeedLevel, 351, paneltexts::Digit[size_t(SpeedLevel)]);

  SpeedDisplayTicks -= 1;
}

// Before the drop, speed and height are 0 too, hence the PanelDropTicks test; a bounce that peaks
// a pixel or more away goes on.
void TKORVANE::SettleTest() {
  if (RestTicks == 0 && PanelDropTicks != 0 && PanelSpeedY <= 0 && std::fabs(PanelFloatY) < 1) RestTicks = 1;
}

void TKORVANE::RestartCycle() {
  // Undoes the slow-down of the panel slide.
  if (SpeedLevel != 0) DGCStarField2.Velocity = SpeedLevel;

  HullX = 640;
  CycleTicks = 0;
  RestTicks = 0;
  GlobeX = 0;
  PanelX = 0;

  StarFieldChoice += 1;
  if (StarFieldChoice == 4) StarFieldChoice = 1;

  DGCStarField1.Towards = RandomBool();
  DGCStarField2.Towards = RandomBool();
  DGCStarField3.Towards = RandomBool();

  StartPaletteCycle();

  ChooseScrollSteps();

  // Images come first because PlaceFloaters takes its ranges from their sizes.
  ChooseFloaterImages();
  PlaceFloaters();
  ChooseFloaterVelocities();

  PanelDropTicks = 0;
  PanelFloatY = 0.0;
  PanelDirY = 1;
  PanelSpeedY = 0.0;
  PanelStepY = 0.0;
}
