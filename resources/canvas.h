// A memory drawing surface that becomes a bitmap resource: the program's pictures are drawn
// with the platform's own drawing functions, at the sizes and in the colours the windows expect.
#pragma once
#include <cwchar>
#include <initializer_list>

#include "platform/win.h"

// A memory drawing surface that becomes a bitmap resource.
class BitmapCanvas {
 public:
  BitmapCanvas(int width, int height, COLORREF background) {
    // A device bitmap, not a DIB section: nothing reads its bits, and drawing on a DIB section
    // copies them back after every call.
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    Fill(0, 0, width, height, background);
  }
  ~BitmapCanvas() {
    if (dc_) {
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  HBITMAP Release() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    dc_ = nullptr;
    HBITMAP b = bitmap_;
    bitmap_ = nullptr;
    return b;
  }
  HDC dc() const { return dc_; }

  void Fill(int x, int y, int w, int h, COLORREF c) {
    RECT rc = {x, y, x + w, y + h};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc_, &rc, b);
    DeleteObject(b);
  }
  // Shapes with an optional outline (width 0: none).
  void Polygon(std::initializer_list<POINT> pts, COLORREF fill, COLORREF line = 0, int width = 0) {
    Shape(fill, line, width, [&] { ::Polygon(dc_, pts.begin(), int(pts.size())); });
  }
  void Ellipse(int l, int t, int r, int b, COLORREF fill, COLORREF line = 0, int width = 0) {
    Shape(fill, line, width, [&] { ::Ellipse(dc_, l, t, r, b); });
  }
  void Rect(int l, int t, int r, int b, COLORREF fill, COLORREF line = 0, int width = 0) {
    Shape(fill, line, width, [&] { ::Rectangle(dc_, l, t, r, b); });
  }
  void Frame(int l, int t, int r, int b, COLORREF line, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, width, line);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    ::Rectangle(dc_, l, t, r, b);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(pen);
  }
  void Line(int x0, int y0, int x1, int y1, COLORREF c, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, width, c);
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void Text(const wchar_t* text, RECT rc, COLORREF c, int height, int weight, const wchar_t* face,
            UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE) {
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc_, font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, c);
    DrawTextW(dc_, text, -1, &rc, format | DT_NOPREFIX);
    SelectObject(dc_, old);
    DeleteObject(font);
  }

 private:
  template <class F>
  void Shape(COLORREF fill, COLORREF line, int width, F draw) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = width > 0 ? CreatePen(PS_SOLID, width, line) : CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    draw();
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Colours the pictures share.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kNavy = RGB(22, 41, 97);
constexpr COLORREF kBlue = RGB(0, 75, 151);
constexpr COLORREF kMidBlue = RGB(52, 101, 186);
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr COLORREF kGreen = RGB(30, 130, 60);
