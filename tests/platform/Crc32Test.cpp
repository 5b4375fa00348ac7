// Our CRC-32 against zlib's, which the trace's page checksums are defined by.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Crc32.h"

namespace {

// The casts bridge zlib's own integer types. A CRC-32 fits in 32 bits, so narrowing the result
// loses nothing even where uLong is 64 bits wide.
uint32_t Zlib(uint32_t crc, const std::vector<uint8_t>& bytes) {
  return uint32_t(crc32(uLong(crc), bytes.data(), uInt(bytes.size())));
}

TEST(Crc32Test, MatchesZlibOnKnownAndPseudoRandomDataAndWhenContinued) {
  const std::string check = "123456789";
  const std::vector<uint8_t> nine(check.begin(), check.end());
  EXPECT_EQ(Crc32(0, nine), 0xCBF43926u) << "the standard check value";
  EXPECT_EQ(Crc32(0, {}), 0u);

  std::vector<uint8_t> bytes(640 * 480 + 768);
  uint32_t state = 12345;
  // Takes the top byte of each state, because the low bits of a generator modulo 2^32 repeat after
  // very short periods.
  for (uint8_t& b : bytes) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  for (const size_t length : {size_t(1), size_t(255), size_t(256), size_t(4097), bytes.size()}) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + ptrdiff_t(length));
    EXPECT_EQ(Crc32(0, part), Zlib(0, part)) << length << " bytes";
  }
  // The page, then its palette: one CRC over both.
  const std::span<const uint8_t> all(bytes);
  // The checksum of the first 307200 bytes is passed back in as the starting value for the last
  // 768, so it must come out as if all had been read in one go.
  const uint32_t page = Crc32(0, all.first(640 * 480));
  EXPECT_EQ(Crc32(page, all.subspan(640 * 480)), Zlib(0, bytes));
  EXPECT_EQ(Crc32(page, all.subspan(640 * 480)), Crc32(0, all));
}

}  // namespace
