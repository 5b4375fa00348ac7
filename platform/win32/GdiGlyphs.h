// Canvas text through GDI, in a face that has Hangul.
#pragma once

#include <map>
#include <string>

#include "platform/GlyphSource.h"
#include "platform/win32/Win32.h"

// An installed face with Hangul, or "" when there is none of those we know.
std::wstring FindHangulFace();
// Whether the face has a glyph for every character of text.
bool FaceCovers(const std::wstring& face, const std::wstring& text);

class GdiGlyphs : public GlyphSource {
 public:
  GdiGlyphs();
  ~GdiGlyphs() override;
  GdiGlyphs(const GdiGlyphs&) = delete;
  GdiGlyphs& operator=(const GdiGlyphs&) = delete;

  const std::wstring& Face() const { return face_; }
  int32_t Ascent(int32_t pixelSize) override;
  GlyphMask Render(char32_t character, int32_t pixelSize) override;

 private:
  void Select(int32_t pixelSize);

  HDC dc_;
  std::wstring face_;
  std::map<int32_t, HFONT> fonts_;
  HGDIOBJ original_ = nullptr;
};
