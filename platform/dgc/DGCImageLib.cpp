/*
 * Converts between the stored "IL10" bytes and a palette with its images. Loading walks the input
 * once through a bounds-checked Reader, builds everything in locals and hands it to the members
 * only when the whole input has proved valid. Saving writes the same layout in the same order:
 * magic, image count, a reserved field, 256 palette entries, then for each image its size, a fixed
 * name field and padded rows. A change to the layout has to be made in both directions.
 */
#include "platform/dgc/DGCImageLib.h"

#include <algorithm>
#include <cstring>

#include "platform/Rtl.h"

namespace {

// Width, height and name field, 20 bytes in all, which stand before an image's pixels.
constexpr size_t ImageHeaderSize = 4 + 4 + 12;
constexpr int32_t MaxSide = 16384;
// One length byte followed by room for 11 characters.
constexpr size_t NameField = 12;

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Remaining() const { return bytes_.size() - offset_; }
  // The pointer goes into the caller's buffer and is good only as long as that buffer is. The
  // count is compared with what is left, not added to the offset, so a huge count cannot wrap past
  // the check.
  const uint8_t* Take(size_t count, const std::string& what) {
    if (count > Remaining()) {
      throw Exception("Image library truncated in " + what + ": " + std::to_string(count) + " bytes needed, " +
                      std::to_string(Remaining()) + " left");
    }
    const uint8_t* at = bytes_.data() + offset_;
    offset_ += count;
    return at;
  }
  int32_t Int32(const std::string& what) {
    const uint8_t* p = Take(4, what);
    // Low byte first: 01 02 00 00 gives 1 + 2 * 256 = 513.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
};

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = uint32_t(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

// Needs at least 4 readable bytes. Lower-case letters match too, so "il10" loads, while saving
// writes capitals.
bool MagicMatches(const uint8_t* magic) {
  const char expected[4] = {'I', 'L', '1', '0'};
  for (int i = 0; i < 4; ++i) {
    const char c = char(magic[i]);
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (upper != expected[i]) return false;
  }
  return true;
}

}  // namespace

void TDGCImageLib::LoadFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4 || !MagicMatches(bytes.data())) throw Exception("Not a valid Image Library File");
  Reader in(bytes);
  in.Take(4, "the magic");
  const int32_t count = in.Int32("the image count");
  in.Take(4, "the reserved field");
  if (count < 0) throw Exception("Image library has a negative image count (" + std::to_string(count) + ")");

  TPaletteEntries palette{};
  const uint8_t* raw = in.Take(256 * 4, "the palette");
  for (size_t i = 0; i < 256; ++i) {
    palette[i] = TPaletteEntry{raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]};
  }
  // Every image needs at least its header, so a count the data cannot hold is a lie.
  if (size_t(count) > in.Remaining() / ImageHeaderSize) {
    throw Exception("Image library claims " + std::to_string(count) + " images but holds " +
                    std::to_string(in.Remaining()) + " bytes of image data");
  }

  std::vector<TDGCImage> images(static_cast<size_t>(count));
  for (int32_t n = 0; n < count; ++n) {
    const std::string which = "image " + std::to_string(n);
    TDGCImage& image = images[size_t(n)];
    image.Width = in.Int32(which + " width");
    image.Height = in.Int32(which + " height");
    if (image.Width <= 0 || image.Height <= 0 || image.Width > MaxSide || image.Height > MaxSide) {
      throw Exception("Image library " + which + " has an invalid size (" + std::to_string(image.Width) + " x " +
                      std::to_string(image.Height) + ")");
    }
    const uint8_t* name = in.Take(NameField, which + " name");
    // The first byte is the length, cut to the field: a stored 200 still reads only 11 characters.
    image.Name.assign(reinterpret_cast<const char*>(name + 1), std::min<size_t>(name[0], NameField - 1));
    const size_t stride = size_t(Stride(image.Width));
    // Taken before the resize below, so a size that the data cannot back raises before memory is
    // asked for it.
    const uint8_t* rows = in.Take(stride * size_t(image.Height), which + " pixels");
    image.Pixels.resize(size_t(image.Width) * size_t(image.Height));
    for (int32_t y = 0; y < image.Height; ++y) {
      // Stored rows are padded but rows in memory are packed: at width 5 the stride is 8, and the
      // last 3 bytes of each row are dropped.
      std::memcpy(image.Pixels.data() + size_t(y) * size_t(image.Width), rows + size_t(y) * stride,
                  size_t(image.Width));
    }
  }
  if (in.Remaining() != 0) {
    throw Exception("Image library has " + std::to_string(in.Remaining()) + " bytes after its last image");
  }
  Palette = palette;
  Images = std::move(images);
}

std::vector<uint8_t> TDGCImageLib::SaveToBytes() const {
  std::vector<uint8_t> out{'I', 'L', '1', '0'};
  PutInt32(out, int32_t(Images.size()));
  PutInt32(out, 0);
  for (const TPaletteEntry& e : Palette) out.insert(out.end(), {e.peRed, e.peGreen, e.peBlue, e.peFlags});
  for (const TDGCImage& image : Images) {
    // The row loop below trusts width and height, so a shorter vector would be read past its end.
    if (image.Pixels.size() != size_t(image.Width) * size_t(image.Height)) {
      throw Exception("Image " + image.Name + " holds " + std::to_string(image.Pixels.size()) + " pixels for its size");
    }
    PutInt32(out, image.Width);
    PutInt32(out, image.Height);
    const size_t nameLength = std::min<size_t>(image.Name.size(), NameField - 1);
    out.push_back(uint8_t(nameLength));
    out.insert(out.end(), image.Name.begin(), image.Name.begin() + ptrdiff_t(nameLength));
    // Zeros keep the field at 12 bytes: a 4-character name takes 1 + 4 + 7.
    out.insert(out.end(), NameField - 1 - nameLength, 0);
    const size_t stride = size_t(Stride(image.Width));
    for (int32_t y = 0; y < image.Height; ++y) {
      const auto row = image.Pixels.begin() + ptrdiff_t(size_t(y) * size_t(image.Width));
      out.insert(out.end(), row, row + image.Width);
      out.insert(out.end(), stride - size_t(image.Width), 0);
    }
  }
  return out;
}
