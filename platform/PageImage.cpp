/*
 * Fits an 8-bit page into an area and writes it there through a palette, as 32-bit or 16-bit
 * pixels. A caller first gets a rectangle from the placement functions and a table from one of the
 * palette functions, then hands both to the scaler, which works out its column maps, goes down the
 * rows and copies those that repeat. Two sets of row loops stand behind this, the plain templates
 * and the AVX-512 ones; a PaletteLookup settles which of them serves when it is built. The only
 * state outside the objects is the switch that holds everything to the plain loops.
 */
#include "platform/PageImage.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/PageImageAvx512.h"

// Sizes that are zero or negative give the all-zero placement. The products are 64-bit because two
// large sides can pass 32 bits. For 640 x 480 in 1366 x 768 the height limits: 768 * 640 / 480
// gives a width of 1024, and X is (1366 - 1024) / 2 = 171. The division rounds down, so a very
// thin page can end with a side of 0.
PagePlacement FitPage(int32_t pageWidth, int32_t pageHeight, int32_t areaWidth, int32_t areaHeight) {
  if (pageWidth <= 0 || pageHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  PagePlacement placement;
  // Compare the aspects without rounding: area wider than the page means the height limits.
  if (int64_t(areaWidth) * pageHeight <= int64_t(areaHeight) * pageWidth) {
    placement.Width = areaWidth;
    placement.Height = int32_t(int64_t(areaWidth) * pageHeight / pageWidth);
  } else {
    placement.Height = areaHeight;
    placement.Width = int32_t(int64_t(areaHeight) * pageWidth / pageHeight);
  }
  placement.X = (areaWidth - placement.Width) / 2;
  placement.Y = (areaHeight - placement.Height) / 2;
  return placement;
}

PagePlacement PlacePage(int32_t pageWidth, int32_t pageHeight, int32_t areaWidth, int32_t areaHeight) {
  const PagePlacement fit = FitPage(pageWidth, pageHeight, areaWidth, areaHeight);
  // Also catches the page sizes of zero that the divisions below could not take.
  if (fit.Width == 0) return fit;
  const int32_t whole = std::min(areaWidth / pageWidth, areaHeight / pageHeight);
  // Four fifths without fractions. On 1920 x 1080 a 640 x 480 page fits 1440 wide and doubles to
  // 1280: 6400 is not under 5760, so the double is kept. On 1366 x 768 only the single size fits:
  // 3200 is under 4096, so the fitted placement wins.
  if (whole < 1 || int64_t(whole) * pageWidth * 5 < int64_t(fit.Width) * 4) return fit;
  PagePlacement placement;
  placement.Width = whole * pageWidth;
  placement.Height = whole * pageHeight;
  placement.X = (areaWidth - placement.Width) / 2;
  placement.Y = (areaHeight - placement.Height) / 2;
  return placement;
}

PixelLayout PixelLayout::FromMasks(uint32_t red, uint32_t green, uint32_t blue) {
  PixelLayout layout;
  // The shift that puts an 8-bit value in the mask's highest eight bits: 0x00FF0000 has 8 leading
  // zeros and gives 16, the ten-bit 0x3FF00000 has 2 and gives 22. The mask's highest bit must be
  // bit 7 or above, or the shift would be negative.
  const auto topByte = [](uint32_t mask) { return 24 - std::countl_zero(mask); };
  layout.RedShift = topByte(red);
  layout.GreenShift = topByte(green);
  layout.BlueShift = topByte(blue);
  layout.Fill = ~(red | green | blue);
  return layout;
}

PixelPalette ExpandPalette(const TPaletteEntries& palette, const PixelLayout& layout) {
  PixelPalette colours;
  for (size_t i = 0; i < palette.size(); ++i) {
    const TPaletteEntry& e = palette[i];
    colours[i] = layout.Fill | uint32_t(e.peRed) << layout.RedShift | uint32_t(e.peGreen) << layout.GreenShift |
                 uint32_t(e.peBlue) << layout.BlueShift;
  }
  return colours;
}

PixelPalette16 ExpandPalette16(const TPaletteEntries& palette, const PixelFormat& format) {
  PixelPalette16 colours;
  for (size_t i = 0; i < palette.size(); ++i) {
    const TPaletteEntry& e = palette[i];
    colours[i] = uint16_t(format.FromRgb(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue));
  }
  return colours;
}

namespace {

// The pitch counts bytes whatever the pixel size, so the step is made on a byte pointer. The
// product is taken in size_t to keep large areas from overflowing 32 bits.
template <typename Pixel>
Pixel* RowAt(Pixel* out, size_t pitch, int32_t y) {
  return reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(out) + size_t(y) * pitch);
}

bool& BaselineOnly() {
  static bool baseline = false;
  return baseline;
}

}  // namespace

