// The icon file the generator writes for the Windows resource script: every
// size in the directory, each image where the directory says and as the system
// reads icon images, the tile opaque and its corners see-through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Joins two bytes, low byte first, so 0x01 0x00 reads as 1. The shift binds tighter than the |.
// b.at() throws past the end, so a file cut short fails the test instead of reading foreign
// memory.
uint32_t Read16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) { return Read16(b, at) | Read16(b, at + 2) << 16; }

class IconFile : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("korvane-icon-" + std::to_string(getpid()) + ".ico")).string();
    // The assignment before the program needs a POSIX shell; it keeps a leak report from turning a
    // good run into a non-zero exit status. The single quotes keep paths with spaces whole.
    const std::string command =
        std::string("ASAN_OPTIONS=detect_leaks=0 '") + KORVANE_IMAGEGEN + "' --icon '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    bytes_ = new std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
  }
  static void TearDownTestSuite() { delete bytes_; }

  struct Entry {
    int size;
    uint32_t bytes, offset;
  };
  static std::vector<Entry> Entries() {
    const std::vector<uint8_t>& b = *bytes_;
    std::vector<Entry> entries;
    // The count stands at byte 4 of the 6-byte header, and 16-byte records follow: record 4 starts
    // at 6 + 64 = 70. The size has one byte, so 256 is stored as 0.
    for (uint32_t i = 0; i < Read16(b, 4); ++i) {
      const size_t at = 6 + 16 * i;
      entries.push_back({b.at(at) == 0 ? 256 : b.at(at), Read32(b, at + 8), Read32(b, at + 12)});
    }
    return entries;
  }

  static std::vector<uint8_t>* bytes_;
};
std::vector<uint8_t>* IconFile::bytes_ = nullptr;

TEST_F(IconFile, ListsEverySizeWithImagesThatFillTheFile) {
  const std::vector<uint8_t>& b = *bytes_;
  ASSERT_GE(b.size(), 6u);
  EXPECT_EQ(Read16(b, 0), 0u);
  EXPECT_EQ(Read16(b, 2), 1u);  // an icon, not a cursor
  std::vector<int> sizes;
  // The first image must start right behind the directory, at 86 with five entries. Each image
  // then moves end on, so gaps and overlaps show at once and the last end must be the file's size.
  uint32_t end = uint32_t(6 + 16 * Entries().size());
  for (const Entry& entry : Entries()) {
    sizes.push_back(entry.size);
    EXPECT_EQ(entry.offset, end) << "images follow one another, size " << entry.size;
    end = entry.offset + entry.bytes;
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
  EXPECT_EQ(end, b.size());
}

TEST_F(IconFile, SmallSizesAreBitmapsWithAlphaAndMaskTheLargeOneIsPng) {
  const std::vector<uint8_t>& b = *bytes_;
  for (const Entry& entry : Entries()) {
    SCOPED_TRACE(entry.size);
    if (entry.size == 256) {
      const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + entry.offset, b.begin() + entry.offset + 8), signature);
      continue;
    }
    const int n = entry.size;
    // One bit per pixel, each row padded to four bytes: sizes 16, 24 and 32 take 4 bytes a row, 48
    // takes 8. Size 16 thus needs 40 + 1024 + 64 = 1128 bytes.
    const uint32_t maskStride = ((n + 31) / 32) * 4;
    ASSERT_EQ(entry.bytes, 40 + uint32_t(n * n * 4) + maskStride * n);
    EXPECT_EQ(Read32(b, entry.offset), 40u);
    EXPECT_EQ(Read32(b, entry.offset + 4), uint32_t(n));
    EXPECT_EQ(Read32(b, entry.offset + 8), uint32_t(2 * n));  // colour and mask, one above the other
    EXPECT_EQ(Read16(b, entry.offset + 14), 32u);
    const size_t pixels = entry.offset + 40, mask = pixels + size_t(n * n * 4);
    // y counts stored rows, and a bitmap of positive height stores the bottom row first. Alpha is
    // the last of a pixel's four bytes.
    const auto alpha = [&](int x, int y) { return b.at(pixels + (size_t(y) * n + x) * 4 + 3); };
    // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of the row's second byte. A set
    // bit means see-through, so it must agree with alpha 0.
    const auto masked = [&](int x, int y) { return (b.at(mask + y * maskStride + x / 8) & (0x80 >> (x % 8))) != 0; };
    for (const auto& [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) {
      EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y;
      EXPECT_TRUE(masked(x, y)) << "corner " << x << "," << y;
    }
    EXPECT_EQ(alpha(n / 2, n / 2), 255);
    EXPECT_FALSE(masked(n / 2, n / 2));
    EXPECT_GT(alpha(n / 2, 1), 200) << "the tile reaches the edge";
  }
}

}  // namespace
