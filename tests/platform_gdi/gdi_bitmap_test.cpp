// Bitmaps: DIB section byte layout and its two-way link with drawing, transfers with their raster
// operations and scaling, window and screen DCs.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/surface.h"
#include "tests/platform_gdi/canvas.h"

namespace {

HBITMAP MakeDib(int width, int height, int bitCount, uint8_t** bits) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  bmi.bmiHeader.biCompression = BI_RGB;
  // A DC over no surface stands for the screen DC that GetDC(nullptr) gives.
  HDC screen = qx::CreateWindowDC(nullptr, nullptr, 0, 0, RECT{0, 0, qx::kScreenWidth, qx::kScreenHeight});
  void* p = nullptr;
  HBITMAP bm = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  DeleteDC(screen);
  *bits = static_cast<uint8_t*>(p);
  return bm;
}

// Copies bitmap bm into a canvas at (x, y).
void Blit(Canvas& canvas, HBITMAP bm, int x, int y, int w, int h, DWORD rop = SRCCOPY) {
  HDC mem = CreateCompatibleDC(canvas.dc());
  HGDIOBJ old = SelectObject(mem, bm);
  BitBlt(canvas.dc(), x, y, w, h, mem, 0, 0, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
}

TEST(GdiDib, BottomUpBgrRowsPaddedToFourBytes) {
  uint8_t* bits = nullptr;
  HBITMAP dib = MakeDib(3, 2, 24, &bits);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(dib, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmWidthBytes, 12);  // 9 bytes of pixels, padded
  EXPECT_EQ(info.bmBitsPixel, 24);
  EXPECT_EQ(info.bmBits, bits);
  // A red pixel is stored blue, green, red; the first row in memory is the bottom row.
  const uint8_t red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  memcpy(bits + 12 + 0, red, 3);   // top-left
  memcpy(bits + 0 + 6, blue, 3);   // bottom-right
  Canvas canvas(4, 3);
  Blit(canvas, dib, 1, 1, 3, 2);
  EXPECT_EQ(canvas.Art(), "....|.r##|.##b");
  // Writes after the first use are noticed too.
  memcpy(bits + 12 + 3, red, 3);
  Blit(canvas, dib, 1, 1, 3, 2);
  EXPECT_EQ(canvas.Art(), "....|.rr#|.##b");
  // And every later one: the bitmap is then kept in step by comparing its bits with those it
  // last showed.
  memcpy(bits + 0 + 0, blue, 3);
  Blit(canvas, dib, 1, 1, 3, 2);
  EXPECT_EQ(canvas.Art(), "....|.rr#|.b#b");
  memcpy(bits + 12 + 6, blue, 3);
  Blit(canvas, dib, 1, 1, 3, 2);
  EXPECT_EQ(canvas.Art(), "....|.rrb|.b#b");
  EXPECT_TRUE(DeleteObject(dib));
}

// Rows of every width up to past two steps of four pixels, each pixel's bytes its own, reach the
// drawing code's pixels whole: no pixel lost, shifted or mixed with the padding beyond the row.
TEST(GdiDib, EveryPixelOfARowOfAnyWidthReachesTheSurface) {
  for (int width = 1; width <= 21; width++) {
    SCOPED_TRACE(width);
    uint8_t* bits = nullptr;
    HBITMAP dib = MakeDib(width, 3, 24, &bits);
    ASSERT_NE(dib, nullptr);
    BITMAP info{};
    GetObjectW(dib, sizeof info, &info);
    memset(bits, 0xEE, size_t(info.bmWidthBytes) * 3);  // the padding too
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < width; x++)
        for (int c = 0; c < 3; c++) bits[y * info.bmWidthBytes + x * 3 + c] = uint8_t(y * 70 + x * 3 + c);
    cairo_surface_t* surface = qx::BitmapSurface(dib);
    ASSERT_NE(surface, nullptr);
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 3; y++) {
      const uint8_t* row = bits + (2 - y) * info.bmWidthBytes;  // bottom-up
      for (int x = 0; x < width; x++) {
        uint32_t px;
        memcpy(&px, data + y * stride + x * 4, 4);
        EXPECT_EQ(px & 0xFFFFFF, uint32_t(row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16)) << x << "," << y;
      }
    }
    DeleteObject(dib);
  }
}

TEST(GdiDib, DrawingIntoADibReachesItsBits) {
  uint8_t* bits = nullptr;
  HBITMAP dib = MakeDib(2, 2, 24, &bits);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, dib);
  SetPixel(mem, 1, 1, RGB(10, 20, 30));  // bottom row, right
  RECT top{0, 0, 2, 1};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(mem, &top, green);
  // Bottom row first: (0,1) black, (1,1) = 30,20,10; padding to 8; top row green, green.
  const uint8_t expected[16] = {0, 0, 0, 30, 20, 10, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  EXPECT_EQ(memcmp(bits, expected, 16), 0);
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(10, 20, 30));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(green);
  DeleteObject(dib);
}

TEST(GdiDib, TopDownAnd32Bit) {
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* bits = static_cast<uint8_t*>(p);
  bits[2] = 255;  // first pixel in memory is the top-left one
  Canvas canvas(2, 2);
  Blit(canvas, dib, 0, 0, 2, 2);
  EXPECT_EQ(canvas.Art(), "r#|##");
  DeleteObject(dib);
}

