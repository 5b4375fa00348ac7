// Keys, mouse, window messages and the exit path with its password check.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"

using namespace scenetest;

namespace {
// Globals, because the saver calls Verify through a plain function pointer that can carry no
// state. They outlive a case, so PasswordPaths resets the count before each one.
int32_t verifyCalls = 0;
int32_t verifyAnswer = 0;
WindowHandle verifyWindow = 0;
// The signature and calling convention must stay as the saver expects them: the address travels as
// void*, so the compiler checks neither.
int32_t KORVANE_WINAPI Verify(WindowHandle window) {
  ++verifyCalls;
  verifyWindow = window;
  return verifyAnswer;
}

// Counts whole recorded entries, so an entry that carries more text than the name is not counted.
int64_t CountCalls(const headless::RecordingOs& os, const std::string& call) {
  return std::count(os.Calls.begin(), os.Calls.end(), call);
}

// The registry flag is set in each case; the library is optional, and a null entry makes a library
// without the export. That keeps "no library", "no entry point" and a callable check apart.
void SetPassword(Scene& scene, bool withLibrary, void* entry) {
  StoreDword(scene.backend.Registry, "Control Panel\\desktop", "ScreenSaveUsePassword", 1);
  if (withLibrary)
    scene.backend.Os.AddLibrary(
        "C:\\WINDOWS\\system32\\PASSWORD.CPL",
        entry ? std::map<std::string, void*>{{"VerifyScreenSavePwd", entry}} : std::map<std::string, void*>{});
}
}  // namespace

TEST(Keys, SpeedKeysClampAndEveryOtherCharacterEnds) {
  struct Case {
    int32_t level;
    char key;
    int32_t after;  // -1: the saver closes
  };
  const Case cases[] = {{4, '-', 3},  {4, '=', 5},  {0, '-', 0},     {6, '=', 6},  {1, '-', 0},
                        {4, '+', -1}, {4, '_', -1}, {4, '\r', -1},   {4, ' ', -1}, {4, '\b', -1},
                        {4, 'a', -1}, {4, '0', -1}, {4, '\x1b', -1}, {0, 'x', -1}};
  for (const Case& c : cases) {
    Scene scene;
    scene.Start();
    TKORVANE& f = scene.form;
    f.SpeedLevel = c.level;
    // 99 is no level, so finding c.after here later proves that the key wrote the speed, even
    // where clamping left the level as it was, as with '-' at 0.
    f.BouncerSpeedX = 99;
    const bool pageVisible = f.GdiPageVisible;
    f.FormKeyPress(c.key);
    if (c.after < 0) {
      EXPECT_TRUE(f.Closed()) << int(c.key);
      EXPECT_EQ(f.GdiPageVisible, pageVisible) << int(c.key);
      EXPECT_EQ(f.SpeedDisplayTicks, 0);
    } else {
      EXPECT_FALSE(f.Closed()) << int(c.key);
      EXPECT_EQ(f.SpeedLevel, c.after);
      EXPECT_EQ(f.BouncerSpeedX, c.after);
      EXPECT_EQ(f.SpeedDisplayTicks, 20);
    }
  }
}

TEST(Keys, VelocitiesFollowInTheNextFrameButNotAtZero) {
  Scene scene(1, 0);  // level 1
  scene.Start();
  TKORVANE& f = scene.form;
  f.FormKeyPress('=');
  // The key leaves the star fields at 1; they take the new level over in the next frame.
  EXPECT_EQ(f.DGCStarField1.Velocity, 1);
  scene.Frame();
  for (TDGCStarField* field : {&f.DGCStarField1, &f.DGCStarField2, &f.DGCStarField3}) EXPECT_EQ(field->Velocity, 2);
  f.FormKeyPress('-');
  f.FormKeyPress('-');
  EXPECT_EQ(f.SpeedLevel, 0);
  scene.Frame();
  // The level went 2, 1, 0 between two frames, so the 1 never reached the fields, and a 0 is not
  // copied: they keep 2.
  for (TDGCStarField* field : {&f.DGCStarField1, &f.DGCStarField2, &f.DGCStarField3}) EXPECT_EQ(field->Velocity, 2);
  // A further key restarts the twenty frames.
  for (int32_t n = 0; n < 5; ++n) scene.Frame();
  // '-' at level 0 leaves the level alone, yet it still starts the display again at 20.
  f.FormKeyPress('-');
  EXPECT_EQ(f.SpeedDisplayTicks, 20);
}

