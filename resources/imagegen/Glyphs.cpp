/*
 * Renders a font's characters into one-bit masks at several sizes and writes them out as C++
 * tables. GlyphCharacters gathers the characters; WriteGlyphSource opens the font once, renders
 * size after size through the one Face, then lays out a glyph table, a size table and a shared run
 * of mask bytes. Numbers tie the three together: a size holds the index of its first glyph, a
 * glyph the offset of its mask, so they must be built in step.
 */
#include "resources/imagegen/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

#include "platform/TextEncoding.h"
#include "resources/imagegen/Library.h"

namespace art {
namespace {

struct Rendered {
  char32_t character = 0;
  int left = 0, top = 0, width = 0, height = 0;
  int32_t advance64 = 0;
  std::vector<uint8_t> packed;  // rows of (width + 7) / 8 bytes, highest bit first
};

// Glyphs keep the order of the characters asked for. The missing glyph stands apart, since it
// belongs to no character.
struct RenderedSize {
  int pixelSize = 0;
  int ascent = 0;
  std::vector<Rendered> glyphs;
  Rendered missing;
};

class Face {
 public:
  explicit Face(const std::string& path) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) throw std::runtime_error("cannot load font " + path);
  }
  // The face goes first: FT_Done_FreeType also frees the faces still open in the library, so the
  // other order would free this one twice.
  ~Face() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  std::string Family() const { return face_->family_name ? face_->family_name : ""; }

  // The face's own copyright notice (name 0, in its Windows English entry, which
  // is UTF-16BE), in UTF-8.
  std::string Notice() const {
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face_); ++i) {
      FT_SfntName name;
      if (FT_Get_Sfnt_Name(face_, i, &name) != 0 || name.name_id != 0 || name.platform_id != 3 ||
          name.encoding_id != 1 || name.language_id != 0x409)
        continue;
      // The string has no terminating zero, so its length goes with it. The first matching entry
      // decides, and text that cannot be converted gives an empty notice.
      const std::string_view bytes(reinterpret_cast<const char*>(name.string), name.string_len);
      return Utf8FromUtf16(bytes, ByteOrder::BigEndian).value_or("");
    }
    return "";
  }

  RenderedSize RenderSize(int pixelSize, const std::u32string& characters) {
    // The size is state of the face that RenderIndex relies on, so it is set before any glyph is
    // loaded. A width of 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize)) != 0)
      throw std::runtime_error("cannot set font size " + std::to_string(pixelSize));
    RenderedSize size;
    size.pixelSize = pixelSize;
    // 26.6 fixed point, already whole pixels for a hinted face; rounded up to be sure.
    size.ascent = int((face_->size->metrics.ascender + 63) >> 6);
    size.missing = RenderIndex(0, 0);
    for (const char32_t c : characters) {
      // A character the face lacks is left out: it draws the missing glyph.
      const FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
      if (index != 0) size.glyphs.push_back(RenderIndex(index, c));
    }
    return size;
  }

 private:
  // The shape hinted for one-bit output, as crisp as the face allows, but the
  // advance as designed: hinted advances are whole pixels, and rounding each
  // one loses up to half a pixel per character along a line.
  Rendered RenderIndex(FT_UInt index, char32_t c) {
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      throw std::runtime_error("cannot render glyph " + std::to_string(uint32_t(c)));
    // The slot belongs to the face and the next load overwrites it, so what is needed is copied
    // out below.
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      throw std::runtime_error("no one-bit glyph for " + std::to_string(uint32_t(c)));
    Rendered glyph;
    glyph.character = c;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    // 16.16 to 26.6, to the nearest 64th.
    glyph.advance64 = int32_t((slot->linearHoriAdvance + 512) >> 10);
    // Nine pixels take two bytes. FreeType's rows may be padded further, so rows are stepped by
    // the pitch but copied by this length.
    const size_t rowBytes = (size_t(glyph.width) + 7) / 8;
    for (int y = 0; y < glyph.height; ++y) {
      // A negative pitch means the rows are stored bottom-up.
      const int stored = bitmap.pitch >= 0 ? y : glyph.height - 1 - y;
      const uint8_t* row = bitmap.buffer + ptrdiff_t(stored) * std::abs(bitmap.pitch);
      glyph.packed.insert(glyph.packed.end(), row, row + rowBytes);
      // Bits beyond the width are no ink.
      if (glyph.width % 8) glyph.packed.back() &= uint8_t(0xFF << (8 - glyph.width % 8));
    }
    // A glyph without ink needs no mask: FreeType gives some a one-pixel blank.
    if (std::all_of(glyph.packed.begin(), glyph.packed.end(), [](uint8_t b) { return b == 0; })) {
      // The advance stays, so a space still moves the pen. A bitmap without rows also ends up
      // here, because all_of holds for an empty range.
      glyph.left = glyph.top = glyph.width = glyph.height = 0;
      glyph.packed.clear();
    }
    return glyph;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The longest text fits the buffer: 99 characters, with eight hex digits, five signed numbers of
// eleven and an offset of twenty.
std::string GlyphInitializer(const Rendered& glyph, size_t offset) {
  char text[128];
  std::snprintf(text, sizeof text, "{0x%04X, %d, %d, %d, %d, %d, %zu}", unsigned(glyph.character), glyph.left,
                glyph.top, glyph.width, glyph.height, int(glyph.advance64), offset);
  return text;
}

}  // namespace

