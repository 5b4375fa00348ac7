// The palette mapper of the image generator: picture colours stay picture colours.
#include <gtest/gtest.h>

#include "resources/imagegen/Palette.h"

namespace {

TEST(PaletteMapper, OpaqueBlackIsNeverTheTransparentIndex) {
  art::PaletteMapper mapper;
  EXPECT_EQ(mapper.Map({0, 0, 0}, 255), art::kBlack);
  EXPECT_EQ(mapper.Map({0, 0, 0}, 128), art::kBlack);
  EXPECT_EQ(mapper.Map({3, 2, 4}, 255), art::kBlack);
  EXPECT_EQ(mapper.Map({0, 0, 0}, 127), 0);
  EXPECT_EQ(mapper.Map({255, 255, 255}, 0), 0);
}

TEST(PaletteMapper, EveryPictureColourMapsToItself) {
  art::PaletteMapper mapper;
  const TPaletteEntries palette = art::ScenePalette();
  for (int i = 10; i <= 139; ++i) {
    const art::Rgb c{palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
    EXPECT_EQ(mapper.Map(c, 255), i) << "entry " << i;
  }
  // Colours between ramps still land on a picture colour, never a system one.
  for (int v = 0; v < 256; v += 15) {
    const uint8_t index = mapper.Map({uint8_t(v), uint8_t(255 - v), uint8_t(v / 2)}, 200);
    EXPECT_GE(index, 10);
    EXPECT_LE(index, 139);
  }
}

}  // namespace
