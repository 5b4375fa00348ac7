/*
 * Draws the program's icon with Cairo at five sizes and packs the results into one icon file, or
 * pastes them side by side on a sheet. Render gives its caller a fresh surface to destroy.
 * WriteIconFile encodes the surfaces first, because the directory at the head of the file needs
 * the length of every image, then writes header, directory and images in one go. Numbers are
 * stored low byte first, and the images must follow in the directory's order.
 */
#include "resources/imagegen/Icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

// 256 must stay the largest: WriteIconSheet lines the icons up in a row 256 pixels high.
constexpr int kSizes[] = {16, 24, 32, 48, 256};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// Where the stars stand on the tile (fractions of its side), their radius in
// pixels at 256, and their colour: the star fields' white, cyan and yellow.
struct Star {
  double x, y, radius;
  Rgb colour;
};
constexpr Rgb kWhite{255, 255, 255}, kCyan{0, 255, 255}, kYellow{255, 255, 0};
// Largest first, because DrawIcon takes its stars from the front when it draws only some.
const Star kStars[] = {
    {0.17, 0.20, 5.0, kWhite}, {0.80, 0.15, 4.0, kCyan}, {0.88, 0.72, 3.5, kWhite},  {0.12, 0.78, 3.5, kYellow},
    {0.36, 0.10, 2.5, kWhite}, {0.64, 0.88, 2.5, kCyan}, {0.92, 0.42, 2.5, kYellow}, {0.08, 0.48, 2.5, kWhite},
};

// A four-pointed glint, as the banner's sparkle.
void Glint(cairo_t* cr, double x, double y, double radius, Rgb colour) {
  // Both control points of a curve are the same point near the centre, which pulls the sides
  // inward. With a radius of 5 the tips reach 13 out and the sides bend towards points 1.75 off
  // both axes.
  const double arm = radius * 2.6, waist = radius * 0.35;
  cairo_move_to(cr, x, y - arm);
  cairo_curve_to(cr, x + waist, y - waist, x + waist, y - waist, x + arm, y);
  cairo_curve_to(cr, x + waist, y + waist, x + waist, y + waist, x, y + arm);
  cairo_curve_to(cr, x - waist, y + waist, x - waist, y + waist, x - arm, y);
  cairo_curve_to(cr, x - waist, y - waist, x - waist, y - waist, x, y - arm);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill(cr);
}

