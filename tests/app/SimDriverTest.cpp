// The frame stepper: scripted input through the saver input, in its place in
// the frame, the close ending the frame, and time passing on every frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "SceneFixture.h"
#include "app/SimDriver.h"

namespace {

using scenetest::Scene;

Scene Scripted(std::vector<SimEvent> script) { return Scene(7, std::nullopt, {}, std::move(script)); }

TEST(SimDriver, EachKindOfInputReachesTheFormThroughTheSaverInput) {
  struct Case {
    const char* name;
    std::vector<SimEvent> script;  // all at frame 2
    std::function<void(Scene&)> arrange;
    std::function<bool(const Scene&)> delivered;
  };
  const auto at2 = [](SimEvent::Kind what, char character = 0) { return SimEvent{2, what, character}; };
  const Case cases[] = {
      {"speed key",
       {at2(SimEvent::Key, '=')},
       [](Scene& s) { s.form.SpeedLevel = 3; },
       [](const Scene& s) { return s.form.SpeedLevel == 4 && !s.form.Closed(); }},
      {"other key", {at2(SimEvent::Key, 'x')}, {}, [](const Scene& s) { return s.form.Closed(); }},
      {"syskey", {at2(SimEvent::SysKey)}, {}, [](const Scene& s) { return s.form.Closed(); }},
      {"button down", {at2(SimEvent::Down)}, {}, [](const Scene& s) { return s.form.Closed(); }},
      {"move", {at2(SimEvent::Move)}, {}, [](const Scene& s) { return s.form.MouseMoveTolerance == 5; }},
      {"button up", {at2(SimEvent::Up)}, {}, [](const Scene& s) { return s.form.MouseMoveTolerance == 5; }},
      {"tick",
       {at2(SimEvent::Tick)},
       [](Scene& s) { s.form.MouseMoveTolerance = 1; },
       [](const Scene& s) { return s.form.MouseMoveTolerance == 6; }},
      {"deactivate", {at2(SimEvent::Deactivate)}, {}, [](const Scene& s) { return !s.app.Active(); }},
      {"activate",
       {at2(SimEvent::Deactivate), at2(SimEvent::Activate)},
       {},
       [](const Scene& s) { return s.app.Active(); }},
  };
  for (const Case& c : cases) {
    Scene scene = Scripted(c.script);
    scene.Start();
    scene.Frame();
    if (c.arrange) c.arrange(scene);
    scene.Frame();
    EXPECT_TRUE(c.delivered(scene)) << c.name;
  }

  // The script goes through the connected input, not past it to the form.
  Scene scene = Scripted({{1, SimEvent::Key, 'x'}, {1, SimEvent::Move}});
  std::vector<std::string> seen;
  scene.driver.Input.KeyPress = [&](char key) { seen.push_back(std::string("key ") + key); };
  scene.driver.Input.MouseMove = [&] { seen.push_back("move"); };
  scene.Start();
  EXPECT_TRUE(scene.Frame());
  EXPECT_EQ(seen, (std::vector<std::string>{"key x", "move"}));
  EXPECT_FALSE(scene.form.Closed());
  EXPECT_EQ(scene.form.MouseMoveTolerance, 6);
}

TEST(SimDriver, ADueTickComesBeforeTheFramesInputAndTheTurnAfterIt) {
  // The set-up's fades outlast a second: Timer1 is due in frame 1.
  Scene scene = Scripted({{1, SimEvent::Move}, {1, SimEvent::Key, '='}});
  scene.Start();
  ASSERT_GE(scene.backend.Clock.NowMs(), 1000);
  scene.form.MouseMoveTolerance = 0;  // a move before the tick would end the saver
  const int64_t presents = scene.backend.Display.Presents();
  EXPECT_TRUE(scene.Frame());
  EXPECT_FALSE(scene.form.Closed());
  EXPECT_EQ(scene.form.MouseMoveTolerance, 5);
  // The frame step after the key set the star fields to the new speed.
  EXPECT_EQ(scene.form.DGCStarField1.Velocity, scene.form.SpeedLevel);
  EXPECT_EQ(scene.backend.Display.Presents(), presents + 1);
}

TEST(SimDriver, TheCloseEndsTheFrameAndTheRestOfItsInput) {
  Scene scene = Scripted({{3, SimEvent::Key, 'q'}, {3, SimEvent::Deactivate}, {3, SimEvent::Key, '='}});
  scene.Start();
  scene.Frame();
  scene.Frame();
  const int32_t level = scene.form.SpeedLevel;
  EXPECT_FALSE(scene.Frame());
  EXPECT_TRUE(scene.form.Closed());
  EXPECT_TRUE(scene.app.Active());
  EXPECT_EQ(scene.form.SpeedLevel, level);
  // Nothing is drawn once the form has closed.
  const int64_t presents = scene.backend.Display.Presents();
  EXPECT_FALSE(scene.Frame());
  EXPECT_EQ(scene.backend.Display.Presents(), presents);
  EXPECT_EQ(scene.driver.Frames(), 4);
}

TEST(SimDriver, AnEventThatThrowsGoesToTheHookAndTheNextOneStillArrives) {
  Scene scene = Scripted({{1, SimEvent::Up}, {1, SimEvent::Key, '='}});
  scene.driver.Input.MouseUp = [] { throw std::runtime_error("broken handler"); };
  scene.Start();
  const int32_t beeps = scene.backend.Os.Beeps;
  const int32_t level = scene.form.SpeedLevel;
  EXPECT_TRUE(scene.Frame());
  EXPECT_EQ(scene.backend.Os.Beeps, beeps + 1);
  EXPECT_EQ(scene.form.SpeedLevel, level + 1);
}

TEST(SimDriver, EveryFrameLetsOneBlankPassShownOrNot) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> arrange;
    bool flips;
  };
  const Case cases[] = {
      {"shown", {}, true},
      {"loop off", [](Scene& s) { s.app.Deactivate(); }, false},
      // Holding the back buffer's device context breaks the frame's first drawing.
      {"broken frame", [](Scene& s) { s.Back().Canvas(); }, false},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.Start();
    if (c.arrange) c.arrange(scene);
    const int64_t blanks = scene.backend.Clock.Blanks();
    EXPECT_EQ(scene.Frame(), c.flips) << c.name;
    EXPECT_EQ(scene.backend.Clock.Blanks(), blanks + 1) << c.name;
  }
}

TEST(SimDriver, ActivationIsToldOnlyWhenItChanges) {
  // As the windows do: an activate while active does not run FormActivate again.
  Scene scene = Scripted({{2, SimEvent::Activate}, {3, SimEvent::Deactivate}, {3, SimEvent::Deactivate}});
  scene.Start();
  scene.Frame();
  scene.form.ColumnWaveTable[90] = 1234;  // FormActivate would fill it again
  scene.Frame();
  EXPECT_EQ(scene.form.ColumnWaveTable[90], 1234);
  const int64_t presents = scene.backend.Display.Presents();
  EXPECT_FALSE(scene.Frame());
  EXPECT_FALSE(scene.app.Active());
  EXPECT_EQ(scene.backend.Display.Presents(), presents);
}

}  // namespace
