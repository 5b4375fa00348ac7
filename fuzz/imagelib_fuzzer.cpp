// The image library reader: any bytes either load or raise Exception and
// leave the library as it was; what loads saves and loads back the same.
#include <cstdlib>

#include "platform/Rtl.h"
#include "platform/dgc/DGCImageLib.h"

namespace {

bool SameContents(const TDGCImageLib& a, const TDGCImageLib& b) {
  if (a.Images.size() != b.Images.size()) return false;
  for (size_t i = 0; i < a.Palette.size(); ++i) {
    const TPaletteEntry &x = a.Palette[i], &y = b.Palette[i];
    if (x.peRed != y.peRed || x.peGreen != y.peGreen || x.peBlue != y.peBlue || x.peFlags != y.peFlags) return false;
  }
  for (size_t i = 0; i < a.Images.size(); ++i) {
    const TDGCImage &x = a.Images[i], &y = b.Images[i];
    if (x.Width != y.Width || x.Height != y.Height || x.Name != y.Name || x.Pixels != y.Pixels) return false;
  }
  return true;
}

// A one-image library, so that a failed load has something to leave alone.
TDGCImageLib Sample() {
  TDGCImageLib library;
  library.Palette[7] = TPaletteEntry{1, 2, 3, 0};
  library.Images.push_back(TDGCImage{3, 2, "probe", {1, 2, 3, 4, 5, 6}});
  return library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TDGCImageLib before = Sample();
  TDGCImageLib library = before;
  try {
    library.LoadFromBytes({data, size});
  } catch (const Exception&) {
    if (!SameContents(library, before)) std::abort();
    return 0;
  }
  TDGCImageLib again;
  again.LoadFromBytes(library.SaveToBytes());
  if (!SameContents(library, again)) std::abort();
  return 0;
}
