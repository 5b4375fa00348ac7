// Turning the drawings into the palettised library.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <span>

#include "platform/dgc/DGCImageLib.h"
#include "resources/imagegen/Palette.h"
#include "resources/imagegen/Pictures.h"

namespace art {

// Palette indices of a drawn ARGB32 surface, row by row.
std::vector<uint8_t> MapSurface(cairo_surface_t* surface, PaletteMapper& mapper);

TDGCImage Render(const Picture& picture, PaletteMapper& mapper);
TDGCImageLib BuildLibrary();

// All images on a checkerboard, labelled with index and size.
void WriteContactSheet(const TDGCImageLib& library, const char* pngPath);

// One image alone, each pixel zoom x zoom, for a close look.
void WritePicture(const TDGCImageLib& library, int index, int zoom, const char* pngPath);

// The bytes as one C++ string literal, split over lines.
void WriteStringLiteral(FILE* out, std::span<const uint8_t> bytes);

// A C++ source defining SceneImageLibrary() over the given bytes.
void WriteEmbeddedSource(std::span<const uint8_t> bytes, const char* cppPath);

// The header that declares SceneImageLibrary() and names the pictures' indices
// after their roles. An unchanged header is left as it is, so that what
// includes it rebuilds only when an index changes.
void WriteImageHeader(const std::vector<Picture>& pictures, const char* hPath);

}  // namespace art
