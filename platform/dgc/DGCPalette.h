// The hardware palette object: 256 entries read and written in ranges.
#pragma once

#include <cstdint>

#include "platform/dgc/DGCTypes.h"

constexpr int32_t DD_OK = 0;
constexpr int32_t DDERR_INVALIDPARAMS = -1;

class TDGCPalette {
 public:
  // Copies count entries from base on into entries; flags are unused.
  int32_t GetEntries(uint32_t flags, uint32_t base, uint32_t count, TPaletteEntry* entries) const;
  // Writes count entries from start on; only the hardware palette changes.
  int32_t SetEntries(uint32_t flags, uint32_t start, uint32_t count, const TPaletteEntry* entries);

  const TPaletteEntries& Entries() const { return entries_; }
  // Taking the entries for writing counts as a change.
  TPaletteEntries& Entries() {
    ++generation_;
    return entries_;
  }
  // Moves on with every change, so that what was looked up in the entries
  // can be kept until then.
  uint64_t Generation() const { return generation_; }

 private:
  TPaletteEntries entries_{};
  uint64_t generation_ = 0;
};