std::u32string GlyphCharacters(const std::vector<std::string>& textFiles) {
  // The set drops duplicates and sorts, so the result is in ascending order of code point.
  std::set<char32_t> characters;
  for (char32_t c = 0x20; c < 0x7F; ++c) characters.insert(c);
  for (const std::string& path : textFiles) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < text.size();) {
      const char32_t c = NextCodePoint(text, i);
      // ASCII is in already, control characters such as line breaks stay out, and so does U+FFFD,
      // the replacement character.
      if (c >= 0x80 && c != 0xFFFD) characters.insert(c);
    }
  }
  return std::u32string(characters.begin(), characters.end());
}

void WriteGlyphSource(const std::string& fontPath, const std::u32string& characters, const std::vector<int>& pointSizes,
                      const char* cppPath) {
  Face face(fontPath);
  std::vector<RenderedSize> sizes;
  // 10 points are 996 / 72, cut to 13 pixels, and 11 points are 1092 / 72, cut to 15.
  for (const int points : pointSizes) {
    // As the canvas converts: 96 dpi, rounded as MulDiv rounds.
    sizes.push_back(face.RenderSize((points * 96 + 36) / 72, characters));
  }

  std::vector<uint8_t> bits;
  std::string glyphTable, sizeTable;
  size_t first = 0;
  for (const RenderedSize& size : sizes) {
    const auto place = [&](const Rendered& glyph) {
      // The offset is taken before the mask is appended, so it points at the mask's first byte. A
      // glyph without ink adds no bytes and shares its offset with the next one.
      const std::string text = GlyphInitializer(glyph, bits.size());
      bits.insert(bits.end(), glyph.packed.begin(), glyph.packed.end());
      return text;
    };
    for (const Rendered& glyph : size.glyphs) glyphTable += "    " + place(glyph) + ",\n";
    // The missing glyph sits inside the size's entry, and its mask follows those of the size's
    // glyphs. It is not in the glyph table, so first does not count it: after 95 glyphs the next
    // size starts at 95.
    sizeTable += "    {" + std::to_string(size.pixelSize) + ", " + std::to_string(size.ascent) + ", " +
                 std::to_string(first) + ", " + std::to_string(size.glyphs.size()) + ", " + place(size.missing) +
                 "},\n";
    first += size.glyphs.size();
  }

  FILE* out = std::fopen(cppPath, "wb");
  if (!out) throw std::runtime_error(std::string("cannot write ") + cppPath);
  std::fprintf(out,
               "// Generated by korvane-imagegen: the canvas's glyphs, rendered with FreeType from %s.\n"
               "// The face's notice: %s\n"
               "// Its licence: see the README.\n"
               "#include \"resources/GlyphData.h\"\n\n"
               "namespace glyphdata {\n"
               "namespace {\n"
               "const Glyph kGlyphs[] = {\n%s};\n"
               "const Size kSizes[] = {\n%s};\n"
               "const char kBits[] =\n",
               face.Family().c_str(), face.Notice().c_str(), glyphTable.c_str(), sizeTable.c_str());
  WriteStringLiteral(out, bits);
  // The literal behind kBits ends in a zero that is no mask data, hence the sizeof less one.
  std::fprintf(
      out,
      ";\n}  // namespace\n\n"
      "const char* FaceName() { return \"%s\"; }\n"
      "std::span<const Size> Sizes() { return kSizes; }\n"
      "std::span<const Glyph> Glyphs() { return kGlyphs; }\n"
      "std::span<const uint8_t> Bits() { return {reinterpret_cast<const uint8_t*>(kBits), sizeof kBits - 1}; }\n\n"
      "}  // namespace glyphdata\n",
      face.Family().c_str());
  if (std::fclose(out) != 0) throw std::runtime_error(std::string("cannot write ") + cppPath);
}

}  // namespace art