TEST(Mouse, SixEventsAreToleratedTheSeventhEndsATickResets) {
  Scene scene;
  scene.Start();
  TKORVANE& f = scene.form;
  for (int32_t n = 0; n < 3; ++n) f.FormMouseMove();
  for (int32_t n = 0; n < 3; ++n) f.FormMouseUp();
  // Moves and button releases draw on the same count, which starts at 6: 6 - 3 - 3 = 0. Reaching 0
  // does not end the saver yet; one more event without a tick would.
  EXPECT_EQ(f.MouseMoveTolerance, 0);
  EXPECT_FALSE(f.Closed());
  f.Timer1Timer();
  for (int32_t n = 0; n < 6; ++n) f.FormMouseMove();
  EXPECT_FALSE(f.Closed());
  f.FormMouseMove();
  EXPECT_TRUE(f.Closed());
}

TEST(Mouse, TheTimerTicksOnceASecondOfFrames) {
  Scene scene;
  scene.Start();
  TKORVANE& f = scene.form;
  // Slow movement: one event every 10 frames never ends the saver.
  for (int32_t n = 1; n <= 600; ++n) {
    // 600 frames bring 60 moves, ten times the tolerance, so the saver survives only if the timer
    // refills it before a seventh move.
    scene.Frame();
    if (n % 10 == 0) f.FormMouseMove();
  }
  EXPECT_FALSE(f.Closed());
}

TEST(Mouse, AButtonPressEndsAtOnce) {
  Scene scene;
  scene.Start();
  scene.form.FormMouseDown();
  EXPECT_TRUE(scene.form.Closed());
  // A press ends the saver without drawing on the tolerance, which is still full.
  EXPECT_EQ(scene.form.MouseMoveTolerance, 6);
}

TEST(Messages, ScreenSaveIsAnsweredKeyDownSwallowedSysKeyEnds) {
  Scene scene;
  scene.Start();
  // Claiming SC_SCREENSAVE keeps the default handling from starting a saver while this one runs.
  const TMessageAnswer screenSave = scene.form.WMSysCommand(SC_SCREENSAVE);
  EXPECT_TRUE(screenSave.Handled);
  EXPECT_EQ(screenSave.Result, 1);
  EXPECT_FALSE(scene.form.WMSysCommand(0xF060).Handled);  // SC_CLOSE goes on
  scene.form.WMKeyDown();
  EXPECT_FALSE(scene.form.Closed());
  scene.form.WMSysKeyDown();
  EXPECT_TRUE(scene.form.Closed());
}

TEST(Exit, CloseFadesToBlackAndRestoresTheSystem) {
  Scene scene;
  scene.Start();
  for (int32_t n = 0; n < 3; ++n) scene.Frame();  // GdiPageVisible true
  headless::RecordingOs& os = scene.backend.Os;
  EXPECT_TRUE(os.ScreenSaverRunning);
  EXPECT_EQ(os.CursorCount, -1);
  const int64_t presents = scene.backend.Display.Presents();
  scene.form.FormKeyPress('q');
  EXPECT_TRUE(scene.form.Closed());
  EXPECT_TRUE(scene.app.Terminated());
  EXPECT_FALSE(os.ScreenSaverRunning);
  EXPECT_EQ(os.CursorCount, 1);  // shown by the close and again by FormClose
  // The exit adds exactly 101 presents. A refused exit adds 2, as PasswordPaths checks, so this
  // count also shows that the fade ran.
  EXPECT_EQ(scene.backend.Display.Presents(), presents + 101);
  for (const TPaletteEntry& e : scene.backend.Display.Palette()) EXPECT_EQ(e, (TPaletteEntry{0, 0, 0, 0}));
}

