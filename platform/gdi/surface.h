// The cairo and pango side of the drawing code, for the few pieces of the platform that draw
// with cairo or lay text out with pango themselves (the drawing code, the HTML view, the desktop
// presenter). Everything else draws through the GDI calls and internal.h, and sees no cairo type.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/internal.h"

namespace qx {

// A Surface is a cairo image surface (ARGB32 or RGB24); these convert between the two names.
inline cairo_surface_t* CairoSurface(Surface* surface) { return reinterpret_cast<cairo_surface_t*>(surface); }
inline Surface* AsSurface(cairo_surface_t* surface) { return reinterpret_cast<Surface*>(surface); }

// The cairo context of a device context: origin at the DC's window client origin (or the bitmap's
// corner), clipped to what BeginPaint/GetDC allows. Owned by the DC. opaque: an area (DC
// coordinates) that the caller paints with opaque colour before it draws anything else, so that
// pixels of a new window surface it covers need not be cleared first.
cairo_t* DcCairo(HDC dc, const RECT* opaque = nullptr);
void SetSourceColor(cairo_t* cr, COLORREF color);
// Font description of a font handle (null or a stock font: the default UI font, DejaVu Sans).
// Owned by the font object.
const PangoFontDescription* FontDescription(HFONT font);
// A layout on cr with the font set; the caller unrefs it. The text of the GDI calls goes through
// this; the HTML view lays its words out with the same descriptions on a context of its own.
PangoLayout* MakeLayout(cairo_t* cr, HFONT font);
// Draws the lines of a layout from MakeLayout as the GDI text calls place text: the first line's
// top at y, lines one cell (GetTextMetricsW's tmHeight) apart, each baseline tmAscent below its
// line's top. (pango_cairo_show_layout would use the face's own, tighter line spacing.)
void ShowLayout(cairo_t* cr, PangoLayout* layout, HFONT font, int x, int y);
// The surface of a bitmap (DIB-section bits converted when they changed). Owned by the bitmap.
cairo_surface_t* BitmapSurface(HBITMAP bitmap);
// A new bitmap holding a reference to surface (CAIRO_FORMAT_RGB24 or ARGB32).
HBITMAP BitmapFromSurface(cairo_surface_t* surface);

}  // namespace qx
