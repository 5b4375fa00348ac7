// The product pictures: computers, monitors, a scanner and printers in the
// beige plastics and grey of their day, seen from the front left and above.
#include "resources/imagegen/Paint.h"
#include "resources/imagegen/Pictures.h"

namespace art {
namespace {

const BoxTones kPlastic{Ramp::Beige, 12, 9, 5, 1};

void Placeholder(cairo_t* cr, int width, int height, const char* label) {
  Box(cr, 4.5, 30.5, width - 40, height - 36, 30, 26, kPlastic);
  Text(cr, label, width / 2.0 - 15, height / 2.0 + 20, 20, "DejaVu Sans", true, {Ramp::Grey, 3});
}

}  // namespace

void DrawDesktop(cairo_t* cr, int, int width, int height) { Placeholder(cr, width, height, "DESKTOP"); }
void DrawNotebook(cairo_t* cr, int width, int height) { Placeholder(cr, width, height, "NOTEBOOK"); }
void DrawMonitor(cairo_t* cr, int, int width, int height) { Placeholder(cr, width, height, "MONITOR"); }
void DrawScanner(cairo_t* cr, int width, int height) { Placeholder(cr, width, height, "SCANNER"); }
void DrawPrinter(cairo_t* cr, int, int width, int height) { Placeholder(cr, width, height, "PRINTER"); }

}  // namespace art
