// The scene's image library ("IL10" form), built into the program.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> SceneImageLibrary();
