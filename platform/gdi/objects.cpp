// The GDI object table: creation, selection and deletion of pens, brushes, fonts and bitmaps,
// stock objects and system colours, GetObjectW.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/gdi/gdi.h"

namespace qx::gdi {
namespace {

struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
  uintptr_t next = 0x10000;  // above the small numbers that stand for system colours
  std::unordered_map<int, HGDIOBJ> stock;
  std::unordered_map<int, HBRUSH> sysBrushes;
  HBITMAP defaultBitmap = nullptr;
};

Table& T() {
  static Table* table = new Table;  // never destroyed: other statics may release objects at exit
  return *table;
}

void FreeIfUnused(uintptr_t key, Object* o) {
  if (o->doomed && o->selections == 0 && !o->stock) FreeObject(reinterpret_cast<void*>(key));
}

template <class O>
O* NewStock(int index) {
  auto o = std::make_unique<O>();
  O* raw = o.get();
  raw->stock = true;
  T().stock[index] = AddObject(std::move(o));
  return raw;
}

}  // namespace

Object* LookupObject(const void* handle) {
  auto& objs = T().objects;
  auto it = objs.find(reinterpret_cast<uintptr_t>(handle));
  return it == objs.end() ? nullptr : it->second.get();
}

void FreeObject(const void* handle) {
  auto& objs = T().objects;
  auto it = objs.find(reinterpret_cast<uintptr_t>(handle));
  if (it == objs.end()) return;
  // Out of the table first: the destructor may release other objects of the table.
  std::unique_ptr<Object> dying = std::move(it->second);
  objs.erase(it);
}

void* AddObject(std::unique_ptr<Object> object) {
  Table& t = T();
  uintptr_t key = t.next;
  t.next += 8;
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<void*>(key);
}

void Retain(const void* handle) {
  if (Object* o = LookupObject(handle)) ++o->selections;
}

void Release(const void* handle) {
  auto& objs = T().objects;
  auto key = reinterpret_cast<uintptr_t>(handle);
  auto it = objs.find(key);
  if (it == objs.end()) return;
  Object* o = it->second.get();
  if (o->selections > 0) --o->selections;
  FreeIfUnused(key, o);
}

HGDIOBJ Stock(int index) {
  Table& t = T();
  auto it = t.stock.find(index);
  if (it != t.stock.end()) return it->second;
  switch (index) {
    case WHITE_BRUSH: NewStock<Brush>(index)->color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: NewStock<Brush>(index)->color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: NewStock<Brush>(index)->color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: NewStock<Brush>(index)->color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: NewStock<Brush>(index)->color = RGB(0, 0, 0); break;
    case NULL_BRUSH: NewStock<Brush>(index)->hollow = true; break;
    case WHITE_PEN: NewStock<Pen>(index)->color = RGB(255, 255, 255); break;
    case BLACK_PEN: NewStock<Pen>(index)->color = RGB(0, 0, 0); break;
    case NULL_PEN: NewStock<Pen>(index)->style = PS_NULL; break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      Font* f = NewStock<Font>(index);
      f->logfont.lfWeight = FW_NORMAL;
      f->face = FaceOf(nullptr);
      break;
    }
    default: return nullptr;
  }
  return t.stock[index];
}

HBITMAP DefaultBitmap() {
  Table& t = T();
  if (!t.defaultBitmap) {
    auto bm = std::make_unique<Bitmap>();
    bm->stock = true;
    bm->width = bm->height = 1;
    bm->bitsPixel = 1;
    bm->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    t.defaultBitmap = static_cast<HBITMAP>(AddObject(std::move(bm)));
  }
  return t.defaultBitmap;
}

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
  free(bits);
  free(shadow);
}

bool BrushColor(HBRUSH brush, COLORREF* color) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= 32) {  // COLOR_xxx + 1, as window classes give their background
    *color = GetSysColor(static_cast<int>(value - 1));
    return true;
  }
  Brush* b = LookupBrush(brush);
  if (!b || b->hollow) return false;
  *color = b->color;
  return true;
}

