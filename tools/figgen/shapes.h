// Shapes the drawing tools (the figure generator and the icon) share.
#pragma once

#include <cairo.h>

// A rectangle with corners rounded to radius r, as a closed sub-path (fill or stroke it).
inline void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double kHalfPi = 1.57079632679489661923;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kHalfPi, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kHalfPi);
  cairo_arc(cr, x + r, y + h - r, r, kHalfPi, 2 * kHalfPi);
  cairo_arc(cr, x + r, y + r, r, 2 * kHalfPi, 3 * kHalfPi);
  cairo_close_path(cr);
}
