// The program's icon: the scene's globe among its stars on a night-sky tile,
// drawn anew at every size, written as an icon file for the resource script.
#pragma once

#include <cairo.h>

namespace art {

// Fills a size x size transparent surface.
void DrawIcon(cairo_t* cr, int size);

// 16, 24, 32 and 48 pixels as 32-bit bitmaps with their masks, 256 as PNG.
void WriteIconFile(const char* icoPath);

// The icon's sizes side by side on a grey ground, for a look.
void WriteIconSheet(const char* pngPath);

}  // namespace art
