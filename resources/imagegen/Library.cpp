/*
 * Renders the scene's pictures into a library of palette-indexed images and writes the files made
 * from it. BuildLibrary sends each picture through Render and MapSurface with one shared
 * PaletteMapper; WritePicture and WriteContactSheet turn the indices back into colours for
 * viewing, and the remaining writers produce C++ text. A picture's place in the list is its index
 * in the library, so WriteImageHeader must be given the same list in the same order for its
 * constants to fit.
 */
#include "resources/imagegen/Library.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace art {

// Expects an ARGB32 surface. The result holds one palette index per pixel, top row first and
// without the padding that the surface's stride may add.
std::vector<uint8_t> MapSurface(cairo_surface_t* surface, PaletteMapper& mapper) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      // Cairo stores premultiplied colour; the palette match wants it straight.
      auto straight = [a](unsigned c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
      // At alpha 200 a stored 100 becomes 25600 / 200 = 128. Fully transparent pixels go to the
      // mapper as black with alpha 0.
      const Rgb c{straight((p >> 16) & 255), straight((p >> 8) & 255), straight(p & 255)};
      pixels[size_t(y) * w + x] = mapper.Map(c, static_cast<uint8_t>(a));
    }
  }
  return pixels;
}

TDGCImage Render(const Picture& picture, PaletteMapper& mapper) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_t* cr = cairo_create(surface);
  picture.draw(cr);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(picture.name + ": " + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  TDGCImage image{picture.width, picture.height, picture.name, MapSurface(surface, mapper)};
  cairo_surface_destroy(surface);
  return image;
}

TDGCImageLib BuildLibrary() {
  PaletteMapper mapper;
  TDGCImageLib library;
  library.Palette = ScenePalette();
  for (const Picture& picture : ScenePictures()) library.Images.push_back(Render(picture, mapper));
  return library;
}

namespace {

// The image in its palette's colours, transparency as a checkerboard.
cairo_surface_t* Preview(const TDGCImage& image, const TPaletteEntries& pal) {
  cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.Width, image.Height);
  // The rows are written past Cairo: pending drawing is flushed first, and mark_dirty below tells
  // Cairo that the pixels have changed.
  cairo_surface_flush(pic);
  unsigned char* data = cairo_image_surface_get_data(pic);
  const int stride = cairo_image_surface_get_stride(pic);
  for (int py = 0; py < image.Height; ++py) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(py) * stride);
    for (int px = 0; px < image.Width; ++px) {
      const uint8_t index = image.Pixels[size_t(py) * image.Width + px];
      // Index 0 stands for transparent, so its palette colour is not shown. The squares are 8
      // pixels wide: (0, 0) is dark, (8, 0) light, (8, 8) dark again.
      if (index == 0) {
        const bool dark = ((px / 8) + (py / 8)) % 2 == 0;
        row[px] = dark ? 0x303036 : 0x46464e;
      } else {
        row[px] = (uint32_t(pal[index].peRed) << 16) | (uint32_t(pal[index].peGreen) << 8) | pal[index].peBlue;
      }
    }
  }
  cairo_surface_mark_dirty(pic);
  return pic;
}

void WritePng(cairo_surface_t* surface, const char* pngPath) {
  if (cairo_surface_write_to_png(surface, pngPath) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot write ") + pngPath);
}

}  // namespace

void WritePicture(const TDGCImageLib& library, int index, int zoom, const char* pngPath) {
  // A negative index turns into a huge size_t, so at() throws for it as for one past the end.
  const TDGCImage& image = library.Images.at(size_t(index));
  cairo_surface_t* pic = Preview(image, library.Palette);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.Width * zoom, image.Height * zoom);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, zoom, zoom);
  cairo_set_source_surface(cr, pic, 0, 0);
  // The filter belongs to the source pattern, so it is set after the source. Without it the
  // enlarged pixels would blur into each other; with it each becomes a plain square of zoom x
  // zoom.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  WritePng(out, pngPath);
  cairo_surface_destroy(out);
  cairo_surface_destroy(pic);
}

void WriteContactSheet(const TDGCImageLib& library, const char* pngPath) {
  constexpr int kSheetWidth = 1720, kGap = 16, kLabel = 22;
  // Flow the images into rows to find the sheet's height.
  struct Place {
    int x, y;
  };
  // Top left corners of the images, in library order, kept for the drawing pass below: the sheet
  // needs its height before anything can be drawn.
  std::vector<Place> places;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const TDGCImage& image : library.Images) {
    // Two images 800 wide fit, as the second ends at 1632 plus the gap; a third would start at
    // 1648 and opens a new row.
    if (x + image.Width + kGap > kSheetWidth) {
      x = kGap;
      y += rowHeight + kLabel + kGap;
      rowHeight = 0;
    }
    places.push_back({x, y + kLabel});
    x += image.Width + kGap;
    rowHeight = std::max(rowHeight, image.Height);
  }
  const int sheetHeight = y + rowHeight + kLabel + kGap;

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, sheetHeight);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 14);

  for (size_t i = 0; i < library.Images.size(); ++i) {
    const TDGCImage& image = library.Images[i];
    const Place at = places[i];
    cairo_surface_t* pic = Preview(image, library.Palette);
    cairo_set_source_surface(cr, pic, at.x, at.y);
    cairo_paint(cr);
    cairo_surface_destroy(pic);

    const std::string label =
        std::to_string(i) + "  " + std::to_string(image.Width) + " x " + std::to_string(image.Height);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.85);
    cairo_move_to(cr, at.x, at.y - 6);
    cairo_show_text(cr, label.c_str());
  }
  cairo_destroy(cr);
  WritePng(sheet, pngPath);
  cairo_surface_destroy(sheet);
}