TEST(GdiDib, RefusesWhatItCannotHold) {
  struct Case {
    const char* name;
    LONG width, height;
    WORD bitCount;
    DWORD compression;
  } cases[] = {
      {"zero width", 0, 4, 24, BI_RGB},         {"zero height", 4, 0, 24, BI_RGB},
      {"palette bitmap", 4, 4, 8, BI_RGB},      {"compressed", 4, 4, 24, 1},
      {"too large", 100000, 100000, 24, BI_RGB}, {"too many pixels", 8000, 8000, 24, BI_RGB},
      {"negative width", -4, 4, 24, BI_RGB},
  };
  for (const Case& c : cases) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bitCount, c.compression, 0, 0, 0, 0, 0};
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiBlit, RasterOperations) {
  // Source 3 × 1: black, red, white. Destination row: green, green, green.
  static const uint8_t src[] = {0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0};  // BGR + padding
  struct Case {
    DWORD rop;
    const char* art;
  } cases[] = {
      {SRCCOPY, "#r."},
      {SRCAND, "##g"},     // green AND red is black
      {SRCPAINT, "g?."},   // green OR red is yellow
      {SRCINVERT, "g??"},  // green XOR white is magenta
  };
  for (const Case& c : cases) {
    HBITMAP bm = CreateBitmap(3, 1, 1, 24, src);
    ASSERT_NE(bm, nullptr);
    Canvas canvas(3, 1);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, 3, 1};
    FillRect(canvas.dc(), &all, green);
    Blit(canvas, bm, 0, 0, 3, 1, c.rop);
    EXPECT_EQ(canvas.Art(), c.art) << std::hex << c.rop;
    if (c.rop == SRCPAINT) {
      EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(255, 255, 0));
    }
    DeleteObject(green);
    DeleteObject(bm);
  }
}

TEST(GdiBlit, StretchAndOverlap) {
  static const uint8_t src[] = {0, 0, 255, 255, 0, 0, 0, 0};  // 2 × 1: red, blue (+ padding)
  HBITMAP bm = CreateBitmap(2, 1, 1, 24, src);
  Canvas canvas(5, 2);
  HDC mem = CreateCompatibleDC(canvas.dc());
  HGDIOBJ old = SelectObject(mem, bm);
  StretchBlt(canvas.dc(), 0, 0, 4, 2, mem, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(canvas.Art(), "rrbb.|rrbb.");
  StretchBlt(canvas.dc(), 0, 0, -2, 1, mem, 0, 0, 2, 1, SRCCOPY);  // mirrored into x -2..-1: off the canvas
  EXPECT_EQ(canvas.Art(), "rrbb.|rrbb.");
  StretchBlt(canvas.dc(), 5, 1, -2, 1, mem, 0, 0, 2, 1, SRCCOPY);  // mirrored into x 3..4
  EXPECT_EQ(canvas.Art(), "rrbb.|rrbbr");
  // Overlapping copy within one DC reads the pixels as they were before the copy.
  BitBlt(canvas.dc(), 1, 0, 4, 1, canvas.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.Art(), "rrrbb|rrbbr");
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST(GdiBitmaps, MonochromeAndSizes) {
  static const uint8_t rows[] = {0xA0, 0x00, 0x40, 0x00};  // 3 × 2, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, rows);
  Canvas canvas(3, 2);
  Blit(canvas, mono, 0, 0, 3, 2);
  EXPECT_EQ(canvas.Art(), ".#.|#.#");
  BITMAP info{};
  GetObjectW(mono, sizeof info, &info);
  EXPECT_EQ(info.bmWidthBytes, 2);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmBits, nullptr);
  HBITMAP compat = CreateCompatibleBitmap(canvas.dc(), 7, 5);
  GetObjectW(compat, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(info.bmHeight, 5);
  EXPECT_EQ(GetObjectW(compat, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(CreateCompatibleBitmap(canvas.dc(), 0, 5), nullptr);
  DeleteObject(mono);
  DeleteObject(compat);
  EXPECT_EQ(GetObjectW(compat, sizeof info, &info), 0);
}

TEST(GdiBitmaps, SurfaceRoundTrip) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  HBITMAP bm = qx::BitmapFromSurface(s);
  cairo_surface_destroy(s);  // the bitmap holds its own reference
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(qx::BitmapSurface(bm)), 2);
  Canvas canvas(2, 1);
  Blit(canvas, bm, 0, 0, 2, 1);
  EXPECT_EQ(canvas.Art(), "bb");
  DeleteObject(bm);
  EXPECT_EQ(qx::BitmapSurface(bm), nullptr);
}

TEST(GdiWindowDc, OriginAndClip) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  // Client origin at (2, 3) of the surface; painting allowed only in surface x 2..5, y 3..4.
  HDC dc = qx::CreateWindowDC(nullptr, qx::AsSurface(surface), 2, 3, RECT{2, 3, 6, 5});
  RECT all{-10, -10, 20, 20};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);  // clipped away
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x]; };
  EXPECT_EQ(at(2, 3), 0xFFFF0000u);
  EXPECT_EQ(at(5, 4), 0xFF000000u);
  EXPECT_EQ(at(1, 3), 0u);
  EXPECT_EQ(at(6, 4), 0u);
  EXPECT_EQ(at(2, 5), 0u);
  EXPECT_EQ(qx::DcCairo(dc) != nullptr, true);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  cairo_surface_destroy(surface);
}

}  // namespace
