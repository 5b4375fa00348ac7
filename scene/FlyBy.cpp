// The fly-by: the hull crossing with its flames, and the globe.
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
