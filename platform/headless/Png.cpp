/*
 * Writes the image through libpng into a stdio file and turns failures of either into one
 * Exception. An error inside libpng runs KeepReason, which stores the text and jumps back to the
 * setjmp in WriteIndexedPng, where the structures are freed and the exception is thrown.
 */
#include "platform/headless/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Rtl.h"

namespace {

// libpng's default write would lose the system's reason for a failed write.
void WriteBytes(png_structp png, png_bytep data, size_t length) {
  // A short write counts as a failure. png_error does not return, so nothing more is written after
  // it.
  if (std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png))) != length) {
    png_error(png, std::strerror(errno));
  }
}

// The file is flushed once, at the end.
void FlushNothing(png_structp) {}

// Keeps the reason instead of printing it, and gives up the image.
void KeepReason(png_structp png, png_const_charp reason) {
  static_cast<std::string*>(png_get_error_ptr(png))->assign(reason);
  // libpng does not allow an error handler to return.
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

namespace headless {

void WriteIndexedPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                     const TPaletteEntries& palette) {
  const auto failed = [&](const std::string& reason) { return Exception("cannot write " + path + ": " + reason); };
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw failed(std::strerror(errno));
  // Stands when a structure cannot be created and KeepReason has given no other text.
  std::string reason = "out of memory";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, &KeepReason, &IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Must come before the calls below, whose errors land here. png and info are not changed after
  // it, so they still hold their values after the jump.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw failed(reason);
  }
  png_set_write_fn(png, file.get(), &WriteBytes, &FlushNothing);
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
  // Bytes still buffered may fail only now, so both flush and close are checked.
  if (std::fflush(file.get()) != 0) throw failed(std::strerror(errno));
  // Released first, so that the unique_ptr does not close the file a second time.
  if (std::fclose(file.release()) != 0) throw failed(std::strerror(errno));
}

}  // namespace headless
