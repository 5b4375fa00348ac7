// The preview: the wipe cycle step by step, repaints, and RunPreview's flow.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "platform/headless/Backend.h"
#include "shell/Preview.h"
#include "shell/SpeedStore.h"
#include "shell/Startup.h"

namespace {

// Runs the preview's wipe against fake window calls and in-memory pixels, and compares whole
// canvases with a computed picture. FakeWindows supplies the screen to snapshot, the window to
// draw in and the turns of the message loop. Expected gives the picture after a step, and
// StepOfState turns a wipe's fields back into a step, so picture and state check each other.
// WipeTest calls DrawStep itself on a thread that is never started. RunPreviewTest runs the real
// flow, where steps are handed over to the main thread while GetMessage pumps, so its script waits
// for states.
constexpr int32_t W = 152, H = 112;
constexpr int32_t ScreenScale = 10;

// The snapshot's colour at (x, y): the screen holds it in 10 x 10 blocks.
TColor Snap(int32_t x, int32_t y) { return RGB(uint8_t(x + 1), uint8_t(y + 1), 200); }

class FakeWindows;

// The window's canvas tells the windows when it is released.
class WindowCanvas : public TCanvas {
 public:
  WindowCanvas(PixelBuffer& pixels, std::function<void()> released) : TCanvas(pixels), released_(std::move(released)) {}
  // Runs before the TCanvas part is destroyed, so the callback fires at the very start of the
  // release.
  ~WindowCanvas() override { released_(); }

 private:
  std::function<void()> released_;
};

// One turn of the message loop: pump until `until` holds, then deliver message.
struct ScriptItem {
  // Checked before the first pump, so a condition that already holds lets no further step run in
  // that turn.
  std::function<bool()> until;
  TMsg message;
  std::function<void()> before = nullptr;  // once, as the turn begins
};

// Logs the calls whose order matters in `calls` and plays the message queue: posted messages come
// first, then the script. It has to outlive the canvases it hands out, since they draw into its
// buffers and their callbacks hold `this`.
class FakeWindows : public PreviewWindows {
 public:
  explicit FakeWindows(TApplication& application) : application_(application) {
    screen.SetSize(W * ScreenScale, H * ScreenScale);
    // Each block of 100 pixels has one colour, so shrinking the screen by ten gives Snap exactly,
    // whichever pixel of a block is picked: (1519, 1119) becomes (151, 111). Green and red start
    // at 1 and blue is 200, so no snapshot pixel can pass for clBlack or clRed.
    for (int32_t y = 0; y < screen.Height; ++y)
      for (int32_t x = 0; x < screen.Width; ++x) screen.At(x, y) = PixelOf(Snap(x / ScreenScale, y / ScreenScale));
  }