// Keeps a pointer into colours, which must therefore outlive the lookup. The choice of loops is
// fixed here, so a later change of the switch reaches only lookups built afterwards. Without the
// wide loops the planes stay unfilled, and nothing may read them.
PaletteLookup::PaletteLookup(const PixelPalette& colours) : table(colours.data()), wide(WidePixelLoops()) {
  if (!wide) return;
  for (size_t plane = 0; plane < 4; ++plane) {
    // Plane 0 takes the lowest byte of each colour: 0xFF102030 is split into 0x30, 0x20, 0x10 and
    // 0xFF.
    for (size_t i = 0; i < 256; ++i) planes[plane][i] = uint8_t(colours[i] >> (8 * plane));
  }
}

namespace {

// The baseline loops, for pixels of any size.
// One load of the index, one of the table, one store: the plain loop is what
// the compiler schedules best. __restrict: stores into the output could
// otherwise alias the table, which makes the compiler reload it.
template <typename Pixel>
void PlainExpandRow(const Pixel* __restrict table, const uint8_t* __restrict source, Pixel* __restrict target,
                    int32_t width) {
#pragma GCC unroll 8
  for (int32_t x = 0; x < width; ++x) target[x] = table[source[x]];
}

// Every page pixel twice side by side.
template <typename Pixel>
void PlainExpandRowTwice(const Pixel* __restrict table, const uint8_t* __restrict source, Pixel* __restrict target,
                         int32_t width) {
  for (int32_t x = 0; x < width; ++x) target[2 * x] = target[2 * x + 1] = table[source[x]];
}

// Looks each colour up once and writes it as a run: with times 3, page pixel 2 fills target pixels
// 6 to 8. The target needs room for width * times pixels.
template <typename Pixel>
void PlainExpandRowTimes(const Pixel* __restrict table, const uint8_t* __restrict source, Pixel* __restrict target,
                         int32_t width, int32_t times) {
  for (int32_t x = 0; x < width; ++x) {
    const Pixel colour = table[source[x]];
    std::fill_n(target + size_t(x) * size_t(times), times, colour);
  }
}

// A row through the palette spread over the placement's width.
template <typename Pixel>
void PlainSpread(const Pixel* __restrict row, const int32_t* __restrict columns, Pixel* __restrict target,
                 int32_t width) {
  for (int32_t x = 0; x < width; ++x) target[x] = row[columns[x]];
}

void ExpandRow(const PaletteLookup& lookup, const uint8_t* source, uint32_t* target, int32_t width) {
#ifdef KORVANE_WIDE_LOOPS
  if (lookup.wide) return avx512::ExpandRow(lookup, source, target, width);
#endif
  PlainExpandRow(lookup.table, source, target, width);
}

}  // namespace

bool WidePixelLoops() {
#ifdef KORVANE_WIDE_LOOPS
  // The processor is asked once, and all three extensions must be there because the wide loops are
  // compiled for all three. The switch is read on every call, so it can still be changed.
  static const bool present =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return present && !BaselineOnly();
#else
  return false;
#endif
}

void UseBaselinePixelLoops(bool baseline) { BaselineOnly() = baseline; }

void ExpandPage(const PageView& page, const PixelPalette& colours, uint32_t* out, size_t outPitch) {
  const PaletteLookup lookup(colours);
  for (int32_t y = 0; y < page.Height; ++y) {
    ExpandRow(lookup, page.Pixels + size_t(y) * size_t(page.Pitch), RowAt(out, outPitch, y), page.Width);
  }
}

void PageScaler::Prepare(const PageView& page, const PagePlacement& placement) {
  // The maps depend on the two sizes and the placement alone, so new page contents or another
  // palette reuse them.
  if (page.Width == pageWidth_ && page.Height == pageHeight_ && placement == placement_) return;
  pageWidth_ = page.Width;
  pageHeight_ = page.Height;
  placement_ = placement;
  // Both sides must grow by the same whole factor: 640 x 480 shown at 1280 x 960 gives 2, while
  // 1280 x 480 gives 0, as the factors 2 and 1 differ.
  const bool whole = page.Width > 0 && page.Height > 0 && placement.Width % page.Width == 0 &&
                     placement.Height % page.Height == 0 &&
                     placement.Width / page.Width == placement.Height / page.Height;
  wholeScale_ = whole ? placement.Width / page.Width : 0;
  columns_.resize(size_t(std::max(placement.Width, 0)));
  offsets_.resize(columns_.size());
  // The extra group takes the columns left over after the full sixteens: a width of 1366 has 85
  // full groups and one of 6.
  groupFirsts_.assign(columns_.size() / 16 + 1, 0);
  for (int32_t x = 0; x < placement.Width; ++x) {
    // Rounds down, so the column stays below the page's width. With 640 spread over 1366, x = 16
    // starts a group at column 7, and x = 31 reads column 14, stored as offset 7.
    const int32_t column = int32_t(int64_t(x) * page.Width / placement.Width);
    if (x % 16 == 0) groupFirsts_[size_t(x / 16)] = column;
    columns_[size_t(x)] = column;
    offsets_[size_t(x)] = column - groupFirsts_[size_t(x / 16)];
  }
}

