/*
 * Gives the preview two pixel buffers to draw on, Screen for handle 0 and window_ for other
 * handles. Drawing on window_ sets changed_, and Flush then converts and shows its pixels once.
 */
#include "platform/web/PreviewCanvas.h"

#include "platform/web/Browser.h"

namespace web {

namespace {
constexpr int32_t PreviewWidth = 152, PreviewHeight = 112;
}  // namespace

PreviewCanvas::PreviewCanvas() { window_.SetSize(PreviewWidth, PreviewHeight); }

TRect PreviewCanvas::GetWindowRect(WindowHandle window) {
  if (window == 0) return Rect(0, 0, Screen.Width, Screen.Height);
  return Rect(0, 0, PreviewWidth, PreviewHeight);
}

std::unique_ptr<TCanvas> PreviewCanvas::GetDC(WindowHandle window) {
  if (window == 0) return std::make_unique<TCanvas>(Screen);
  auto canvas = std::make_unique<TCanvas>(window_);
  // Captures this: the canvas must not draw after PreviewCanvas is gone.
  canvas->OnChange = [this](const TRect&) { changed_ = true; };
  return canvas;
}

void PreviewCanvas::Flush() {
  if (!changed_) return;
  changed_ = false;
  shown_.resize(window_.Pixels.size());
  // 0x00RRGGBB to the canvas's bytes red, green, blue, alpha.
  for (size_t i = 0; i < shown_.size(); ++i) {
    const uint32_t p = window_.Pixels[i];
    // 0x00112233 becomes 0xFF332211, in little-endian memory the bytes 11 22 33 FF.
    shown_[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
  }
  browser::ShowPixels("preview", shown_.data(), window_.Width, window_.Height);
}

}  // namespace web
