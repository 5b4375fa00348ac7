// The sine tables and the one-time set-up of the scene.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "scene/saver1.h"
#include "shell/SpeedStore.h"

namespace {

// sin(degrees), exact at the multiples of 30 degrees: there the scaled value
// is a whole number or an exact half, and a half must round the same way on
// every platform whatever its sin returns. Every other entry lies far from a tie.
double Sine(int32_t degrees) {
  switch (degrees % 360) {
    case 0:
    case 180:
      return 0.0;
    case 30:
    case 150:
      return 0.5;
    case 90:
      return 1.0;
    case 210:
    case 330:
      return -0.5;
    case 270:
      return -1.0;
    default:
      return std::sin(degrees * std::numbers::pi / 180.0);
  }
}

void FillSineTable(std::array<int32_t, 360>& table, double amplitude) {
  for (int32_t i = 0; i < 360; ++i) table[size_t(i)] = Round(Sine(i) * amplitude);
}

// A random sign drawn before the magnitude it multiplies.
int32_t SignedRandom(int32_t range) {
  int32_t sign = RandomSign();
  return sign * (Random(range) + 1);
}

}  // namespace

void TKORVANE::FormActivate() {
  FillSineTable(ScrollTable, 70);
  FillSineTable(ColumnWaveTable, 77);
  FillSineTable(WobbleTable, 63);
  ScrollPhaseY = 90;
}

void TKORVANE::DGCScreen1Initialize() {
  try {
    Randomize();
    SpeedLevel = ReadStartingSpeedLevel(Application.Services().Registry);
    SetUpStarFields();
    ShowFirstPicture();
    SetUpMotion();
    DGCScreen1.FlippingEnabled = true;
    SetUpOpening();
    MakeStripedBackground();
    StartPaletteCycle();
    ChooseScrollSteps();
    SetUpBannerSequence();
    setUpComplete_ = true;
  } catch (...) {
    // A half-built scene must not be animated.
    DGCScreen1.FlippingEnabled = false;
    throw;
  }
}

void TKORVANE::SetUpStarFields() {
  DGCStarField1.Initialize();
  DGCStarField2.Initialize();
  DGCStarField3.Initialize();
  if (SpeedLevel != 0) {
    DGCStarField1.Velocity = SpeedLevel;
    DGCStarField2.Velocity = SpeedLevel;
    DGCStarField3.Velocity = SpeedLevel;
  }
  // The frame step clears the whole back buffer itself.
  DGCStarField1.Erase = false;
  DGCStarField2.Erase = false;
  DGCStarField3.Erase = false;
}

// The first picture: panel and stars, faded in from black.
void TKORVANE::ShowFirstPicture() {
  FooterSwayStep = 1;
  FooterSway = 0;

  DrawMessagePanel();
  DGCScreen1.FadeOut(1);
  DGCScreen1.Flip();
  GdiPageVisible = false;
  DGCScreen1.FadeIn(100);
  DGCScreen1.BackBuffer()->DrawRect(0, 0, DGCScreen1.FrontBuffer(), DGCScreen1.FrontBuffer()->BoundsRect(), false);
}

// Where the banner, the bouncer, the floaters, the panel and the hull start, and how they move.
void TKORVANE::SetUpMotion() {
  BannerSeqPos = 0;
  BouncerImage = SceneImage::GravityPicture;
  ChooseFloaterImages();

  // Every banner frame has the size of the first.
  BannerX = 340 - W(SceneImage::BannerGlint.First) / 2;
  BannerY = 5;
  BouncerX = 150;
  BouncerY = 200.0;

  PlaceFloaters();

  BouncerSpeedY = 0.0;
  BouncerStepY = 0.0;
  BouncerDirY = 1;
  BouncerSpeedX = SpeedLevel;
  BouncerDirX = 1;

  PanelX = 0;
  PanelY = 0;
  PanelDropTicks = 0;
  PanelFloatY = 0.0;
  PanelDirY = 1;
  PanelSpeedY = 0.0;
  PanelStepY = 0.0;

  ChooseFloaterVelocities();

  HullBaseY = 0;
  HullX = 640;
  FlameFrame = SceneImage::FlameCycle.First;
}

// The scene opens with the fly-by.
void TKORVANE::SetUpOpening() {
  CycleTicks = 501;
  GlobeX = 0;
  RestTicks = 0;

  FillSineTable(WobbleTable, 35);

  StarFieldChoice = 1;
}

