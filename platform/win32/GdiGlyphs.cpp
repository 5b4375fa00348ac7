/*
 * Turns single characters into masks of one byte per pixel, 0 or 1, by asking GDI for glyph
 * bitmaps through a memory device context. The face is settled once at construction, while the
 * font for each pixel size is made on first use and kept until destruction. Metrics and glyphs
 * come from whatever font the context holds, so Ascent and Render both go through Select first.
 * The two free functions make contexts of their own and need no GdiGlyphs object.
 */
#include "platform/win32/GdiGlyphs.h"

#include <algorithm>
#include <vector>

namespace {

// Faces with Hangul, most common first; with none of them installed the
// system's font linking still finds Hangul for Arial on most systems.
constexpr const wchar_t* HangulFaces[] = {L"Gulim", L"Malgun Gothic", L"Dotum", L"Batang", L"NanumGothic",
                                          L"NanumBarunGothic", L"Arial Unicode MS"};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) {
  *reinterpret_cast<bool*>(flag) = true;
  // Zero ends the enumeration: one match is answer enough.
  return 0;
}

// Face name and character set are both given, so the callback runs only for that face with the
// Hangul set; without a match found stays false.
bool FaceInstalled(HDC dc, const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = HANGUL_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

std::wstring FindHangulFace() {
  HDC dc = CreateCompatibleDC(nullptr);
  std::wstring found;
  for (const wchar_t* face : HangulFaces) {
    if (FaceInstalled(dc, face)) {
      found = face;
      break;
    }
  }
  DeleteDC(dc);
  return found;
}

bool FaceCovers(const std::wstring& face, const std::wstring& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  HGDIOBJ previous = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  // The flag makes a missing glyph come back as 0xFFFF instead of the face's default glyph, which
  // could not be told from a real one.
  const bool covered = GetGlyphIndicesW(dc, text.c_str(), int(text.size()), glyphs.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                       std::find(glyphs.begin(), glyphs.end(), WORD(0xFFFF)) == glyphs.end();
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return covered;
}

GdiGlyphs::GdiGlyphs() : dc_(CreateCompatibleDC(nullptr)), face_(FindHangulFace()) {
  if (face_.empty()) face_ = L"Arial";
}

GdiGlyphs::~GdiGlyphs() {
  // A font cannot be deleted while a context holds it, so the context's first font goes back in
  // before the cached ones go.
  if (original_) SelectObject(dc_, original_);
  for (const auto& [size, font] : fonts_) DeleteObject(font);
  DeleteDC(dc_);
}

void GdiGlyphs::Select(int32_t pixelSize) {
  auto found = fonts_.find(pixelSize);
  if (found == fonts_.end()) {
    // A negative height asks for the character height, as the canvas means it.
    HFONT font = CreateFontW(-pixelSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face_.c_str());
    found = fonts_.emplace(pixelSize, font).first;
  }
  HGDIOBJ previous = SelectObject(dc_, found->second);
  // Only the first selection hands back the context's own font; later ones return fonts from the
  // cache.
  if (!original_) original_ = previous;
}

int32_t GdiGlyphs::Ascent(int32_t pixelSize) {
  Select(pixelSize);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  return metrics.tmAscent;
}

GlyphMask GdiGlyphs::Render(char32_t character, int32_t pixelSize) {
  Select(pixelSize);
  // Beyond the basic plane GDI takes no single character: the default glyph then.
  const UINT code = character > 0xFFFF ? UINT(0xFFFD) : UINT(character);
  static constexpr MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS metrics{};
  // Without a buffer this returns the byte count and fills the metrics, so a blank glyph still
  // gets its advance.
  const DWORD size = GetGlyphOutlineW(dc_, code, GGO_BITMAP, &metrics, 0, nullptr, &identity);
  GlyphMask mask;
  mask.Advance = metrics.gmCellIncX;
  if (size == GDI_ERROR) return mask;
  mask.Left = metrics.gmptGlyphOrigin.x;
  mask.Top = metrics.gmptGlyphOrigin.y;
  if (size == 0) return mask;  // blank, as a space is
  std::vector<uint8_t> bits(size);
  GetGlyphOutlineW(dc_, code, GGO_BITMAP, &metrics, size, bits.data(), &identity);
  mask.Width = int32_t(metrics.gmBlackBoxX);
  mask.Height = int32_t(metrics.gmBlackBoxY);
  // Rows of one bit per pixel, highest bit first, each padded to 32 bits.
  const size_t stride = ((size_t(mask.Width) + 31) / 32) * 4;
  // For a width of 33 the stride is 8 bytes; pixel x = 9 of row 2 is in byte 2 * 8 + 1 = 17,
  // shifted right by 7 - 1 = 6.
  mask.Bits.assign(size_t(mask.Width) * size_t(mask.Height), 0);
  for (int32_t y = 0; y < mask.Height; ++y)
    for (int32_t x = 0; x < mask.Width; ++x)
      mask.Bits[size_t(y) * size_t(mask.Width) + size_t(x)] = (bits[size_t(y) * stride + size_t(x) / 8] >> (7 - x % 8)) & 1;
  return mask;
}
