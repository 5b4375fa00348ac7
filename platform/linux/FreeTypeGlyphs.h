// Canvas text on Linux: one-bit glyphs from a Hangul-capable face through FreeType.
#pragma once

#include <memory>
#include <string>

#include "platform/GlyphSource.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

class FreeTypeGlyphs : public GlyphSource {
 public:
  // Asks fontconfig for a sans face that covers Hangul.
  FreeTypeGlyphs();
  // Uses the face in this file as it is, whatever it covers.
  explicit FreeTypeGlyphs(const std::string& fontPath, int faceIndex = 0);
  ~FreeTypeGlyphs() override;

  FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
  FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;

  int32_t Ascent(int32_t pixelSize) override;
  GlyphMask Render(char32_t character, int32_t pixelSize) override;

  // The face's family and file, to say which font is in use.
  std::string FamilyName() const;
  const std::string& FontPath() const { return fontPath_; }

 private:
  struct LibraryDeleter {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const;
  };

  void Open(const std::string& fontPath, int faceIndex);
  void SetPixelSize(int32_t pixelSize);

  std::string fontPath_;
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;  // declared after library_: freed before it
  int32_t pixelSize_ = 0;                           // the size the face is set to, 0 for none yet
};
