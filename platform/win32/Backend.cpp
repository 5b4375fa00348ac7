/*
 * Assembles the Platform each mode runs on from the backend's own members; the dialog and the
 * preview pass NoPage and NoGlyphs where run mode has a real screen and glyphs.
 */
#include "platform/win32/Backend.h"

namespace win32 {

SaverBackend::SaverBackend(OsServices& os, GlyphSource& glyphs)
    : Services{os, registry_, screen_, glyphs, clock_, events_} {}

DialogBackend::DialogBackend(OsServices& os, const forms::FormDesign& design)
    : view_(design), Services{os, registry_, page_, glyphs_, clock_, events_} {}

void DialogBackend::ShowError(const std::string& message) {
  MessageBoxW(nullptr, Wide(message).c_str(), L"KORVANE", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

PreviewBackend::PreviewBackend(OsServices& os) : Services{os, registry_, page_, glyphs_, clock_, events_} {}

PreviewWindows& PreviewBackend::Windows(std::function<void()> runHandedOverCalls) {
  // A second call destroys the earlier windows, so a reference from the first is no longer valid.
  windows_ = std::make_unique<Win32PreviewWindows>(events_, std::move(runHandedOverCalls));
  return *windows_;
}

}  // namespace win32