  void RegisterClass(const std::string& className, uint32_t classStyle, TWindowProc windowProc) override {
    calls.push_back("RegisterClass(" + className + ", " + std::to_string(classStyle) + ")");
    // Kept so that DispatchMessage can call the procedure the preview registered, as the system
    // would.
    proc = windowProc;
  }
  TRect GetWindowRect(WindowHandle window) override {
    calls.push_back("GetWindowRect(" + std::to_string(window) + ")");
    return parentRect;
  }
  WindowHandle CreateWindow(const std::string& className, const std::string& title, uint32_t style, int32_t x,
                            int32_t y, int32_t width, int32_t height, WindowHandle parent) override {
    calls.push_back("CreateWindow(" + className + ", " + title + ", " + std::to_string(style) + ", " +
                    std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
                    std::to_string(height) + ", " + std::to_string(parent) + ")");
    // Zero is the failure answer; the window buffer stays unsized because nothing may draw in it.
    if (createFails) return 0;
    window.SetSize(width, height);
    return Window;
  }
  std::unique_ptr<TCanvas> GetDC(WindowHandle handle) override {
    calls.push_back("GetDC(" + std::to_string(handle) + ")");
    // Handle 0 is the whole screen, the source of the snapshot. This plain canvas logs no release,
    // so the one "ReleaseDC" in the log belongs to the window.
    if (handle == 0) return std::make_unique<TCanvas>(screen);
    auto canvas = std::make_unique<WindowCanvas>(window, [this] {
      calls.push_back("ReleaseDC");
      // Read at the moment of release: true means the thread was already gone and could not draw
      // on a dying canvas.
      threadGoneAtRelease = PreviewThread == nullptr;
    });
    // Counts drawing through this canvas only; a second TCanvas on the same buffer leaves `draws`
    // alone.
    canvas->OnChange = [this](const TRect&) { ++draws; };
    return canvas;
  }
  bool GetMessage(TMsg& message) override {
    // A message posted while another was dispatched is delivered before the next scripted turn, so
    // a posted WM_QUIT ends the loop without touching the script.
    if (!posted.empty()) {
      message = posted.front();
      posted.pop_front();
      return message.Message != WM_QUIT;
    }
    if (script.empty()) {
      ADD_FAILURE() << "the loop asked for more messages than scripted";
      return false;
    }
    // Taken off the script first, so the item is used once whatever its callbacks do.
    ScriptItem item = std::move(script.front());
    script.pop_front();
    if (item.before) item.before();
    // A deadline turns a stalled thread into a failed test instead of a hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!item.until()) {
      // Lets the steps handed over by the preview thread run here, on the main thread; the yield
      // after it gives that thread time to hand over the next one.
      application_.ProcessMessages();
      std::this_thread::yield();
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "the preview thread stopped handing over steps";
        return false;
      }
    }
    message = item.message;
    return true;
  }
  void TranslateMessage(const TMsg&) override {}
  intptr_t DispatchMessage(const TMsg& message) override {
    const intptr_t result = proc(message.Window, message.Message, message.WParam, message.LParam);
    results.push_back(result);
    return result;
  }
  void PostMessage(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    calls.push_back("PostMessage(" + std::to_string(handle) + ", " + std::to_string(message) + ", " +
                    std::to_string(wParam) + ", " + std::to_string(lParam) + ")");
    posted.push_back({handle, message, wParam, lParam});
  }
  intptr_t DefWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    defaults.push_back({handle, message, wParam, lParam});
    // A different answer for each message, such as 1015 for WM_PAINT (15), shows whether the
    // window procedure returns the default's result or one of its own.
    return 1000 + intptr_t(message);
  }

  static constexpr WindowHandle Window = 0x5150;
  // Away from the origin on purpose: the child must take its size, 152 x 112, but not its
  // position.
  TRect parentRect{100, 50, 100 + W, 50 + H};
  bool createFails = false;
  PixelBuffer screen, window;
  TWindowProc proc = nullptr;
  std::vector<std::string> calls;
  std::deque<TMsg> posted;
  std::deque<ScriptItem> script;
  std::vector<TMsg> defaults;
  std::vector<intptr_t> results;
  int draws = 0;
  bool threadGoneAtRelease = false;

 private:
  TApplication& application_;
};

// ---- What each step of the cycle shows -------------------------------------

// The picture after step s (1-based) of a cycle, as the four sweeps describe it.
TColor Expected(int32_t s, int32_t x, int32_t y) {
  // Step 1 has row 0 black and row 1 red. At step 112 the line has left the bottom, so no red is
  // drawn and all is black.
  if (s <= H) {  // down: black above the red line, the snapshot below
    const int32_t P = s;
    return y < P ? clBlack : y == P ? clRed : Snap(x, y);
  }
  // Step 113 puts the line at column 151. Step 264 brings it to 0, where no red is drawn and the
  // snapshot fills columns 1 to 151.
  if (s <= H + W) {  // left: the snapshot comes back right of the line; column 0 stays black
    const int32_t P = W - (s - H);
    return x == P && P != 0 ? clRed : x > P ? Snap(x, y) : clBlack;
  }
  // Step 265 has the line at row 111; step 376 has it at 0 and all is black again. Column 0, left
  // black by the sweep before, stays black above the line.
  if (s <= 2 * H + W) {  // up: black below the line
    const int32_t P = H - (s - H - W);
    if (y == P && P != 0) return clRed;
    return y < P && x > 0 ? Snap(x, y) : clBlack;
  }
  // Step 377 has the line at column 1 with one snapshot column left of it; at step 528 the line is
  // past the right edge and the whole snapshot shows.
  const int32_t P = s - 2 * H - W;  // right: the snapshot comes back left of the line, column 0 too
  return x == P && P != W ? clRed : x < P ? Snap(x, y) : clBlack;
}

// The first pixel that differs, or "" when the canvas shows the picture.
template <typename Picture>
std::string FirstDifference(const TCanvas& canvas, Picture expected) {
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      if (canvas.Pixel(x, y) != expected(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) is %06x, not %06x", x, y, canvas.Pixel(x, y), expected(x, y));
        return text;
      }
  return "";
}

