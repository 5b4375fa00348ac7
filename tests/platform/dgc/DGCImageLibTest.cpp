// The stored form of the image library: exact layout, and refusal of every
// kind of truncated or lying input.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Rtl.h"
#include "platform/dgc/DGCImageLib.h"

namespace {

// The sizes of the scene's 30 images.
const std::vector<std::pair<int32_t, int32_t>> SceneSizes = {
    {640, 480}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127},
    {556, 127}, {556, 127}, {556, 127}, {556, 127}, {556, 127}, {308, 182}, {289, 298}, {308, 201},
    {299, 302}, {307, 293}, {290, 276}, {283, 297}, {162, 115}, {314, 217}, {337, 243}, {159, 144},
    {150, 136}, {226, 107}, {34, 42},   {95, 46},   {102, 51},  {183, 57}};

// Gives every part recognizable content: a filled palette, patterned pixels, and names image0 to
// image29, which fit the 11 characters a stored name keeps and so can be compared whole.
TDGCImageLib SceneShapedLibrary() {
  TDGCImageLib lib;
  // The casts keep the low eight bits, so entry 100 gets 44 (300 - 256) as its second byte. The
  // fourth byte is filled too, so a load that dropped it would show.
  for (size_t i = 0; i < 256; ++i)
    lib.Palette[i] = TPaletteEntry{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), uint8_t(i)};
  int n = 0;
  for (const auto& [w, h] : SceneSizes) {
    TDGCImage image{w, h, "image" + std::to_string(n++), std::vector<uint8_t>(size_t(w) * size_t(h))};
    // n was already raised above, so image 0 starts 1, 32, 63. As 31 and 140 share no factor, 140
    // neighbouring pixels all differ, and a shifted row cannot pass unseen.
    for (size_t p = 0; p < image.Pixels.size(); ++p) image.Pixels[p] = uint8_t((p * 31 + size_t(n)) % 140);
    lib.Images.push_back(std::move(image));
  }
  return lib;
}

// Writes the lowest byte first: 16000 (0x3E80) becomes 80 3E 00 00. Nothing is checked here, so
// the caller must keep at + 4 within the vector.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  const auto v = uint32_t(value);
  for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = uint8_t(v >> (8 * k));
}

TEST(ImageLibTest, SceneShapedLibraryHasTheSizeOfItsPartsAndReadsBackIdentical) {
  const TDGCImageLib lib = SceneShapedLibrary();
  const std::vector<uint8_t> bytes = lib.SaveToBytes();
  // 12 bytes of header, 1024 of palette, 30 image headers of 20, and 1965188 of pixels with rows
  // rounded up to four: 289 by 298 takes 292 * 298 = 87016.
  EXPECT_EQ(bytes.size(), 1966824u);
  TDGCImageLib back;
  back.LoadFromBytes(bytes);
  EXPECT_EQ(back.Palette, lib.Palette);
  ASSERT_EQ(back.Images.size(), 30u);
  for (size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(back.Images[i].Width, lib.Images[i].Width);
    EXPECT_EQ(back.Images[i].Height, lib.Images[i].Height);
    EXPECT_EQ(back.Images[i].Name, lib.Images[i].Name);
    EXPECT_EQ(back.Images[i].Pixels, lib.Images[i].Pixels);
  }
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(ImageLibTest, LayoutPadsRowsToFourAndStoresTheNameWithItsLength) {
  TDGCImageLib lib;
  lib.Images.push_back(TDGCImage{3, 2, "a-rather-long-name", {1, 2, 3, 4, 5, 6}});
  const std::vector<uint8_t> bytes = lib.SaveToBytes();
  const size_t image = 12 + 1024;
  // Width and height take 4 bytes each, the name's length 1 and its characters 11, which makes 20;
  // each of the two rows of 3 takes 4.
  ASSERT_EQ(bytes.size(), image + 20 + 2 * 4);
  EXPECT_EQ(std::memcmp(bytes.data(), "IL10", 4), 0);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[image + 8], 11) << "names keep 11 characters";
  EXPECT_EQ(std::string(bytes.begin() + image + 9, bytes.begin() + image + 20), "a-rather-lo");
  const std::vector<uint8_t> rows(bytes.begin() + image + 20, bytes.end());
  EXPECT_EQ(rows, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(ImageLibTest, MagicIsComparedWithoutRegardToCase) {
  std::vector<uint8_t> bytes = TDGCImageLib{}.SaveToBytes();
  std::memcpy(bytes.data(), "il10", 4);
  TDGCImageLib lib;
  EXPECT_NO_THROW(lib.LoadFromBytes(bytes));
  std::memcpy(bytes.data(), "IL11", 4);
  try {
    lib.LoadFromBytes(bytes);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Not a valid Image Library File");
  }
}

// Each malformed input is refused with a message, without reading or
// allocating beyond the data, and the library keeps what it had.
TEST(ImageLibTest, MalformedLibrariesAreRefusedCleanly) {
  TDGCImageLib two;
  two.Images.push_back(TDGCImage{5, 3, "x", std::vector<uint8_t>(15, 4)});
  two.Images.push_back(TDGCImage{2, 2, "y", std::vector<uint8_t>(4, 5)});
  const std::vector<uint8_t> good = two.SaveToBytes();
  // Rows of 5 pad to 8, so second is 1036 + 20 + 24 = 1080, and the whole of good has 1080 + 20 +
  // 2 * 4 = 1108 bytes.
  const size_t first = 12 + 1024, second = first + 20 + 3 * 8;

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* expected;
  };
  // The cuts are placed by the layout: second + 6 ends halfway through the second image's height,
  // and pop_back takes only a padding byte, which must count as missing pixels all the same.
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, "Not a valid Image Library File"},
      {"only the magic", [](auto& b) { b.resize(4); }, "truncated"},
      {"cut in the palette", [](auto& b) { b.resize(500); }, "truncated in the palette"},
      {"cut in an image header", [&](auto& b) { b.resize(second + 6); }, "image"},
      {"cut in the pixels", [](auto& b) { b.pop_back(); }, "truncated in image 1 pixels"},
      {"negative count", [](auto& b) { PutInt32(b, 4, -1); }, "negative image count"},
      {"huge count", [](auto& b) { PutInt32(b, 4, 0x7FFFFFFF); }, "claims 2147483647 images"},
      {"count too high", [](auto& b) { PutInt32(b, 4, 3); }, "truncated"},
      {"count too low", [](auto& b) { PutInt32(b, 4, 1); }, "bytes after its last image"},
      {"negative width", [&](auto& b) { PutInt32(b, first, -5); }, "invalid size"},
      {"zero height", [&](auto& b) { PutInt32(b, first + 4, 0); }, "invalid size"},
      {"huge size",
       [&](auto& b) {
         PutInt32(b, first, 0x40000000);
         PutInt32(b, first + 4, 0x40000000);
       },
       "invalid size"},
      {"overflowing product",
       [&](auto& b) {
         // 16000 * 16000 is 256000000 bytes. Neither side is refused as a size, so the refusal has
         // to come from comparing that need with the data left.
         PutInt32(b, first, 16000);
         PutInt32(b, first + 4, 16000);
       },
       "truncated"},
      {"trailing bytes", [](auto& b) { b.push_back(0); }, "bytes after its last image"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    // Starts with two images, so that a load that fails halfway would show: with the count lowered
    // to 1, a library changed too early would hold one.
    TDGCImageLib lib = two;
    try {
      lib.LoadFromBytes(bytes);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(lib.Images.size(), 2u) << c.what;
  }
}

}  // namespace
