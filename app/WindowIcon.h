// The icon of the hack's own window: the scene's globe, small.
#pragma once

#include <cstdint>
#include <vector>

// As _NET_WM_ICON holds an icon: width, height, then its rows of ARGB pixels,
// transparent where the picture is (palette index 0).
std::vector<uint32_t> WindowIcon();