// The background: red stripes on an 800 x 600 surface, bent into waves, and
// the ramps the palette cycle turns them into.
void TKORVANE::MakeStripedBackground() {
  DGCScreen1.Palette()->GetEntries(0, 0, 256, PaletteWork.data());
  DGCScreen1.CreateSurface(BackgroundSurface, 800, 600);

  // Pure reds in the ramps' entries, so that the stripes' nearest-colour
  // fills below land on exactly those entries.
  for (int32_t c = 0; c <= 81; ++c) {
    TPaletteEntry& entry = PaletteWork[size_t(RampFirst + c)];
    entry.peRed = uint8_t(3 * c);
    entry.peGreen = 0;
    entry.peBlue = 0;
  }
  DGCScreen1.SetPalette(PaletteWork);

  {
    TDGCCanvas* canvas = BackgroundSurface->Canvas();
    const TDGCCanvasRelease release(canvas);
    canvas->Brush.Style = bsSolid;
    for (int32_t y = 0; y <= 599; ++y) {
      int32_t c = y % 80 + 1;
      canvas->Brush.Color = PaletteRGB(uint8_t(3 * c), 0, 0);
      canvas->FillRect(Rect(0, y, 799, y + 1));
    }
  }

  // The colours the stripes really show: black, then a rising and a
  // falling ramp. The stored palette keeps the red ramp.
  RampEntries[0] = TPaletteEntry{0, 0, 0, 0};
  for (int32_t k = 0; k <= 39; ++k) {
    int32_t a = 40 + 5 * k;
    RampEntries[size_t(1 + k)] = TPaletteEntry{uint8_t(a), uint8_t(a / 4), uint8_t(a / 2), 0};
  }
  for (int32_t k = 0; k <= 40; ++k) {
    int32_t a = 240 - 5 * k;
    RampEntries[size_t(41 + k)] = TPaletteEntry{uint8_t(a), uint8_t(a / 4), uint8_t(a / 2), 0};
  }
  DGCScreen1.Palette()->SetEntries(0, RampFirst, uint32_t(RampEntries.size()), RampEntries.data());

  ColumnPass();
  RowPass();
}

// The glint ten times, then one turn.
void TKORVANE::SetUpBannerSequence() {
  const SceneImage::Run glint = SceneImage::BannerGlint, turn = SceneImage::BannerTurn;
  for (int32_t i = 0; i < 30; ++i) BannerSequence[size_t(i)] = glint.First + i % glint.Count;
  for (int32_t i = 30; i < 39; ++i) BannerSequence[size_t(i)] = turn.First + (i - 30);
  BannerSeqLast = 38;
  BannerSeqAccum = 0;
  SpeedDisplayTicks = 0;
}

// Bends the stripes into waves down the columns: each column moves by its
// table value, and the uncovered ends keep the stripes they had.
void TKORVANE::ColumnPass() {
  TDGCSurface* surface = BackgroundSurface.get();
  int32_t k = 0;
  for (int32_t x = 0; x <= 798; ++x) {
    int32_t v = ColumnWaveTable[size_t(k)];
    if (v > 0)
      surface->DrawRect(x, v, surface, Rect(x, 0, x + 1, 599 - v), false);
    else
      surface->DrawRect(x, 0, surface, Rect(x, -v, x + 1, 599), false);
    k = k == 359 ? 0 : k + 1;
  }
}

// The same along the rows, with the fly-by's wobble.
void TKORVANE::RowPass() {
  TDGCSurface* surface = BackgroundSurface.get();
  int32_t k = 0;
  for (int32_t y = 0; y <= 598; ++y) {
    int32_t v = WobbleTable[size_t(k)];
    if (v > 0)
      surface->DrawRect(v, y, surface, Rect(0, y, 799 - v, y + 1), false);
    else
      surface->DrawRect(0, y, surface, Rect(-v, y, 799, y + 1), false);
    k = k == 359 ? 0 : k + 1;
  }
}

void TKORVANE::ChooseFloaterImages() {
  FloaterAImage = SceneImage::GroupA.First + Random(SceneImage::GroupA.Count);
  FloaterBImage = SceneImage::GroupB.First + Random(SceneImage::GroupB.Count);
}

// Positions of the two product pictures, in tenths of a pixel. Picture B may
// be wider than 320, hence the absolute range.
void TKORVANE::PlaceFloaters() {
  FloaterAX = (Random(320 - W(FloaterAImage)) + 300) * 10;
  FloaterAY = Random(460 - H(FloaterAImage)) * 10;
  FloaterBX = Random(std::abs(320 - W(FloaterBImage))) * 10;
  if (FloaterBX < 200) FloaterBX = 200;
  FloaterBY = Random(460 - H(FloaterBImage)) * 10;
  if (FloaterBY < 200) FloaterBY = 200;
}

void TKORVANE::ChooseFloaterVelocities() {
  FloaterAVelX = SignedRandom(5);
  FloaterAVelY = SignedRandom(5);
  FloaterBVelX = SignedRandom(5);
  FloaterBVelY = SignedRandom(5);
}

void TKORVANE::ChooseScrollSteps() {
  ScrollStepX = SignedRandom(2);
  ScrollStepY = SignedRandom(2);
}

// The ramps rotate by 5 entries after every flip, in a random direction.
void TKORVANE::StartPaletteCycle() { DGCScreen1.SetPaletteCycle(CycledFirst, CycledLast, 5 * RandomSign(), 0); }
