// The fly-by: the hull crossing with its flames, then the globe and the panel.
#include <cstdlib>

#include "scene/saver1.h"

void TKORVANE::FlyByPhaseStep() {
  // The stars rush as the hull speeds up.
  int32_t hullRight = HullRight();
  if (hullRight < 470) {
    DGCStarField2.Update();
    DGCStarField2.Update();
    DGCStarField2.Update();
  }
  if (hullRight < 270) {
    DGCStarField2.Update();
    DGCStarField2.Update();
    DGCStarField2.Update();
    DGCStarField2.Update();
  }

  // The bobbing follows the hull's position, so every crossing bobs alike.
  int32_t k = std::abs(((HullX + 1000) * 2) % 360);
  int32_t topY = HullBaseY + 240 - H(SceneImage::Hull) / 2 + WobbleTable[size_t(k)];

  if (HullRight() < 490) {
    FlameX = HullRight() - 100;
    FlameY = topY + 17;
    DrawImage(FlameFrame, FlameX, FlameY);
    FlameX = HullRight() - 10;
    FlameY = topY + 380;
    DrawImage(FlameFrame, FlameX, FlameY);
    FlameFrame += 1;
    if (FlameFrame == SceneImage::FlameCycle.End()) FlameFrame = SceneImage::FlameCycle.First;
  }

  DrawImage(SceneImage::Hull, HullX, topY);

  HullX -= SpeedLevel;
  if (HullRight() < 470) HullX -= SpeedLevel;
  if (HullRight() < 270) HullX -= 2 * SpeedLevel;
}

void TKORVANE::DrawGlobe() { DrawImage(SceneImage::Globe, GlobeX - 5, 480 - H(SceneImage::Globe)); }

void TKORVANE::PanelSequenceStep() {
  // The globe creeps away, then speeds up with its distance.
  if (PanelDropTicks == 0 && SpeedLevel != 0) {
    GlobeX += Random(2);
    GlobeX += Random(Round((GlobeX / 5) / double(7 - SpeedLevel)));
  }

  if (GlobeX > 800 && PanelDropTicks == 0) {
    // The panel follows the same way; once under way even level 0 moves it.
    if (GlobeX > 1000) {
      if (SpeedLevel != 0) PanelX += Random(2);
      PanelX += Random(Round((PanelX / 5) / double(7 - SpeedLevel)));
    }
    if (PanelX > 800) {
      DGCStarField2.Velocity = 1;
      if (PanelX > 1000) {
        PanelDropTicks = 1;
        PanelX = 0;
        PanelFloatY = -480.0;
        GlobeX = -200;
      }
    }
  }

  // Once the panel rests nothing moves until the restart.
  if (RestTicks == 0 && PanelDropTicks != 0) {
    // The globe rolls back into its corner, slowing on the way.
    if (SpeedLevel != 0 && GlobeX < 0) {
      if (std::abs(GlobeX) > 30)
        GlobeX += Round((std::abs(GlobeX) / 5) / double(7 - SpeedLevel));
      else
        GlobeX += 2;
    }

    PanelDropTicks += 1;

    // Falling gains speed; rising loses it at the same rate but covers half
    // the distance, so each bounce is about half as high.
    if (PanelSpeedY <= 0) PanelDirY = 1;
    PanelSpeedY += SpeedLevel * 0.2 * PanelDirY;
    double f = PanelDirY == -1 ? 0.15 : 0.3;
    PanelStepY = PanelSpeedY * (PanelSpeedY * f);
    if (PanelDirY == 1)
      PanelFloatY += PanelStepY * SpeedLevel * 0.1;
    else
      PanelFloatY -= PanelStepY * SpeedLevel * 0.1;
    if (PanelFloatY > 0) PanelDirY = -1;
  }

  DrawMessagePanel();
}
