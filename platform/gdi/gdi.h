// Private to the drawing code: the GDI object table (pens, brushes, fonts, bitmaps, device
// contexts) shared by the files of platform/gdi/.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/surface.h"

namespace qx::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Dc };

// Every GDI object lives in one table keyed by its handle. Handles are never reused, so a stale
// handle is recognised and refused. An object selected into a device context is only marked by
// DeleteObject and freed when the last context lets go of it; stock objects are never freed.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  bool doomed = false;   // DeleteObject came while it was selected
  int selections = 0;    // device contexts it is selected into
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  bool hollow = false;
  COLORREF color = 0;
};

// A resolved font: the pango description sized so that ascent + descent (hinted) is the cell
// height the LOGFONTW asked for, and the metrics that go with it. Shared by every font object
// with the same family, weight, slant and height; lives as long as the process.
struct FontFace {
  PangoFontDescription* desc = nullptr;
  int ascent = 0;
  int descent = 0;
  int emPixels = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW logfont{};
  const FontFace* face = nullptr;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  int bitsPixel = 32;            // what GetObjectW reports
  cairo_surface_t* surface = nullptr;
  // DIB sections only: the application's pixel memory (bottom-up unless topDown), and a copy of
  // it as last converted into the surface, to notice the application's writes (made from the
  // second conversion on; `converted` tells whether there was a first).
  uint8_t* bits = nullptr;
  uint8_t* shadow = nullptr;
  bool converted = false;
  int stride = 0;
  bool topDown = false;
  bool IsDib() const { return bits != nullptr; }
};

enum class DcKind { Window, Memory, Screen };

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  ~Dc() override;
  DcKind dcKind = DcKind::Memory;
  HWND hwnd = nullptr;
  cairo_t* cr = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  POINT pos{0, 0};
  RECT clip{0, 0, 0, 0};  // window and screen DCs: the clip they were made with, surface units
};

// Table access. Lookup returns null for a null, unknown, freed or wrongly typed handle; an object
// deleted while selected is still found (doomed) until it is freed.
Object* LookupObject(const void* handle);
template <class T>
T* Lookup(const void* handle, Kind kind) {
  Object* o = LookupObject(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Pen* LookupPen(const void* h) { return Lookup<Pen>(h, Kind::Pen); }
inline Brush* LookupBrush(const void* h) { return Lookup<Brush>(h, Kind::Brush); }
inline Font* LookupFont(const void* h) { return Lookup<Font>(h, Kind::Font); }
inline Bitmap* LookupBitmap(const void* h) { return Lookup<Bitmap>(h, Kind::Bitmap); }
inline Dc* LookupDc(const void* h) { return Lookup<Dc>(h, Kind::Dc); }

// Adds an object to the table and returns its new handle; FreeObject removes and destroys it.
void* AddObject(std::unique_ptr<Object> object);
void FreeObject(const void* handle);
// Takes a selection of obj (when non-null) and releases one of old; an old object already deleted
// by the application is freed when it is no longer selected anywhere.
void Retain(const void* handle);
void Release(const void* handle);

// The stock object of GetStockObject's index, and the default bitmap of a new memory DC.
HGDIOBJ Stock(int index);
HBITMAP DefaultBitmap();

// A brush handle as FillRect takes it: a real brush, or a system colour index + 1. Returns false
// for a hollow or unknown brush.
bool BrushColor(HBRUSH brush, COLORREF* color);

// An image surface whose pixels are left as malloc gives them (it frees them), for a surface
// whose every pixel is written before it is read; null when it cannot be made.
cairo_surface_t* UnclearedImage(cairo_format_t format, int width, int height);

// Bitmap pixels.
cairo_surface_t* SyncedSurface(Bitmap* bm);   // DIB bits converted in when they changed
void WriteBackDib(Bitmap* bm);                 // surface drawn on: copy into the DIB bits

// Window surfaces are made without clearing their pixels, since most windows paint every one of
// them at their first paint (a border and a background brush, or a page). What is still to clear
// goes with the surface, and is cleared before anything draws on the surface or reads it, unless
// that drawing is an opaque fill that covers it: the fill of a rectangle, or the one-pixel frame
// of exactly the area still to clear (which leaves its inside to clear).
struct OpaqueCover {
  RECT rect;   // DC coordinates
  bool frame;  // only the rectangle's one-pixel edge
};
void SettleSurface(cairo_surface_t* s);
// Adds r (the surface's units) to what was drawn on a surface made by CreateSurface.
void NoteDrawn(cairo_surface_t* s, const RECT& r);
// Settles the surface a DC draws on, or takes cover as what settles it (see above); an opaque
// cover also counts towards the surface's opaque rectangle.
void SettleForDrawing(Dc* dc, const OpaqueCover* cover);
// The surface may have transparent pixels anywhere now (it was cleared to transparent).
void NoteTransparent(cairo_surface_t* s);

// A device context for drawing: null for a bad handle. Finish after drawing writes a DIB
// section's pixels back. cover: the first thing the caller draws is that opaque fill.
Dc* BeginDraw(HDC dc, const OpaqueCover* cover = nullptr);
void EndDraw(Dc* dc);

// Resolved font of a font handle (null or stock: the default UI font).
const FontFace* FaceOf(HFONT font);
// The shared pango context with the fixed font options.
PangoContext* SharedPangoContext();
// The family that a LOGFONTW face name maps to (explicit table, then fontconfig); namedCell tells
// whether the face's em is fitted as the named face's (3/4 of the cell) rather than its own.
std::string FamilyForFace(const wchar_t* face, bool* namedCell);
// Fonts loaded so far to resolve faces (each costs a font match and its metrics).
size_t FontLoads();

// Wide string (UTF-32 wchar_t) to UTF-8.
std::string ToUtf8(const wchar_t* text, size_t count);

}  // namespace qx::gdi