namespace {

// The loops for four-byte pixels: the widest the processor has.
struct Rows32 {
  const PaletteLookup& lookup;
  const uint32_t* Table() const { return lookup.table; }
  // Whether the spread serves any enlargement, whole or not.
  bool SpreadsEnlargements() const { return lookup.wide; }
  void Expand(const uint8_t* source, uint32_t* target, int32_t width) const {
    ExpandRow(lookup, source, target, width);
  }
  void ExpandTwice(const uint8_t* source, uint32_t* target, int32_t width) const {
#ifdef KORVANE_WIDE_LOOPS
    if (lookup.wide) return avx512::ExpandRowTwice(lookup, source, target, width);
#endif
    PlainExpandRowTwice(lookup.table, source, target, width);
  }
  void Spread(bool enlarged, const uint32_t* row, const int32_t* columns, const int32_t* firsts, const int32_t* offsets,
              uint32_t* target, int32_t width) const {
#ifdef KORVANE_WIDE_LOOPS
    // The wide form needs offsets under sixteen, which only an enlargement ensures: halving 640 to
    // 320 puts the sixteenth pixel of a group at offset 30. Shrinking takes the plain spread.
    if (lookup.wide && enlarged) return avx512::Spread(row, firsts, offsets, target, width);
#else
    (void)enlarged;
    (void)firsts;
    (void)offsets;
#endif
    PlainSpread(row, columns, target, width);
  }
};

// The loops for two-byte pixels: the baseline ones.
struct Rows16 {
  const uint16_t* table;
  const uint16_t* Table() const { return table; }
  bool SpreadsEnlargements() const { return false; }
  void Expand(const uint8_t* source, uint16_t* target, int32_t width) const {
    PlainExpandRow(table, source, target, width);
  }
  void ExpandTwice(const uint8_t* source, uint16_t* target, int32_t width) const {
    PlainExpandRowTwice(table, source, target, width);
  }
  // The unnamed parameters let ScaleRows call both kinds of rows alike.
  void Spread(bool, const uint16_t* row, const int32_t* columns, const int32_t*, const int32_t*, uint16_t* target,
              int32_t width) const {
    PlainSpread(row, columns, target, width);
  }
};

}  // namespace

// Walks the shown rows in the placement's coordinates, so a part gets the same source rows and
// columns as the whole would. It relies on Prepare having run for this page and placement, and on
// shown lying within the placement, since the column maps end there.
template <typename Rows, typename Pixel>
void PageScaler::ScaleRows(const Rows& rows, const PageView& page, const PagePlacement& placement,
                           const PagePlacement& shown, Pixel* part, size_t partPitch, std::vector<Pixel>& row) {
  // Room for a whole group read from the last page pixels.
  row.resize(size_t(page.Width) + 16);
  const size_t rowBytes = size_t(shown.Width) * sizeof(Pixel);
  // Rows cut at the sides take the placement's columns from the first shown
  // one, through the plain spread: the loops below write whole rows.
  const bool wholeRows = shown.X == placement.X && shown.Width == placement.Width;
  const int32_t firstColumn = shown.X - placement.X;
  // No page row has this number, so the first row is always worked out and last is set before it
  // is copied from.
  int32_t lastSource = -1;
  Pixel* last = nullptr;
  for (int32_t y = shown.Y - placement.Y; y < shown.Y - placement.Y + shown.Height; ++y) {
    Pixel* target = RowAt(part, partPitch, y - (shown.Y - placement.Y));
    // Never decreases as y grows, so remembering one row is enough. With 480 rows on 768, y = 0
    // and 1 both read row 0 and y = 2 reads row 1.
    const int32_t sourceRow = int32_t(int64_t(y) * page.Height / placement.Height);
    // A page row shown on several screen rows is worked out once, then copied.
    if (sourceRow == lastSource) {
      // The copy comes from the output itself, from the row just above, and leaves any padding
      // after the row alone.
      std::memcpy(target, last, rowBytes);
      continue;
    }
    const uint8_t* source = page.Pixels + size_t(sourceRow) * size_t(page.Pitch);
    if (!wholeRows) {
      rows.Expand(source, row.data(), page.Width);
      PlainSpread(row.data(), columns_.data() + firstColumn, target, shown.Width);
      lastSource = sourceRow;
      last = target;
      continue;
    }
    // Scales 1 and 2 write straight into the target; the spread goes through the row buffer first.
    // Case 0 stands last so that larger whole scales can fall into it.
    switch (wholeScale_) {
      case 1:
        rows.Expand(source, target, page.Width);
        break;
      case 2:
        rows.ExpandTwice(source, target, page.Width);
        break;
      default:
        if (!rows.SpreadsEnlargements()) {
          PlainExpandRowTimes(rows.Table(), source, target, page.Width, wholeScale_);
          break;
        }
        // The wide spread serves any enlargement.
        [[fallthrough]];
      case 0:
        rows.Expand(source, row.data(), page.Width);
        rows.Spread(placement.Width >= page.Width, row.data(), columns_.data(), groupFirsts_.data(), offsets_.data(),
                    target, placement.Width);
        break;
    }
    lastSource = sourceRow;
    last = target;
  }
}

