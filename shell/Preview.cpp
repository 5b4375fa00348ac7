#include "shell/Preview.h"

#include <algorithm>

#include "shell/SpeedStore.h"
#include "shell/Startup.h"

std::unique_ptr<TSaverThread> PreviewThread;
TRect PreviewRect;

namespace {
// The window system RunPreview works with, for PreviewWndProc.
PreviewWindows* previewWindows = nullptr;
}  // namespace

// ---- TSaverBasics ---------------------------------------------------------

TSaverBasics::TSaverBasics(TApplication& application, PreviewWindows& windows, TCanvas* target, const TRect& area)
    : TThread(application) {
  Target = target;
  AreaLeft = area.Left;
  AreaTop = area.Top;
  AreaWidth = area.Right - area.Left;
  AreaHeight = area.Bottom - area.Top;
  // The first step paints the whole area.
  Dirty = area;
  Delay = 1;
  // Only what the target keeps is ever copied back: of a window far larger
  // than the screen, the part the screen shows.
  Snapshot = target ? std::make_unique<TBitmap>(AreaWidth, AreaHeight, target->Kept())
                    : std::make_unique<TBitmap>(AreaWidth, AreaHeight);
  if (std::unique_ptr<TCanvas> screen = windows.GetDC(0)) {
    Snapshot->Canvas().CopyRect(Rect(0, 0, AreaWidth, AreaHeight), *screen,
                                Rect(0, 0, screen->Width(), screen->Height()));
  }
}

void TSaverBasics::AddDirty(const TRect& r) {
  Dirty.Left = std::min(Dirty.Left, r.Left);
  Dirty.Top = std::min(Dirty.Top, r.Top);
  Dirty.Right = std::max(Dirty.Right, r.Right);
  Dirty.Bottom = std::max(Dirty.Bottom, r.Bottom);
}

void TSaverBasics::ClearDirty() { Dirty = Rect(0, 0, 0, 0); }

void TSaverBasics::Execute() {
  if (Target != nullptr) {
    while (!Terminated()) {
      Synchronize([this] { DrawStep(); });
      if (Delay > 0) Sleep(Delay);
    }
  }
  AfterLoop();
  Snapshot.reset();
}

// ---- TSaverThread ---------------------------------------------------------

std::unique_ptr<TSaverThread> TSaverThread::Create(TApplication& application, PreviewWindows& windows, TCanvas* target,
                                                   const TRect& area) {
  auto thread = std::make_unique<TSaverThread>(application, windows, target, area);
  thread->Start();
  return thread;
}

TSaverThread::TSaverThread(TApplication& application, PreviewWindows& windows, TCanvas* target, const TRect& area)
    : TSaverBasics(application, windows, target, area) {
  LinePos = 0;
  Phase = BlackSweep;
  Direction = +1;
  // 5 ms when nothing can be read.
  Delay = ReadPreviewDelay(application.Services().Registry);
}

// The loop must end while the whole object is still there.
TSaverThread::~TSaverThread() {
  Terminate();
  WaitFor();
}

void TSaverThread::DrawStep() {
  LinePos = LinePos + Direction;
  const int32_t L = AreaLeft, T = AreaTop, W = AreaWidth, H = AreaHeight;
  const int32_t P = LinePos, D = Direction;
  auto copy = [this](const TRect& r) { Target->CopyRect(r, Snapshot->Canvas(), r); };
  auto fill = [this](const TRect& r) {
    Target->Brush.Color = clBlack;
    Target->FillRect(r);
  };
  auto line = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Target->MoveTo(x1, y1);
    Target->LineTo(x2, y2);
  };

  if (Phase == BlackSweep) {
    if (Dirty.Bottom > 0) {
      if (D < 0) {
        copy(Rect(L, T, L + W, P));
        fill(Rect(L, P, L + W, T + H));
      } else {
        copy(Rect(L, P, L + W, T + H));
        fill(Rect(L, T, L + W, P));
      }
      ClearDirty();
    }
    // Blacken the row where the red line was.
    Target->Pen.Color = clBlack;
    line(L, P - D, L + W, P - D);
    if (P != H && P != 0) {
      Target->Pen.Color = clRed;
      line(L, P, L + W, P);
    } else {
      // The edge is reached: its row goes black too, and the reveal begins.
      line(L, P, L + W, P);
      Direction = -Direction;
      LinePos = Direction < 0 ? W : 0;
      Phase = RevealSweep;
    }
  } else if (Phase == RevealSweep) {
    if (Dirty.Bottom > 0) {
      if (D < 0) {
        copy(Rect(P, T, L + W, T + H));
        fill(Rect(L, T, P, T + H));
      } else {
        copy(Rect(L, T, P, T + H));
        fill(Rect(P, T, L + W, T + H));
      }
      ClearDirty();
    }
    // Bring the snapshot back where the red line was.
    copy(Rect(P - D, T, P - D + 1, T + H));
    if (P != 0 && P != W) {
      Target->Pen.Color = clRed;
      line(P, T, P, T + H);
    } else {
      LinePos = Direction < 0 ? H : 0;
      Phase = BlackSweep;
    }
  }
  ClearDirty();
}

// ---- The preview window ---------------------------------------------------

intptr_t PreviewWndProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_DESTROY || message == WM_CLOSE) {
    previewWindows->PostMessage(window, WM_QUIT, 0, 0);
  } else if (message == WM_PAINT && PreviewThread) {
    PreviewThread->AddDirty(PreviewRect);
  }
  // The default procedure validates the window, so nothing is painted here.
  return previewWindows->DefWindowProc(window, message, wParam, lParam);
}

void RunPreview(TApplication& application, PreviewWindows& windows) {
  previewWindows = &windows;
  windows.RegisterClass(PreviewClassName, CS_PARENTDC, PreviewWndProc);
  const TRect parent = windows.GetWindowRect(ParentWindow);
  PreviewRect = Rect(0, 0, parent.Right - parent.Left, parent.Bottom - parent.Top);
  // Disabled, so that mouse input goes to the parent.
  const WindowHandle window = windows.CreateWindow(PreviewClassName, PreviewTitle, WS_CHILD | WS_VISIBLE | WS_DISABLED,
                                                   0, 0, PreviewRect.Right, PreviewRect.Bottom, ParentWindow);
  // A parent that names no window gives nothing to draw in: end at once.
  if (window == 0) return;
  std::unique_ptr<TCanvas> target = windows.GetDC(window);

  PreviewThread = TSaverThread::Create(application, windows, target.get(), PreviewRect);

  TMsg message;
  while (windows.GetMessage(message)) {
    windows.TranslateMessage(message);
    windows.DispatchMessage(message);
  }

  // Waiting for the thread means no draw step can run once Target is freed.
  PreviewThread->Terminate();
  PreviewThread->WaitFor();
  PreviewThread.reset();
  target.reset();
}
