// korvane-imagegen: draws the scene's pictures and writes them as the image
// library, as a C++ source embedding it, and as a contact sheet; names their
// indices in a C++ header; draws the program's icon as an icon file and as a
// sheet of its sizes; renders the canvas's glyphs from a font file into a C++
// source.
//   korvane-imagegen [--library out.il10] [--source out.cpp] [--header out.h] [--contact-sheet out.png]
//                    [--picture N ZOOM out.png] [--icon out.ico] [--icon-sheet out.png]
//                    [--glyph-source out.cpp --font FILE.ttf [--texts FILE]...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "resources/imagegen/Glyphs.h"
#include "resources/imagegen/Icon.h"
#include "resources/imagegen/Library.h"

namespace {
// The canvas text's sizes: the panel's headline, its lines and its footer.
const std::vector<int> kPointSizes = {24, 12, 10};
}  // namespace

int main(int argc, char** argv) {
  const char* libraryPath = nullptr;
  const char* sourcePath = nullptr;
  const char* headerPath = nullptr;
  const char* sheetPath = nullptr;
  const char* picturePath = nullptr;
  const char* iconPath = nullptr;
  const char* iconSheetPath = nullptr;
  const char* glyphSourcePath = nullptr;
  std::string fontPath;
  std::vector<std::string> textFiles;
  int pictureIndex = 0, pictureZoom = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (hasValue && std::strcmp(argv[i], "--library") == 0)
      libraryPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--source") == 0)
      sourcePath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--header") == 0)
      headerPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--contact-sheet") == 0)
      sheetPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--icon") == 0)
      iconPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--icon-sheet") == 0)
      iconSheetPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--glyph-source") == 0)
      glyphSourcePath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--font") == 0)
      fontPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--texts") == 0)
      textFiles.push_back(argv[++i]);
    else if (i + 3 < argc && std::strcmp(argv[i], "--picture") == 0) {
      pictureIndex = std::atoi(argv[++i]);
      pictureZoom = std::max(1, std::atoi(argv[++i]));
      picturePath = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--library out.il10] [--source out.cpp] [--header out.h] [--contact-sheet out.png]"
                   " [--picture N ZOOM out.png] [--icon out.ico] [--icon-sheet out.png]\n"
                   "          [--glyph-source out.cpp --font FILE.ttf [--texts FILE]...]\n",
                   argv[0]);
      return 2;
    }
  }
  if (glyphSourcePath && fontPath.empty()) {
    std::fprintf(stderr, "korvane-imagegen: --glyph-source needs --font\n");
    return 2;
  }
  try {
    if (iconPath) art::WriteIconFile(iconPath);
    if (iconSheetPath) art::WriteIconSheet(iconSheetPath);
    if (headerPath) art::WriteImageHeader(art::ScenePictures(), headerPath);
    // The library takes the longest to draw; the icon, the header or the glyphs alone do not need it.
    if (libraryPath || sourcePath || sheetPath || picturePath ||
        !(iconPath || iconSheetPath || headerPath || glyphSourcePath)) {
      const TDGCImageLib library = art::BuildLibrary();
      const std::vector<uint8_t> bytes = library.SaveToBytes();
      if (libraryPath) {
        std::ofstream out(libraryPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + libraryPath);
      }
      if (sourcePath) art::WriteEmbeddedSource(bytes, sourcePath);
      if (sheetPath) art::WriteContactSheet(library, sheetPath);
      if (picturePath) art::WritePicture(library, pictureIndex, pictureZoom, picturePath);
    }
    if (glyphSourcePath) art::WriteGlyphSource(fontPath, art::GlyphCharacters(textFiles), kPointSizes, glyphSourcePath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane-imagegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