void PageScaler::Scale(const PageView& page, const PixelPalette& colours, const PagePlacement& placement,
                       uint32_t* area, size_t areaPitch) {
  if (placement.Width <= 0 || placement.Height <= 0) return;
  // The whole placement is passed as the shown part, with the pointer moved down Y rows by bytes
  // and then X pixels across.
  ScalePart(page, colours, placement, placement, RowAt(area, areaPitch, placement.Y) + placement.X, areaPitch);
}

void PageScaler::Scale(const PageView& page, const PixelPalette16& colours, const PagePlacement& placement,
                       uint16_t* area, size_t areaPitch) {
  if (placement.Width <= 0 || placement.Height <= 0) return;
  ScalePart(page, colours, placement, placement, RowAt(area, areaPitch, placement.Y) + placement.X, areaPitch);
}

void PageScaler::ScalePart(const PageView& page, const PixelPalette& colours, const PagePlacement& placement,
                           const PagePlacement& shown, uint32_t* part, size_t partPitch) {
  // Turning away empty sizes here keeps the divisions by the placement's sides, in Prepare and for
  // each row, from meeting zero.
  if (shown.Width <= 0 || shown.Height <= 0 || page.Width <= 0 || page.Height <= 0) return;
  Prepare(page, placement);
  const PaletteLookup lookup(colours);
  ScaleRows(Rows32{lookup}, page, placement, shown, part, partPitch, row_);
}

void PageScaler::ScalePart(const PageView& page, const PixelPalette16& colours, const PagePlacement& placement,
                           const PagePlacement& shown, uint16_t* part, size_t partPitch) {
  if (shown.Width <= 0 || shown.Height <= 0 || page.Width <= 0 || page.Height <= 0) return;
  // The column maps count pixels, not bytes, so both pixel sizes share them; only the row buffers
  // are separate.
  Prepare(page, placement);
  ScaleRows(Rows16{colours.data()}, page, placement, shown, part, partPitch, row16_);
}

// The far edges are summed in 64 bits, as a position plus a size can pass 32. Rectangles that only
// touch count as apart. Spans 0 to 100 and 80 to 180 meet in X = 80, Width = 20.
PagePlacement Overlap(const PagePlacement& a, const PagePlacement& b) {
  const int64_t left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
  const int64_t right = std::min(int64_t(a.X) + a.Width, int64_t(b.X) + b.Width);
  const int64_t bottom = std::min(int64_t(a.Y) + a.Height, int64_t(b.Y) + b.Height);
  if (right <= left || bottom <= top) return {};
  return {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

void FillBars(const PagePlacement& placement, uint32_t* area, int32_t areaWidth, int32_t areaHeight, size_t areaPitch,
              uint32_t colour) {
  const int32_t top = std::clamp(placement.Y, 0, areaHeight);
  // The lower bound is top, so a placement wholly outside the area leaves an empty band and every
  // row is filled across. One that starts at -20 and is 100 high covers rows 0 to 79.
  const int32_t bottom = std::clamp(placement.Y + placement.Height, top, areaHeight);
  const int32_t left = std::clamp(placement.X, 0, areaWidth);
  const int32_t right = std::clamp(placement.X + placement.Width, left, areaWidth);
  for (int32_t y = 0; y < areaHeight; ++y) {
    uint32_t* row = RowAt(area, areaPitch, y);
    if (y < top || y >= bottom) {
      std::fill_n(row, areaWidth, colour);
    } else {
      // Only the two sides are written, so the page's own pixels stay: a placement at X = 171,
      // 1024 wide, in an area of 1366 fills columns 0 to 170 and 1195 to 1365.
      std::fill(row, row + left, colour);
      std::fill(row + right, row + areaWidth, colour);
    }
  }
}
