/*
 * Copies ranges of the 256 entries out and in, and moves the generation on with each accepted
 * write.
 */
#include "platform/dgc/DGCPalette.h"

#include <algorithm>

int32_t TDGCPalette::GetEntries(uint32_t, uint32_t base, uint32_t count, TPaletteEntry* entries) const {
  // Testing base first keeps 256 - base from wrapping; base 250 allows at most 6 entries.
  if (base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::copy_n(entries_.begin() + base, count, entries);
  return DD_OK;
}

int32_t TDGCPalette::SetEntries(uint32_t, uint32_t start, uint32_t count, const TPaletteEntry* entries) {
  if (start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::copy_n(entries, count, entries_.begin() + start);
  ++generation_;
  return DD_OK;
}
