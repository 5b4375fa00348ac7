// The canvas's glyphs: one face rendered once, at build time, for every build.
#pragma once

#include <string>
#include <vector>

namespace art {

// Printable ASCII and every other character that the files hold.
std::u32string GlyphCharacters(const std::vector<std::string>& textFiles);

// Renders the characters at each size (points at 96 dpi) from the font file as
// one-bit masks with advances in 64ths of a pixel, and writes a C++ source
// with them as the data behind BuiltInGlyphs.
void WriteGlyphSource(const std::string& fontPath, const std::u32string& characters, const std::vector<int>& pointSizes,
                      const char* cppPath);

}  // namespace art