// The exit path's flips fail (a device context of the visible page is held),
// yet the input still ends the saver, with its fade, and every failure beeps.
TEST(Exit, AFailingDisplayCannotBlockTheExit) {
  for (const bool gdiPageVisible : {false, true}) {
    Scene scene;
    scene.Start();
    scene.form.GdiPageVisible = gdiPageVisible;
    // Taking the canvas without a Release() is what holds the device context for the rest of the
    // pass.
    scene.form.DGCScreen1.FrontBuffer()->Canvas();
    const int64_t presents = scene.backend.Display.Presents();
    scene.form.FormKeyPress('x');
    EXPECT_TRUE(scene.form.Closed()) << gdiPageVisible;
    EXPECT_EQ(scene.backend.Display.Presents(), presents + 101) << "the fade runs, " << gdiPageVisible;
    EXPECT_EQ(scene.backend.Os.Beeps, gdiPageVisible ? 0 : 1) << gdiPageVisible;
  }
}

TEST(Exit, PasswordPaths) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> arrange;
    bool closes;
    int32_t verifies;
  };
  const Case cases[] = {
      {"no key", [](Scene&) {}, true, 0},
      {"no value", [](Scene& s) { s.backend.Registry.CreateKey("Control Panel\\desktop"); }, true, 0},
      {"a string",
       [](Scene& s) {
         s.backend.Registry.CreateKey("Control Panel\\desktop");
         // The value reads as 1 but is a string, which does not count as the flag, so no password
         // is asked for.
         s.backend.Registry.WriteValue("Control Panel\\desktop", "ScreenSaveUsePassword", RegValue{RegSz, {'1', 0}});
       },
       true, 0},
      {"zero", [](Scene& s) { StoreDword(s.backend.Registry, "Control Panel\\desktop", "ScreenSaveUsePassword", 0); },
       true, 0},
      {"no library", [](Scene& s) { SetPassword(s, false, nullptr); }, true, 0},
      {"no entry point", [](Scene& s) { SetPassword(s, true, nullptr); }, true, 0},
      {"right password",
       [](Scene& s) {
         SetPassword(s, true, reinterpret_cast<void*>(&Verify));
         verifyAnswer = 1;
       },
       true, 1},
      {"wrong password",
       [](Scene& s) {
         SetPassword(s, true, reinterpret_cast<void*>(&Verify));
         verifyAnswer = 0;
       },
       false, 1},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.Start();
    scene.form.Handle = 4242;
    c.arrange(scene);
    verifyCalls = 0;
    scene.Frame();
    scene.Frame();
    // 2 differs from the full tolerance, and a button press does not change it, so the 6 found
    // after a wrong password can only come from the reset.
    scene.form.MouseMoveTolerance = 2;
    const int64_t presents = scene.backend.Display.Presents();
    scene.form.FormMouseDown();
    EXPECT_EQ(scene.form.Closed(), c.closes) << c.name;
    EXPECT_EQ(verifyCalls, c.verifies) << c.name;
    const headless::RecordingOs& os = scene.backend.Os;
    if (c.verifies) {
      EXPECT_EQ(verifyWindow, 4242u);
      // The library must be freed after either answer, not just when the saver closes.
      EXPECT_EQ(CountCalls(os, "FreeLibrary"), 1) << c.name;
    }
    if (!c.closes) {
      // Back where it stopped: cursor hidden, tolerance reset, pages in order, loop on.
      EXPECT_EQ(os.CursorCount, -1);
      EXPECT_EQ(scene.form.MouseMoveTolerance, 6);
      EXPECT_FALSE(scene.form.GdiPageVisible);
      EXPECT_EQ(scene.backend.Display.Presents(), presents + 2);
      EXPECT_TRUE(scene.form.DGCScreen1.FlippingEnabled);
      EXPECT_TRUE(scene.Frame());
    }
  }
}

TEST(Display, RepaintAfterReactivationFlipsOnceAndKeepsThePageFlag) {
  Scene scene;
  scene.Start();
  scene.Frame();
  scene.app.Deactivate();
  // While the application is inactive Frame() reports false, so the single present counted below
  // comes from Activate() itself.
  EXPECT_FALSE(scene.Frame());
  const bool visible = scene.form.GdiPageVisible;
  const int64_t presents = scene.backend.Display.Presents();
  scene.app.Activate();
  EXPECT_EQ(scene.backend.Display.Presents(), presents + 1);
  EXPECT_EQ(scene.form.GdiPageVisible, visible);
  EXPECT_TRUE(scene.Frame());
}
