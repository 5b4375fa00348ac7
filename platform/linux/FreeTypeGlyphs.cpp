#include "platform/linux/FreeTypeGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "platform/Rtl.h"

namespace {

// The first Hangul syllable: a face that has it is taken to cover Hangul.
constexpr FcChar32 kHangulProbe = 0xAC00;

struct FontLocation {
  std::string path;
  int faceIndex = 0;
};

// A private fontconfig configuration per lookup keeps the process-wide one untouched
// and honours FONTCONFIG_FILE as it stands at the time of the call.
FontLocation FindHangulFont() {
  const auto fail = [] { return Exception("No font with Hangul found: install fonts-nanum"); };

  std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                               &FcConfigDestroy);
  if (!config) throw fail();

  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=ko")), &FcPatternDestroy);
  std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> hangul(FcCharSetCreate(),
                                                                 &FcCharSetDestroy);
  if (!pattern || !hangul) throw fail();
  // Coverage outranks family in matching, so a Hangul face wins over the plain sans default.
  FcCharSetAddChar(hangul.get(), kHangulProbe);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, hangul.get());
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
      FcFontMatch(config.get(), pattern.get(), &result), &FcPatternDestroy);
  if (!match) throw fail();

  // The match is only the nearest face; it may still lack Hangul.
  FcCharSet* coverage = nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &coverage) != FcResultMatch ||
      !FcCharSetHasChar(coverage, kHangulProbe) ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
    throw fail();

  FontLocation location{reinterpret_cast<const char*>(file), 0};
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &location.faceIndex);
  return location;
}

}  // namespace

void FreeTypeGlyphs::LibraryDeleter::operator()(FT_LibraryRec_* library) const {
  FT_Done_FreeType(library);
}

void FreeTypeGlyphs::FaceDeleter::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

FreeTypeGlyphs::FreeTypeGlyphs() {
  const FontLocation location = FindHangulFont();
  Open(location.path, location.faceIndex);
}

FreeTypeGlyphs::FreeTypeGlyphs(const std::string& fontPath, int faceIndex) {
  Open(fontPath, faceIndex);
}

FreeTypeGlyphs::~FreeTypeGlyphs() = default;

void FreeTypeGlyphs::Open(const std::string& fontPath, int faceIndex) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw Exception("Cannot start FreeType");
  library_.reset(library);

  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), faceIndex, &face) != 0)
    throw Exception("Cannot load font " + fontPath);
  face_.reset(face);
  fontPath_ = fontPath;
}

std::string FreeTypeGlyphs::FamilyName() const {
  return face_->family_name ? face_->family_name : "";
}

void FreeTypeGlyphs::SetPixelSize(int32_t pixelSize) {
  // Refused before the cache check: a fresh face holds size 0 too.
  if (pixelSize <= 0) throw Exception("Cannot set font size " + std::to_string(pixelSize));
  if (pixelSize == pixelSize_) return;
  if (FT_Set_Pixel_Sizes(face_.get(), 0, FT_UInt(pixelSize)) != 0)
    throw Exception("Cannot set font size " + std::to_string(pixelSize));
  pixelSize_ = pixelSize;
}

int32_t FreeTypeGlyphs::Ascent(int32_t pixelSize) {
  SetPixelSize(pixelSize);
  // 26.6 fixed point; FreeType already rounds it up to a whole pixel for hinted faces.
  return int32_t((face_->size->metrics.ascender + 63) >> 6);
}

GlyphMask FreeTypeGlyphs::Render(char32_t character, int32_t pixelSize) {
  SetPixelSize(pixelSize);
  // Index 0, the missing glyph, for characters the face lacks.
  const FT_UInt index = FT_Get_Char_Index(face_.get(), FT_ULong(character));
  if (FT_Load_Glyph(face_.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    throw Exception("Cannot render glyph " + std::to_string(uint32_t(character)));

  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0)
    throw Exception("Font gave no one-bit glyph for " + std::to_string(uint32_t(character)));

  GlyphMask mask;
  mask.Left = slot->bitmap_left;
  mask.Top = slot->bitmap_top;
  mask.Width = int32_t(bitmap.width);
  mask.Height = int32_t(bitmap.rows);
  mask.Advance = int32_t((slot->advance.x + 32) >> 6);
  mask.Bits.resize(size_t(mask.Width) * size_t(mask.Height));
  for (int32_t y = 0; y < mask.Height; ++y) {
    // A negative pitch means the rows are stored bottom-up.
    const int32_t storedRow = bitmap.pitch >= 0 ? y : mask.Height - 1 - y;
    const uint8_t* row = bitmap.buffer + ptrdiff_t(storedRow) * std::abs(bitmap.pitch);
    for (int32_t x = 0; x < mask.Width; ++x)
      mask.Bits[size_t(y) * size_t(mask.Width) + size_t(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return mask;
}