// The step of the cycle after which the wipe is in this state.
int32_t StepOfState(const TSaverThread& wipe) {
  // A finished sweep already holds the next sweep's phase, direction and starting line, so the end
  // positions need their own answers. The other positions count from the start of their sweep.
  const int32_t P = wipe.LinePos;
  if (wipe.Phase == BlackSweep) {
    if (wipe.Direction > 0) return P == 0 ? 2 * (H + W) : P;
    return P == H ? H + W : H + W + (H - P);
  }
  if (wipe.Direction < 0) return P == W ? H : H + (W - P);
  return P == 0 ? 2 * H + W : 2 * H + W + P;
}

std::string DifferenceFromStep(const TCanvas& canvas, int32_t s) {
  return FirstDifference(canvas, [s](int32_t x, int32_t y) { return Expected(s, x, y); });
}

class WipeTest : public testing::Test {
 protected:
  // The body runs after the members are built, so `wipe` is given its rectangle directly and
  // cannot take it from PreviewRect.
  WipeTest() { PreviewRect = Rect(0, 0, W, H); }
  // The order of the members matters: each is built from those above it, and `wipe` is destroyed
  // before the canvas it draws on.
  headless::Backend backend;
  TApplication application{backend.Services};
  FakeWindows windows{application};
  TBitmap target{W, H};
  // Built but not started: the test takes the main thread's part itself.
  TSaverThread wipe{application, windows, &target.Canvas(), Rect(0, 0, W, H)};
};

TEST_F(WipeTest, StartsWithTheWholeAreaToPaintAndATakenSnapshot) {
  EXPECT_EQ(wipe.Dirty, Rect(0, 0, W, H));
  EXPECT_EQ(wipe.Phase, BlackSweep);
  EXPECT_EQ(wipe.Direction, 1);
  EXPECT_EQ(wipe.LinePos, 0);
  EXPECT_EQ(wipe.Delay, 5) << "nothing stored";
  // The snapshot is complete once the thread object is built, before any step.
  EXPECT_EQ(FirstDifference(wipe.Snapshot->Canvas(), Snap), "");
}

TEST_F(WipeTest, TheFirstStepShowsTheSnapshotUnderABlackAndARedRow) {
  target.Canvas().Brush.Color = clWhite;
  target.Canvas().FillRect(Rect(0, 0, W, H));  // whatever the window showed before
  // The area marked dirty at construction makes this step paint everything, not just the moving
  // line; the white filling would show through otherwise.
  wipe.DrawStep();
  EXPECT_EQ(DifferenceFromStep(target.Canvas(), 1), "");
  EXPECT_EQ(target.Canvas().Pixel(0, 0), clBlack);
  EXPECT_EQ(target.Canvas().Pixel(W - 1, 1), clRed);
  EXPECT_EQ(wipe.Dirty, Rect(0, 0, 0, 0));
}

// Checks both picture and state after each single step. The second cycle shows that the wrap to
// the start leaves nothing behind.
TEST_F(WipeTest, FourSweepsMakeOneCycleOfTwiceWidthPlusHeightSteps) {
  struct SweepEnd {
    int32_t step;
    TWipePhase phase;
    int32_t direction, linePos;
  };
  const SweepEnd ends[] = {{H, RevealSweep, -1, W},
                           {H + W, BlackSweep, -1, H},
                           {2 * H + W, RevealSweep, 1, 0},
                           {2 * (H + W), BlackSweep, 1, 0}};
  int32_t step = 0;
  for (int cycle = 0; cycle < 2; ++cycle) {
    for (const SweepEnd& end : ends) {
      while (step < end.step + cycle * 2 * (H + W)) {
        wipe.DrawStep();
        ++step;
        // Steps count from 1 within a cycle: 528 stays 528 and 529 becomes 1.
        const int32_t s = (step - 1) % (2 * (H + W)) + 1;
        ASSERT_EQ(DifferenceFromStep(target.Canvas(), s), "") << "after step " << step;
        ASSERT_EQ(StepOfState(wipe), s);
      }
      EXPECT_EQ(wipe.Phase, end.phase) << step;
      EXPECT_EQ(wipe.Direction, end.direction) << step;
      EXPECT_EQ(wipe.LinePos, end.linePos) << step;
    }
  }
  EXPECT_EQ(step, 2 * 528);
}

