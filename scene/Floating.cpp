// The floating-pictures phase: two drifting product pictures, the picture
// under gravity and the banner.
#include "scene/saver1.h"

void TKORVANE::FloatingPhaseStep() {
  DrawImage(FloaterBImage, FloaterBX / 10, FloaterBY / 10);
  DrawImage(FloaterAImage, FloaterAX / 10, FloaterAY / 10);
  DrawImage(BouncerImage, BouncerX, Round(BouncerY));
  DrawImage(BannerSequence[size_t(BannerSeqPos)], BannerX, BannerY);

  // The accumulator restarts at 0, not at the excess.
  BannerSeqAccum += SpeedLevel;
  if (BannerSeqAccum > 10) {
    BannerSeqPos += 1;
    BannerSeqAccum = 0;
  }
  if (BannerSeqPos > BannerSeqLast) BannerSeqPos = 0;

  // Setting the direction rather than flipping it keeps the picture from
  // sticking at a side.
  BouncerX += BouncerSpeedX * BouncerDirX;
  if (BouncerX < 0) BouncerDirX = 1;
  if (BouncerX > 630 - W(BouncerImage)) BouncerDirX = -1;

  if (BouncerSpeedY <= 0) BouncerDirY = 1;
  BouncerSpeedY += SpeedLevel * 0.1 * BouncerDirY;
  BouncerStepY = BouncerSpeedY * (BouncerSpeedY * 0.3);
  if (BouncerDirY == 1)
    BouncerY += BouncerStepY * SpeedLevel * 0.1;
  else
    BouncerY -= BouncerStepY * SpeedLevel * 0.1;
  // Past the floor: one more change in the old direction, which the first
  // rising step takes back, so the bounces keep their height.
  if (BouncerY > 470 - H(BouncerImage)) {
    BouncerSpeedY += SpeedLevel * 0.1 * BouncerDirY;
    BouncerDirY = -1;
  }

  FloaterAX += FloaterAVelX * SpeedLevel;
  FloaterAY += FloaterAVelY * SpeedLevel;
  FloaterBX += FloaterBVelX * SpeedLevel;
  FloaterBY += FloaterBVelY * SpeedLevel;

  // Not pulled back inside: one step out, the next step back.
  if (FloaterAX / 10 < 0 || FloaterAX / 10 > 632 - W(FloaterAImage)) FloaterAVelX = -FloaterAVelX;
  if (FloaterAY / 10 < 0 || FloaterAY / 10 > 460 - H(FloaterAImage)) FloaterAVelY = -FloaterAVelY;
  if (FloaterBX / 10 < 0 || FloaterBX / 10 > 632 - W(FloaterBImage)) FloaterBVelX = -FloaterBVelX;
  if (FloaterBY / 10 < 0 || FloaterBY / 10 > 460 - H(FloaterBImage)) FloaterBVelY = -FloaterBVelY;
}
