#include "platform/headless/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/Rtl.h"

namespace headless {

void WriteIndexedPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                     const TPaletteEntries& palette) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw Exception("Cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw Exception("Cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (size_t i = 0; i < 256; ++i) colours[i] = png_color{palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
  png_set_PLTE(png, info, colours, 256);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t(y) * size_t(width)));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) throw Exception("Cannot write " + path);
}

}  // namespace headless