// ---- DIB sections: the application's 24- or 32-bit pixels and the cairo surface ----

namespace {

// One row of 24-bit blue, green, red pixels to the surface's 32-bit pixels, four pixels (twelve
// bytes) at a time.
void RowToSurface24(const uint8_t* s, uint32_t* d, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4, s += 12) {
    uint32_t a, b, c;
    memcpy(&a, s, 4);
    memcpy(&b, s + 4, 4);
    memcpy(&c, s + 8, 4);
    d[x] = 0xFF000000u | a;
    d[x + 1] = 0xFF000000u | (a >> 24) | (b << 8);
    d[x + 2] = 0xFF000000u | (b >> 16) | (c << 16);
    d[x + 3] = 0xFF000000u | (c >> 8);
  }
  for (; x < width; ++x, s += 3) d[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
}

#if defined(__x86_64__) || defined(__i386__)
// The same with one byte shuffle for four pixels, on processors that have it. Each step reads 16
// bytes of which it uses 12, so it stops while the row still holds 16; the rest go as above.
__attribute__((target("ssse3"))) void RowToSurface24Shuffled(const uint8_t* s, uint32_t* d, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  int x = 0;
  for (; x + 6 <= width; x += 4, s += 12) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
  }
  RowToSurface24(s, d + x, width - x);
}

bool HasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// 24-bit rows to the surface's pixels, by the fastest way the processor has.
void RowsToSurface24(Bitmap* bm, uint8_t* dst, int dstStride) {
  auto row = RowToSurface24;
#if defined(__x86_64__) || defined(__i386__)
  if (HasByteShuffle()) row = RowToSurface24Shuffled;
#endif
  for (int y = 0; y < bm->height; ++y) {
    int srcRow = bm->topDown ? y : bm->height - 1 - y;
    row(bm->bits + static_cast<size_t>(srcRow) * bm->stride,
        reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride), bm->width);
  }
}

void RowToSurface32(const uint8_t* s, uint32_t* d, int width) {
  for (int x = 0; x < width; ++x, s += 4) {
    uint32_t px;
    memcpy(&px, s, 4);
    d[x] = 0xFF000000u | px;
  }
}

void DibToSurface(Bitmap* bm) {
  cairo_surface_flush(bm->surface);
  uint8_t* dst = cairo_image_surface_get_data(bm->surface);
  int dstStride = cairo_image_surface_get_stride(bm->surface);
  if (bm->bitsPixel == 24) {
    RowsToSurface24(bm, dst, dstStride);
  } else {
    for (int y = 0; y < bm->height; ++y) {
      int srcRow = bm->topDown ? y : bm->height - 1 - y;
      RowToSurface32(bm->bits + static_cast<size_t>(srcRow) * bm->stride,
                     reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride), bm->width);
    }
  }
  cairo_surface_mark_dirty(bm->surface);
}

// Keeps a copy of the bits as they now stand in the surface, to notice the application's later
// writes. Without memory for it every later use converts the bits again.
void RememberBits(Bitmap* bm) {
  size_t size = static_cast<size_t>(bm->stride) * bm->height;
  if (!bm->shadow) bm->shadow = static_cast<uint8_t*>(malloc(size));
  if (bm->shadow) memcpy(bm->shadow, bm->bits, size);
}

}  // namespace

// A new DIB section's bits are converted on their first use without keeping a copy: a bitmap
// filled once and then only shown (a decoded picture) never pays for one. A second use converts
// again and from then on keeps the copy, converting only when the bits have changed.
cairo_surface_t* SyncedSurface(Bitmap* bm) {
  if (!bm->IsDib()) return bm->surface;
  if (bm->shadow) {
    if (memcmp(bm->bits, bm->shadow, static_cast<size_t>(bm->stride) * bm->height) != 0) {
      DibToSurface(bm);
      RememberBits(bm);
    }
  } else {
    DibToSurface(bm);
    if (bm->converted) RememberBits(bm);
    bm->converted = true;
  }
  return bm->surface;
}

