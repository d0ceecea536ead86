// A memory DC over a white colour bitmap, and ways to look at its pixels in tests.
#pragma once

#include <string>

#include "platform/win.h"

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // One character a pixel, rows separated by '|': '.' white, '#' black, 'r' red, 'g' green,
  // 'b' blue, '?' anything else.
  std::string Art() const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      if (y) out += '|';
      for (int x = 0; x < width_; ++x) out += Symbol(GetPixel(dc_, x, y));
    }
    return out;
  }

  // Bounding box of every pixel that is not white; empty when there is none.
  RECT Ink() const {
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (GetPixel(dc_, x, y) != RGB(255, 255, 255)) {
          if (x < box.left) box.left = x;
          if (y < box.top) box.top = y;
          if (x + 1 > box.right) box.right = x + 1;
          if (y + 1 > box.bottom) box.bottom = y + 1;
        }
    if (box.right == 0) box = RECT{0, 0, 0, 0};
    return box;
  }

  static char Symbol(COLORREF c) {
    switch (c) {
      case RGB(255, 255, 255): return '.';
      case RGB(0, 0, 0): return '#';
      case RGB(255, 0, 0): return 'r';
      case RGB(0, 255, 0): return 'g';
      case RGB(0, 0, 255): return 'b';
      default: return '?';
    }
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};
