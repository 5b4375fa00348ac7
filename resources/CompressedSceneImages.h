// The page's image library: built in gzip-compressed, inflated by the browser
// (which has the inflater) before any form is made.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The library as the page carries it.
std::span<const uint8_t> CompressedSceneImageLibrary();
// What SceneImageLibrary() gives from now on: the library inflated.
void SetSceneImageLibrary(std::vector<uint8_t> bytes);
