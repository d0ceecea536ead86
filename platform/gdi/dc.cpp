// Device contexts: window DCs over a window's surface (made for the core's BeginPaint and GetDC),
// the screen DC, memory DCs with a selected bitmap; object selection and the DC's drawing state.
#include "platform/gdi/gdi.h"

namespace qx::gdi {
namespace {

// What a DC made without a surface draws into: nothing shows it, but drawing on it must work.
cairo_surface_t* ScreenScratch() {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth, kScreenHeight);
  return surface;
}

void SelectDefaults(Dc* dc) {
  dc->pen = static_cast<HPEN>(Stock(BLACK_PEN));
  dc->brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
  dc->font = static_cast<HFONT>(Stock(SYSTEM_FONT));
  Retain(dc->pen);
  Retain(dc->brush);
  Retain(dc->font);
}

// A memory DC draws straight into its bitmap's surface; a new bitmap means a new cairo context
// (and, as the clip belongs to the old one, an unclipped DC).
void AttachBitmap(Dc* dc, Bitmap* bm) {
  if (dc->cr) cairo_destroy(dc->cr);
  dc->cr = cairo_create(SyncedSurface(bm));
}

}  // namespace

Dc::~Dc() {
  if (cr) cairo_destroy(cr);
  Release(pen);
  Release(brush);
  Release(font);
  Release(bitmap);
}

Dc* BeginDraw(HDC hdc, const OpaqueCover* cover) {
  Dc* dc = LookupDc(hdc);
  if (!dc || !dc->cr) return nullptr;
  if (dc->dcKind == DcKind::Window) {
    SettleForDrawing(dc, cover);
    // Nothing a DC draws reaches outside the clip it was made with.
    NoteDrawn(cairo_get_target(dc->cr), dc->clip);
  }
  if (dc->dcKind == DcKind::Memory) {
    Bitmap* bm = LookupBitmap(dc->bitmap);
    if (bm && bm->IsDib()) SyncedSurface(bm);
  }
  return dc;
}

void EndDraw(Dc* dc) {
  if (dc->dcKind != DcKind::Memory) return;
  Bitmap* bm = LookupBitmap(dc->bitmap);
  if (bm && bm->IsDib()) WriteBackDib(bm);
}

}  // namespace qx::gdi

using namespace qx::gdi;

namespace qx {

HDC CreateWindowDC(HWND hwnd, Surface* surface, int originX, int originY, const RECT& clipRect) {
  auto dc = std::make_unique<Dc>();
  dc->dcKind = surface ? DcKind::Window : DcKind::Screen;
  dc->hwnd = hwnd;
  dc->cr = cairo_create(surface ? CairoSurface(surface) : ScreenScratch());
  cairo_rectangle(dc->cr, clipRect.left, clipRect.top, clipRect.right - clipRect.left, clipRect.bottom - clipRect.top);
  cairo_clip(dc->cr);
  dc->clip = clipRect;
  cairo_translate(dc->cr, originX, originY);
  SelectDefaults(dc.get());
  return static_cast<HDC>(AddObject(std::move(dc)));
}

cairo_t* DcCairo(HDC hdc, const RECT* opaque) {
  OpaqueCover cover{opaque ? *opaque : RECT{}, false};
  Dc* dc = BeginDraw(hdc, opaque ? &cover : nullptr);
  return dc ? dc->cr : nullptr;
}

HFONT DcFont(HDC hdc) {
  Dc* dc = LookupDc(hdc);
  return dc ? dc->font : nullptr;
}

COLORREF DcTextColor(HDC hdc) {
  Dc* dc = LookupDc(hdc);
  return dc ? dc->textColor : RGB(0, 0, 0);
}

void SetSourceColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

}  // namespace qx

HDC CreateCompatibleDC(HDC other) {
  (void)other;
  auto dc = std::make_unique<Dc>();
  dc->dcKind = DcKind::Memory;
  dc->bitmap = DefaultBitmap();
  Retain(dc->bitmap);
  AttachBitmap(dc.get(), LookupBitmap(dc->bitmap));
  SelectDefaults(dc.get());
  return static_cast<HDC>(AddObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
  if (!LookupDc(hdc)) return FALSE;
  FreeObject(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  Dc* dc = LookupDc(hdc);
  Object* o = LookupObject(obj);
  if (!dc || !o || o->doomed) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case Kind::Pen: old = dc->pen; dc->pen = static_cast<HPEN>(obj); break;
    case Kind::Brush: old = dc->brush; dc->brush = static_cast<HBRUSH>(obj); break;
    case Kind::Font: old = dc->font; dc->font = static_cast<HFONT>(obj); break;
    case Kind::Bitmap:
      if (dc->dcKind != DcKind::Memory) return nullptr;
      old = dc->bitmap;
      dc->bitmap = static_cast<HBITMAP>(obj);
      AttachBitmap(dc, static_cast<Bitmap*>(o));
      break;
    case Kind::Dc: return nullptr;
  }
  Retain(obj);
  Release(old);  // may free an object the application deleted while it was selected
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  Dc* dc = LookupDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = LookupDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->textColor;
  dc->textColor = color & 0xFFFFFF;
  return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = LookupDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = LookupDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->pos;
  dc->pos = POINT{x, y};
  return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = LookupDc(hdc);
  if (!dc || !dc->cr) return 0;
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  cairo_rectangle(dc->cr, left, top, right - left, bottom - top);
  cairo_clip(dc->cr);
  double x1, y1, x2, y2;
  cairo_clip_extents(dc->cr, &x1, &y1, &x2, &y2);
  return (x2 > x1 && y2 > y1) ? SIMPLEREGION : NULLREGION;
}
