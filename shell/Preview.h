// The preview: a child window in the display settings' preview area, where a
// pacing thread runs a wipe over a scaled-down snapshot of the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Graphics.h"
#include "platform/PreviewWindows.h"
#include "platform/Rtl.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Thread.h"

inline constexpr const char* PreviewClassName = "Quorin2ScreenSaverPreview";
inline constexpr const char* PreviewTitle = "Joviant";

// Paces steps drawn on a canvas: each step runs on the main thread, then the
// thread pauses for Delay milliseconds.
class TSaverBasics : public TThread {
 public:
  // Takes the screen snapshot; the thread is started by Create.
  TSaverBasics(TApplication& application, PreviewWindows& windows, TCanvas* target, const TRect& area);

  // Widens Dirty edge by edge; (0, 0, 0, 0) counts as a real rectangle.
  void AddDirty(const TRect& r);
  void ClearDirty();

  // Area a WM_PAINT asked to repaint; the steps test only Dirty.Bottom > 0.
  TRect Dirty;
  // The canvas on the preview window; nothing is drawn when it is null.
  TCanvas* Target;
  int32_t AreaLeft, AreaTop;
  int32_t AreaWidth, AreaHeight;
  // The whole screen scaled down to AreaWidth x AreaHeight; freed when the loop ends.
  std::unique_ptr<TBitmap> Snapshot;
  // Pause after each step in ms; 0 or less: none.
  int32_t Delay;

 protected:
  void Execute() override;
  // One animation step, on the main thread.
  virtual void DrawStep() {}
  // Once, on the thread, when the loop has ended.
  virtual void AfterLoop() {}
};

enum TWipePhase { BlackSweep, RevealSweep };

class TSaverThread final : public TSaverBasics {
 public:
  // Builds the thread and starts it.
  static std::unique_ptr<TSaverThread> Create(TApplication& application, PreviewWindows& windows, TCanvas* target,
                                              const TRect& area);
  // Builds it without starting it; Create is the way to run one.
  TSaverThread(TApplication& application, PreviewWindows& windows, TCanvas* target, const TRect& area);
  // Stops the loop and waits for it.
  ~TSaverThread() override;

  // The wipe: a red line sweeps down leaving black, then sideways bringing the
  // snapshot back, then up, then sideways the other way.
  void DrawStep() override;

  TWipePhase Phase;
  int32_t Direction;  // +1 or -1
  int32_t LinePos;    // the red line's row (BlackSweep) or column (RevealSweep)
};

// The running preview thread and the preview's area (0, 0, width, height).
extern std::unique_ptr<TSaverThread> PreviewThread;
extern TRect PreviewRect;

intptr_t PreviewWndProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Runs the preview in ParentWindow until its window is closed or destroyed.
void RunPreview(TApplication& application, PreviewWindows& windows);