cairo_surface_t* Render(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  DrawIcon(cr, size);
  // A Cairo context keeps its first error and ignores later drawing, so one check at the end
  // covers it all.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("icon: ") + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

void Put16(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// An icon image as the system's resources keep it: a bitmap header of twice
// the height, the colour rows bottom-up with straight alpha, then the mask.
std::vector<uint8_t> BitmapImage(cairo_surface_t* surface) {
  const int size = cairo_image_surface_get_width(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Mask rows are padded to whole 32-bit words: 4 bytes for 16 to 32 pixels, 8 for 48.
  const int maskStride = ((size + 31) / 32) * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, uint32_t(size));
  Put32(out, uint32_t(size * 2));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out, uint32_t(size * size * 4 + maskStride * size));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  // Starts as zeros, which mean opaque. The pixel at x = 10 is bit 0x20 of its row's second byte.
  std::vector<uint8_t> mask(size_t(maskStride) * size, 0);
  for (int y = size - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < size; ++x) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      // Undoes the premultiplied alpha, rounding to nearest: 64 at alpha 128 gives 16384 / 128 =
      // 128. Alpha 0 has no colour left to recover and gives 0.
      auto straight = [a](unsigned c) { return uint8_t(a ? (c * 255 + a / 2) / a : 0); };
      out.push_back(straight(p & 255));
      out.push_back(straight((p >> 8) & 255));
      out.push_back(straight((p >> 16) & 255));
      out.push_back(uint8_t(a));
      // The mask marks what shows the ground, for systems without alpha.
      if (a < 128) mask[size_t(size - 1 - y) * maskStride + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void DrawIcon(cairo_t* cr, int size) {
  const double s = size;
  // At the smallest sizes only the largest stars, or they turn to noise.
  const double starScale = s / 256.0;
  // Two stars up to 24 pixels, four at 32 and 48, all eight at 256.
  const size_t starCount = size <= 24 ? 2 : size <= 48 ? 4 : std::size(kStars);

  // The tile: night sky, dark blue to violet, a lighter rim to stand out on
  // dark task bars.
  const double inset = std::max(0.5, s * 0.03), corner = s * 0.2;
  RoundedRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, corner);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, s);
  const Rgb top = RampColour(Ramp::Blue, 1), bottom = RampColour(Ramp::Violet, 0);
  cairo_pattern_add_color_stop_rgb(sky, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
  cairo_set_source(cr, sky);
  // Keeps the path, which the rim's stroke below uses again.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sky);
  SetColour(cr, RampColour(Ramp::Blue, 5));
  cairo_set_line_width(cr, std::max(1.0, s / 64));
  cairo_stroke(cr);

  cairo_save(cr);
  // The stroke used up the path, so it is laid again as a clip: the stars end at the tile's edge.
  // The restore after the loop lifts the clip.
  RoundedRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, corner);
  cairo_clip(cr);
  for (size_t i = 0; i < starCount; ++i) {
    const Star& star = kStars[i];
    // Without the floor a radius of 5 would shrink to 0.31 at 16 pixels.
    const double radius = std::max(0.6, star.radius * starScale);
    if (size >= 48) {
      Glint(cr, star.x * s, star.y * s, radius, star.colour);
    } else {
      cairo_arc(cr, star.x * s, star.y * s, radius, 0, 2 * M_PI);
      SetColour(cr, star.colour);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);

  // The globe in its ring, drawn at the emblem's own scale (radius 46) and
  // brought to the tile's.
  constexpr double kRadius = 46, kReach = kRadius + 9;
  cairo_save(cr);
  cairo_translate(cr, s * 0.5, s * 0.5);
  // Brings a reach of 55 units to 40% of the side: about 1.86 at 256, so the ball's radius of 46
  // becomes some 86 pixels.
  const double scale = s * 0.4 / kReach;
  cairo_scale(cr, scale, scale);
  DrawGlobeBall(cr, 0, 0, kRadius);
  cairo_restore(cr);
}

void WriteIconFile(const char* icoPath) {
  std::vector<std::vector<uint8_t>> images;
  for (const int size : kSizes) {
    cairo_surface_t* surface = Render(size);
    std::vector<uint8_t> image;
    // The large size as PNG keeps the file small; the system reads both.
    if (size >= 256) {
      if (cairo_surface_write_to_png_stream(surface, Append, &image) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("icon: cannot encode PNG");
    } else {
      image = BitmapImage(surface);
    }
    cairo_surface_destroy(surface);
    images.push_back(std::move(image));
  }
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, unsigned(std::size(kSizes)));
  // Counts from the start of the file: 6 bytes of header and 16 for each of five entries put the
  // first image at 86.
  uint32_t offset = uint32_t(6 + 16 * std::size(kSizes));
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    const int size = kSizes[i];
    // One byte cannot hold 256; the format writes 0 for it.
    out.push_back(uint8_t(size >= 256 ? 0 : size));
    out.push_back(uint8_t(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, uint32_t(images[i].size()));
    Put32(out, offset);
    offset += uint32_t(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());

  FILE* file = std::fopen(icoPath, "wb");
  if (!file) throw std::runtime_error(std::string("cannot write ") + icoPath);
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The file is closed even after a short write, and closing can itself fail when it flushes the
  // buffer.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error(std::string("cannot write ") + icoPath);
}

void WriteIconSheet(const char* pngPath) {
  constexpr int kGap = 16;
  int width = kGap;
  for (const int size : kSizes) width += size + kGap;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, 256 + 2 * kGap);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
  cairo_paint(cr);
  int x = kGap;
  for (const int size : kSizes) {
    cairo_surface_t* icon = Render(size);
    // Bottoms line up: the 16-pixel icon starts at y = 256 and ends at 272, as the largest does.
    cairo_set_source_surface(cr, icon, x, kGap + 256 - size);
    cairo_paint(cr);
    cairo_surface_destroy(icon);
    x += size + kGap;
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(sheet, pngPath);
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("cannot write ") + pngPath);
}

}  // namespace art