// A target that holds only a part of its area (a window far larger than its
// screen keeps the part on the screen): the snapshot holds only that part
// too, and every step of a cycle shows there what it shows on a whole target.
TEST_F(WipeTest, APartlyKeptTargetShowsItsPartAsAWholeOneDoes) {
  const TRect part = Rect(30, 20, 100, 70);
  TBitmap partTarget(W, H, part);
  TSaverThread partWipe{application, windows, &partTarget.Canvas(), Rect(0, 0, W, H)};
  EXPECT_EQ(partWipe.Snapshot->Canvas().Kept(), part);
  EXPECT_EQ(partWipe.Snapshot->Pixels().Pixels.size(), size_t(part.Width()) * size_t(part.Height()));
  for (int32_t step = 1; step <= 2 * (H + W); ++step) {
    partWipe.DrawStep();
    for (int32_t y = part.Top; y < part.Bottom; ++y)
      for (int32_t x = part.Left; x < part.Right; ++x)
        ASSERT_EQ(partTarget.Canvas().Pixel(x, y), Expected(step, x, y)) << x << ", " << y << " after step " << step;
  }
}

TEST_F(WipeTest, APaintRepaintsTheWholeAreaInEveryPhase) {
  struct RepaintCase {
    const char* sweep;
    int32_t step;
  };
  int32_t done = 0;
  // The steps are 56, 162, 339 and 452, in rising order, so one wipe can run through all four
  // cases.
  for (const RepaintCase& c : {RepaintCase{"down", H / 2}, RepaintCase{"left", H + W / 3},
                               RepaintCase{"up", 2 * H + W - H / 3}, RepaintCase{"right", 2 * H + W + W / 2}}) {
    SCOPED_TRACE(c.sweep);
    // Stops one step short, so that the repaint and the step under test happen in the same
    // DrawStep.
    while (done < c.step - 1) {
      wipe.DrawStep();
      ++done;
    }
    // Covered by another window, then uncovered.
    target.Canvas().Brush.Color = clWhite;
    target.Canvas().FillRect(Rect(0, 0, W, H));
    wipe.AddDirty(PreviewRect);
    wipe.DrawStep();
    ++done;
    // A repaint shows the snapshot on the whole unswept side, column 0 included.
    const bool upward = std::string(c.sweep) == "up";
    EXPECT_EQ(FirstDifference(target.Canvas(),
                              [&](int32_t x, int32_t y) {
                                // At step 339 the line is at row 37, so column 0 shows the
                                // snapshot in rows 0 to 36, where the unbroken sweep would have
                                // left it black.
                                return upward && x == 0 && y < H - (c.step - H - W) ? Snap(x, y)
                                                                                    : Expected(c.step, x, y);
                              }),
              "");
  }
}

TEST_F(WipeTest, AddDirtyWidensEdgeByEdgeFromTheEmptyRectangle) {
  struct DirtyCase {
    TRect start, added, result;
  };
  // The empty rectangle gets no special treatment: its zeros take part in the minimum and maximum.
  // Adding (10, 20, 30, 40) therefore keeps left and top at 0, and adding a rectangle left of and
  // above the origin keeps right and bottom at 0.
  for (const DirtyCase& c : {DirtyCase{Rect(0, 0, 0, 0), Rect(10, 20, 30, 40), Rect(0, 0, 30, 40)},
                             DirtyCase{Rect(10, 20, 30, 40), Rect(5, 25, 20, 50), Rect(5, 20, 30, 50)},
                             DirtyCase{Rect(0, 0, 0, 0), Rect(-3, -4, -1, -2), Rect(-3, -4, 0, 0)}}) {
    wipe.Dirty = c.start;
    wipe.AddDirty(c.added);
    EXPECT_EQ(wipe.Dirty, c.result);
  }
  wipe.ClearDirty();
  EXPECT_EQ(wipe.Dirty, Rect(0, 0, 0, 0));
}

TEST_F(WipeTest, TheStoredSpeedSetsThePause) {
  StoreSpeed(backend.Registry, 0);
  // A second thread object is needed because the speed is read at construction, and the fixture's
  // `wipe` was built before the value was stored.
  TSaverThread slow(application, windows, &target.Canvas(), PreviewRect);
  EXPECT_EQ(slow.Delay, 1000);
}

// ---- RunPreview -------------------------------------------------------------

class RunPreviewTest : public testing::TestWithParam<uint32_t> {
 protected:
  RunPreviewTest() {
    ParentWindow = 0x1234;
    StoreSpeed(backend.Registry, 5);  // no pause: steps come as fast as they are taken
  }
  headless::Backend backend;
  TApplication application{backend.Services};
  FakeWindows windows{application};
};