void WriteBackDib(Bitmap* bm) {
  if (!bm->IsDib()) return;
  cairo_surface_flush(bm->surface);
  const uint8_t* src = cairo_image_surface_get_data(bm->surface);
  int srcStride = cairo_image_surface_get_stride(bm->surface);
  int bpp = bm->bitsPixel / 8;
  for (int y = 0; y < bm->height; ++y) {
    int dstRow = bm->topDown ? y : bm->height - 1 - y;
    uint8_t* d = bm->bits + static_cast<size_t>(dstRow) * bm->stride;
    auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
    for (int x = 0; x < bm->width; ++x, d += bpp) {
      d[0] = static_cast<uint8_t>(s[x]);
      d[1] = static_cast<uint8_t>(s[x] >> 8);
      d[2] = static_cast<uint8_t>(s[x] >> 16);
    }
  }
  if (bm->shadow) RememberBits(bm);
}

}  // namespace qx::gdi

using namespace qx::gdi;

namespace {

// Larger bitmaps are refused: a picture of a damaged file may claim any size, and a bitmap costs
// its pixels up to three times (the application's bits, their copy, the surface).
constexpr long kMaxBitmapSide = 8192;
constexpr long kMaxBitmapPixels = 16L * 1024 * 1024;

bool SaneSize(long w, long h) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

HBITMAP NewSurfaceBitmap(int w, int h, int bitsPixel, bool cleared = true) {
  // A bitmap left uncleared writes every pixel before its first use.
  cairo_surface_t* s =
      cleared ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h) : UnclearedImage(CAIRO_FORMAT_RGB24, w, h);
  if (!s) return nullptr;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto bm = std::make_unique<Bitmap>();
  bm->width = w;
  bm->height = h;
  bm->bitsPixel = bitsPixel;
  bm->surface = s;
  return static_cast<HBITMAP>(AddObject(std::move(bm)));
}

}  // namespace

namespace qx {

HBITMAP BitmapFromSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  int w = cairo_image_surface_get_width(surface);
  int h = cairo_image_surface_get_height(surface);
  if (!SaneSize(w, h)) return nullptr;
  auto bm = std::make_unique<Bitmap>();
  bm->width = w;
  bm->height = h;
  bm->bitsPixel = 32;
  bm->surface = cairo_surface_reference(surface);
  return static_cast<HBITMAP>(AddObject(std::move(bm)));
}

cairo_surface_t* BitmapSurface(HBITMAP bitmap) {
  Bitmap* bm = LookupBitmap(bitmap);
  return bm ? SyncedSurface(bm) : nullptr;
}

}  // namespace qx

// ---- Public API ----

