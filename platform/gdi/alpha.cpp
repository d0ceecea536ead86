// Drawing the platform's own controls need beyond the application's GDI calls: bitmaps with an
// alpha channel (image lists), their pixels, blending them onto a DC, smooth-edged polygons
// (scroll bar arrows) and clearing a window to transparent (a transparent toolbar).
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

using namespace qx::gdi;

namespace {

// The limits of the public bitmap calls (objects.cpp): no larger alpha bitmaps either.
constexpr long kMaxAlphaSide = 8192;
// Wraps cairo ARGB32 image surfaces as Bitmap objects in the GDI object table, so their handles
// work with the rest of the GDI code. CopyBitmapPart and the drawing calls read a bitmap through
// SyncedSurface, while CopyBitmap takes only non-DIB bitmaps and copies their rows byte for byte.
// A caller that writes through GetBitmapPixels must then call BitmapPixelsChanged, which marks the
// surface dirty for cairo and passes it to WriteBackDib. Drawing calls bracket their cairo work
// between BeginDraw and EndDraw.
constexpr long kMaxAlphaPixels = 16L * 1024 * 1024;

// The Bitmap takes over the surface; bitsPixel 32 matches ARGB32.
HBITMAP AddAlphaBitmap(cairo_surface_t* s) {
  auto bm = std::make_unique<Bitmap>();
  bm->width = cairo_image_surface_get_width(s);
  bm->height = cairo_image_surface_get_height(s);
  bm->bitsPixel = 32;
  bm->surface = s;
  return static_cast<HBITMAP>(AddObject(std::move(bm)));
}

}  // namespace

namespace qx {

HBITMAP CreateAlphaBitmap(int width, int height) {
  // The product is taken in long: 8192x2048 is exactly 16M pixels and passes, while 8192x4096
  // fails.
  if (width <= 0 || height <= 0 || width > kMaxAlphaSide || height > kMaxAlphaSide ||
      long(width) * height > kMaxAlphaPixels)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface, which still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return AddAlphaBitmap(s);
}

HBITMAP CopyBitmapPart(HBITMAP source, int x, int y, int width, int height) {
  Bitmap* src = LookupBitmap(source);
  cairo_surface_t* from = src ? SyncedSurface(src) : nullptr;
  if (!from || cairo_surface_status(from) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The copy obeys the same size limits; areas outside the source stay transparent because a new
  // cairo image surface starts cleared.
  HBITMAP copy = CreateAlphaBitmap(width, height);
  Bitmap* dst = LookupBitmap(copy);
  if (!dst) return nullptr;
  cairo_t* cr = cairo_create(dst->surface);
  // The (-x,-y) offset maps source point (x,y) to the copy's origin.
  cairo_set_source_surface(cr, from, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

HBITMAP CopyBitmap(HBITMAP source) {
  Bitmap* src = LookupBitmap(source);
  cairo_surface_t* from = src && !src->IsDib() ? src->surface : nullptr;
  if (!from || cairo_surface_status(from) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(from);
  cairo_surface_t* to = cairo_image_surface_create(cairo_image_surface_get_format(from), src->width, src->height);
  int stride = cairo_image_surface_get_stride(from);
  // Matching strides let one memcpy of stride times height copy every row, padding included.
  if (cairo_surface_status(to) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(from) ||
      cairo_image_surface_get_stride(to) != stride) {
    cairo_surface_destroy(to);
    return nullptr;
  }
  memcpy(cairo_image_surface_get_data(to), cairo_image_surface_get_data(from), size_t(stride) * size_t(src->height));
  // Marked dirty because its pixels were written behind cairo's back.
  cairo_surface_mark_dirty(to);
  auto bm = std::make_unique<Bitmap>();
  bm->width = src->width;
  bm->height = src->height;
  bm->bitsPixel = src->bitsPixel;
  bm->surface = to;
  return static_cast<HBITMAP>(AddObject(std::move(bm)));
}

bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels* out) {
  Bitmap* bm = LookupBitmap(bitmap);
  return bm && GetSurfacePixels(AsSurface(SyncedSurface(bm)), out);
}

void BitmapPixelsChanged(HBITMAP bitmap) {
  Bitmap* bm = LookupBitmap(bitmap);
  if (!bm || !bm->surface) return;
  cairo_surface_mark_dirty(bm->surface);
  WriteBackDib(bm);
}

BOOL DrawBitmap(HDC hdc, int x, int y, HBITMAP bitmap, double opacity) {
  Bitmap* bm = LookupBitmap(bitmap);
  cairo_surface_t* image = bm ? SyncedSurface(bm) : nullptr;
  Dc* dc = BeginDraw(hdc);
  if (!dc || !image) return FALSE;
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  cairo_set_source_surface(cr, image, x, y);
  // Whole pixels on a window drawn at a larger screen scale, as BitBlt draws bitmaps.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  if (opacity >= 1) {
    cairo_rectangle(cr, x, y, bm->width, bm->height);
    cairo_fill(cr);
  } else {
    // The whole clip is painted at reduced alpha, but outside the image the surface pattern adds
    // nothing, as cairo's default extend is none.
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_restore(cr);
  EndDraw(dc);
  return TRUE;
}

BOOL FillSmoothPolygon(HDC hdc, const PointF* points, int count, COLORREF color) {
  Dc* dc = BeginDraw(hdc);
  if (!dc || !points || count < 3) return FALSE;
  cairo_t* cr = dc->cr;
  // A polygon wholly outside the clip (a part of a control not being painted) draws nothing.
  double left = points[0].x, top = points[0].y, right = left, bottom = top;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, points[i].x), right = std::max(right, points[i].x);
    top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
  }
  double cl, ct, cr_, cb;
  cairo_clip_extents(cr, &cl, &ct, &cr_, &cb);
  // Touching the clip edge counts as outside; the call still succeeds.
  if (right <= cl || left >= cr_ || bottom <= ct || top >= cb) {
    EndDraw(dc);
    return TRUE;
  }
  SetSourceColor(cr, color);
  cairo_move_to(cr, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_close_path(cr);
  cairo_fill(cr);
  EndDraw(dc);
  return TRUE;
}

BOOL ClearToTransparent(HDC hdc) {
  Dc* dc = BeginDraw(hdc);
  if (!dc) return FALSE;
  cairo_save(dc->cr);
  // CLEAR sets every pixel inside the clip, alpha included, to zero instead of blending over it.
  cairo_set_operator(dc->cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(dc->cr);
  NoteTransparent(cairo_get_target(dc->cr));
  cairo_restore(dc->cr);
  EndDraw(dc);
  return TRUE;
}

}  // namespace qx