// Writes a run of adjacent literals, which the compiler joins, without a closing semicolon. The
// joined literal gains a terminating zero that the callers' sources subtract from sizeof.
void WriteStringLiteral(FILE* out, std::span<const uint8_t> bytes) {
  // One long string literal keeps compiling fast; octal escapes are always
  // three digits, so no escape can swallow the character after it.
  if (bytes.empty()) std::fputs("\"\"\n", out);
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    // Quote and backslash would break the literal, and two question marks could begin a trigraph.
    // Bytes outside printable ASCII are escaped too: a line feed becomes \012.
    if (b >= 32 && b < 127 && b != '"' && b != '\\' && b != '?') {
      line += static_cast<char>(b);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      line += escape;
    }
    // Tested after whole bytes, so an escape is not split and a line holds at most 123 characters
    // between its quotes. The last byte flushes what is left.
    if (line.size() >= 120 || i + 1 == bytes.size()) {
      std::fprintf(out, "\"%s\"\n", line.c_str());
      line.clear();
    }
  }
}

void WriteEmbeddedSource(std::span<const uint8_t> bytes, const char* cppPath) {
  FILE* out = std::fopen(cppPath, "wb");
  if (!out) throw std::runtime_error(std::string("cannot write ") + cppPath);
  std::fputs(
      "// Generated by korvane-imagegen: the scene's image library.\n"
      "#include \"resources/SceneImages.h\"\n\n"
      "namespace {\n"
      "alignas(8) const char kLibrary[] =\n",
      out);
  WriteStringLiteral(out, bytes);
  std::fputs(
      ";\n}  // namespace\n\n"
      "std::span<const uint8_t> SceneImageLibrary() {\n"
      "  return {reinterpret_cast<const uint8_t*>(kLibrary), sizeof kLibrary - 1};\n"
      "}\n",
      out);
  if (std::fclose(out) != 0) throw std::runtime_error(std::string("cannot write ") + cppPath);
}

namespace {

// A role of one picture is its index; a longer run of consecutive pictures
// is a Run. Each line ends in the stored names it covers.
std::string RoleDefinitions(const std::vector<Picture>& pictures) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::string> named;
  for (size_t first = 0; first < pictures.size();) {
    const std::string& role = pictures[first].role;
    // A role met again after another would be defined twice under one name, so such a list is
    // refused.
    if (std::find(named.begin(), named.end(), role) != named.end())
      throw std::runtime_error("the pictures of " + role + " are not consecutive");
    named.push_back(role);
    // Ends one past the last picture of the role. Three pictures of one role and then one of
    // another give a Run of {0, 3} and the plain index 3.
    size_t end = first + 1;
    while (end < pictures.size() && pictures[end].role == role) ++end;
    if (end - first == 1)
      lines.push_back({"constexpr int32_t " + role + " = " + std::to_string(first) + ";", pictures[first].name});
    else
      lines.push_back(
          {"constexpr Run " + role + "{" + std::to_string(first) + ", " + std::to_string(end - first) + "};",
           pictures[first].name + " .. " + pictures[end - 1].name});
    first = end;
  }
  size_t width = 0;
  for (const auto& line : lines) width = std::max(width, line.first.size());
  std::string text;
  for (const auto& [definition, names] : lines)
    text += definition + std::string(width - definition.size() + 2, ' ') + "// " + names + "\n";
  return text;
}

}  // namespace

void WriteImageHeader(const std::vector<Picture>& pictures, const char* hPath) {
  const std::string text =
      "// Generated by korvane-imagegen from its picture list: the scene's image\n"
      "// library, and the indices of its pictures named after their roles.\n"
      "#pragma once\n\n"
      "#include <cstdint>\n"
      "#include <span>\n\n"
      "std::span<const uint8_t> SceneImageLibrary();\n\n"
      "namespace SceneImage {\n\n"
      "// Consecutive pictures of one role, First to End() - 1.\n"
      "struct Run {\n"
      "  int32_t First;\n"
      "  int32_t Count;\n"
      "  constexpr int32_t End() const { return First + Count; }\n"
      "};\n\n" +
      RoleDefinitions(pictures) + "\n}  // namespace SceneImage\n";
  std::ifstream old(hPath, std::ios::binary);
  // An unchanged header is left alone and keeps its modification time, so a build that goes by
  // times need not recompile what includes it. A file that cannot be opened for reading counts as
  // changed.
  if (old && std::string(std::istreambuf_iterator<char>(old), {}) == text) return;
  old.close();
  std::ofstream out(hPath, std::ios::binary);
  out << text;
  // A failed open or write leaves the stream in error, and the flush brings out buffered failures
  // before the test.
  if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + hPath);
}

}  // namespace art