HPEN CreatePen(int style, int width, COLORREF color) {
  auto pen = std::make_unique<Pen>();
  pen->style = (style == PS_DASH || style == PS_DOT || style == PS_NULL) ? style : PS_SOLID;
  pen->width = width < 1 ? 1 : (width > 1000 ? 1000 : width);
  pen->color = color & 0xFFFFFF;
  return static_cast<HPEN>(AddObject(std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  auto font = std::make_unique<Font>();
  font->logfont = *lf;
  font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  font->face = nullptr;  // resolved on first use
  return static_cast<HFONT>(AddObject(std::move(font)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  (void)dc;  // always a colour bitmap, even for a memory DC holding its default bitmap
  if (!SaneSize(width, height)) return nullptr;
  return NewSurfaceBitmap(width, height, 32);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (!SaneSize(width, height) || planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  HBITMAP h = NewSurfaceBitmap(width, height, static_cast<int>(bitsPerPixel));
  Bitmap* bm = LookupBitmap(h);
  if (!bm) return nullptr;
  cairo_surface_flush(bm->surface);
  uint8_t* data = cairo_image_surface_get_data(bm->surface);
  int stride = cairo_image_surface_get_stride(bm->surface);
  // Rows of the given bits are padded to 16 bits, top row first.
  int srcStride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
  const auto* src = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    auto* d = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    const uint8_t* s = src ? src + static_cast<size_t>(y) * srcStride : nullptr;
    for (int x = 0; x < width; ++x) {
      uint32_t px = 0;
      if (s && bitsPerPixel == 1) {
        px = (s[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
      } else if (s) {
        const uint8_t* p = s + static_cast<size_t>(x) * (bitsPerPixel / 8);
        px = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
      d[x] = 0xFF000000u | px;
    }
  }
  cairo_surface_mark_dirty(bm->surface);
  return h;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset) {
  (void)dc;
  (void)offset;
  if (bits) *bits = nullptr;
  if (!bmi || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  long height = h.biHeight < 0 ? -static_cast<long>(h.biHeight) : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 32) || !SaneSize(h.biWidth, height))
    return nullptr;
  // The surface is filled from the bits on its first use.
  HBITMAP handle = NewSurfaceBitmap(h.biWidth, static_cast<int>(height), h.biBitCount, false);
  Bitmap* bm = LookupBitmap(handle);
  if (!bm) return nullptr;
  bm->topDown = h.biHeight < 0;
  bm->stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
  size_t size = static_cast<size_t>(bm->stride) * bm->height;
  bm->bits = static_cast<uint8_t*>(calloc(size, 1));
  if (!bm->bits) {
    DeleteObject(handle);
    return nullptr;
  }
  if (bits) *bits = bm->bits;
  return handle;
}

HGDIOBJ GetStockObject(int index) { return Stock(index); }

BOOL DeleteObject(HGDIOBJ obj) {
  auto& objs = T().objects;
  auto key = reinterpret_cast<uintptr_t>(obj);
  auto it = objs.find(key);
  if (it == objs.end() || it->second->doomed) return FALSE;
  Object* o = it->second.get();
  if (o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  o->doomed = true;
  FreeIfUnused(key, o);
  return TRUE;
}

int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  Object* o = LookupObject(obj);
  if (!o || o->doomed || size < 0) return 0;
  if (o->kind == Kind::Bitmap) {
    auto* bm = static_cast<Bitmap*>(o);
    if (!out) return sizeof(BITMAP);
    BITMAP b{};
    b.bmType = 0;
    b.bmWidth = bm->width;
    b.bmHeight = bm->height;
    b.bmWidthBytes = bm->IsDib() ? bm->stride : ((bm->width * bm->bitsPixel + 15) / 16) * 2;
    b.bmPlanes = 1;
    b.bmBitsPixel = static_cast<WORD>(bm->bitsPixel);
    b.bmBits = bm->bits;
    int n = size < static_cast<int>(sizeof b) ? size : static_cast<int>(sizeof b);
    memcpy(out, &b, n);
    return n;
  }
  if (o->kind == Kind::Font) {
    auto* f = static_cast<Font*>(o);
    if (!out) return sizeof(LOGFONTW);
    LOGFONTW lf = f->logfont;
    if (f->stock) {
      const FontFace* face = FaceOf(nullptr);
      lf.lfHeight = face->ascent + face->descent;
    }
    int n = size < static_cast<int>(sizeof lf) ? size : static_cast<int>(sizeof lf);
    memcpy(out, &lf, n);
    return n;
  }
  return 0;
}

// ---- System colours: a light handheld scheme ----

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(255, 255, 255);
    case COLOR_ACTIVECAPTION: return RGB(0, 51, 153);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 51, 153);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(206, 206, 206);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_STATIC: return RGB(255, 255, 255);
    case COLOR_STATICTEXT: return RGB(0, 0, 0);
    default: return RGB(255, 255, 255);
  }
}

HBRUSH GetSysColorBrush(int index) {
  Table& t = T();
  auto it = t.sysBrushes.find(index);
  if (it != t.sysBrushes.end()) return it->second;
  auto brush = std::make_unique<Brush>();
  brush->stock = true;
  brush->color = GetSysColor(index);
  auto h = static_cast<HBRUSH>(AddObject(std::move(brush)));
  t.sysBrushes[index] = h;
  return h;
}