TEST_P(RunPreviewTest, DrawsUntilTheWindowGoesThenWaitsForTheThread) {
  const uint32_t closing = GetParam();
  constexpr uint32_t WM_MOUSEMOVE = 0x0200, WM_KEYDOWN = 0x0100;
  TRect dirtyAfterPaint;
  int drawsBeforeRepaint = 0;
  std::string afterRepaint;
  // Several steps may run in one turn of the loop, so the turns wait for
  // states rather than for step numbers.
  auto inFirstSweep = [] {
    return PreviewThread && PreviewThread->Phase == BlackSweep && PreviewThread->Direction == 1 &&
           PreviewThread->LinePos >= 3;
  };
  windows.script = {
      {inFirstSweep, {FakeWindows::Window, WM_MOUSEMOVE, 5, 6}},
      {inFirstSweep, {FakeWindows::Window, WM_PAINT, 0, 0}},
      // Covered and uncovered: what the window showed is gone. No step has run since the paint.
      {[] { return true; },
       {FakeWindows::Window, WM_KEYDOWN, 0, 0},
       [&] {
         // Read before this turn pumps, while the area added by WM_PAINT is still waiting for a
         // step to consume it.
         dirtyAfterPaint = PreviewThread->Dirty;
         // Drawn through a canvas of its own, so that the count of draws does not change and the
         // next turn can recognise the preview's own drawing.
         TCanvas(windows.window).FillRect(Rect(0, 0, W, H));
         drawsBeforeRepaint = windows.draws;
       }},
      // The next step repaints it all, and the steps after it keep the picture whole.
      {[&] {
         // The comparison is made in the turn's condition, before the closing message goes out and
         // ends the drawing. Until a new draw is seen there is nothing to compare.
         if (windows.draws == drawsBeforeRepaint) return false;
         TCanvas view(windows.window);
         afterRepaint = DifferenceFromStep(view, StepOfState(*PreviewThread));
         return true;
       },
       {FakeWindows::Window, closing, 7, 8}},
  };

  RunPreview(application, windows);

  EXPECT_EQ(windows.proc, &PreviewWndProc);
  const std::string parent = std::to_string(0x1234), window = std::to_string(FakeWindows::Window);
  const std::vector<std::string> opening = {
      "RegisterClass(Quorin2ScreenSaverPreview, 128)", "GetWindowRect(" + parent + ")",
      "CreateWindow(Quorin2ScreenSaverPreview, Joviant, " + std::to_string(WS_CHILD | WS_VISIBLE | WS_DISABLED) +
          ", 0, 0, 152, 112, " + parent + ")",
      "GetDC(" + window + ")", "GetDC(0)"};
  // Stops the test here if calls are missing, since the ranges below would run past the end.
  ASSERT_GE(windows.calls.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(windows.calls.begin(), windows.calls.begin() + 5), opening);
  // The rest must match exactly: one posted message to end the loop, then the release, with no
  // second canvas fetched.
  EXPECT_EQ(std::vector<std::string>(windows.calls.begin() + 5, windows.calls.end()),
            (std::vector<std::string>{"PostMessage(" + window + ", 18, 0, 0)", "ReleaseDC"}));
  EXPECT_EQ(PreviewRect, Rect(0, 0, W, H));

  EXPECT_EQ(dirtyAfterPaint, PreviewRect);
  EXPECT_EQ(afterRepaint, "");
  // Every message went on to the default procedure unchanged, and its answer came back.
  ASSERT_EQ(windows.defaults.size(), 4u);
  // The message that ends the loop is absent because GetMessage answers false for it and it is
  // never dispatched.
  const uint32_t messages[] = {WM_MOUSEMOVE, WM_PAINT, WM_KEYDOWN, closing};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(windows.defaults[i].Message, messages[i]);
    EXPECT_EQ(windows.results[i], 1000 + intptr_t(messages[i]));
  }
  EXPECT_EQ(windows.defaults[0].WParam, 5u);
  EXPECT_EQ(windows.defaults[0].LParam, 6);
  EXPECT_EQ(windows.defaults[3].WParam, 7u);
  EXPECT_EQ(windows.defaults[3].LParam, 8);

  EXPECT_EQ(PreviewThread, nullptr);
  EXPECT_TRUE(windows.threadGoneAtRelease) << "the canvas outlived the thread";
}

INSTANTIATE_TEST_SUITE_P(ClosingMessages, RunPreviewTest, testing::Values(WM_CLOSE, WM_DESTROY));

// TEST_F works on the parameterised fixture as long as GetParam is not called.
TEST_F(RunPreviewTest, EndsAtOnceWhenNoWindowCanBeMade) {
  windows.createFails = true;
  RunPreview(application, windows);
  // The log ends with the failed creation, so no canvas was asked for.
  EXPECT_EQ(windows.calls.back().rfind("CreateWindow(", 0), 0u);
  EXPECT_EQ(PreviewThread, nullptr);
}

}  // namespace
