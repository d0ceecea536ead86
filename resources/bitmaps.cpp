// The application's bitmaps, drawn by the program itself at the sizes and in the colours the
// windows expect, through the platform's drawing functions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resources/canvas.h"
#include "resources/resource_ids.h"
#include "resources/title/picture.h"
#include "common/globals.h"

namespace {
using Canvas = BitmapCanvas;

// Glyphs shared by the toolbar (18 × 18 cells) and the legend (12 × 11), drawn in a box at
// (x, y) of size s, with the given colour.
void BackGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  // The back arrow: the tip sits at mid-height on the left edge, and the head rises to y + 1 at x
  // + m. The shaft takes the middle third of the box; with s = 18 that is y 6 to 11, and it
  // reaches x 16.
  int m = s / 2;
  c.Polygon({{x + 1, y + m}, {x + m, y + 1}, {x + m, y + s / 3}, {x + s - 2, y + s / 3}, {x + s - 2, y + s - 1 - s / 3},
             {x + m, y + s - 1 - s / 3}, {x + m, y + s - 2}},
            col);
}
// A house: a roof triangle down to mid-height, walls inset by s / 5 and a white door. With s = 18,
// the walls run over x 3 to 15 and the door over x 7 to 12, y 11 to 17.
void HomeGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  int m = s / 2;
  c.Polygon({{x + m, y + 1}, {x + s - 1, y + m}, {x + 1, y + m}}, col);
  c.Rect(x + s / 5, y + m, x + s - s / 5, y + s - 1, col);
  c.Rect(x + m - s / 8, y + s - 1 - s / 3, x + m + s / 8 + 1, y + s - 1, kWhite);
}
// A clock face. Strokes are 2 wide only above 14, so the 18-pixel toolbar gets 2 and the 11-pixel
// legend gets 1.
void HistoryGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  c.Ellipse(x + 1, y + 1, x + s - 1, y + s - 1, kWhite, col, s > 14 ? 2 : 1);
  int m = s / 2;
  c.Line(x + m, y + m, x + m, y + 3, col, s > 14 ? 2 : 1);
  c.Line(x + m, y + m, x + s - 4, y + m, col, s > 14 ? 2 : 1);
}
// A door made of a filled frame with a white inside. The arrow is always red, whatever `col` is.
void ExitGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  c.Rect(x + 2, y + 1, x + s - 5, y + s - 1, col);
  c.Rect(x + 4, y + 3, x + s - 7, y + s - 1, kWhite);
  c.Polygon({{x + s - 1, y + s / 2}, {x + s / 2, y + s / 4}, {x + s / 2, y + s - 1 - s / 4}}, kRed);
}
// A filled circle holding a white stem and a white dot. The x offset m centres them; with s = 18
// the stem spans x 8 to 10.
void InfoGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  c.Ellipse(x + 1, y, x + s - 1, y + s, col);
  int m = s / 2;
  c.Rect(m + x - 1, y + s / 2 - 1, m + x + 1, y + s - 3, kWhite);
  c.Rect(m + x - 1, y + 2, m + x + 1, y + 4, kWhite);
}

// One 90-pixel strip holding five 18-pixel cells at x 0, 18, 36, 54 and 72. Release hands the
// bitmap to the caller, so the canvas destructor no longer deletes it.
HBITMAP Toolbar() {
  Canvas c(90, 18, kWhite);
  BackGlyph(c, 0, 0, 18, kBlue);
  HomeGlyph(c, 18, 0, 18, kBlue);
  HistoryGlyph(c, 36, 0, 18, kBlue);
  ExitGlyph(c, 54, 0, 18, kBlue);
  InfoGlyph(c, 72, 0, 18, kBlue);
  return c.Release();
}

// The glyph is drawn at size 11 in a 12-wide canvas, so the rightmost column stays background.
HBITMAP Legend(void (*glyph)(Canvas&, int, int, int, COLORREF)) {
  Canvas c(12, 11, kWhite);
  glyph(c, 0, 0, 11, kBlue);
  return c.Release();
}

HBITMAP Diamond() {
  Canvas c(11, 11, kWhite);
  // The corners touch the middle of each edge of the 11 × 11 box.
  c.Polygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}}, kMidBlue);
  return c.Release();
}
HBITMAP TestListIcon() {
  Canvas c(11, 11, kWhite);
  for (int row = 0; row < 3; row++) {
    c.Rect(0, 1 + row * 4, 3, 4 + row * 4, kGreen);
    c.Rect(4, 2 + row * 4, 11, 3 + row * 4, kGreen);
  }
  return c.Release();
}
HBITMAP TestIcon() {
  Canvas c(11, 11, kWhite);
  c.Rect(1, 0, 10, 11, RGB(255, 245, 200), RGB(190, 120, 0), 1);
  for (int row = 0; row < 3; row++) c.Line(3, 3 + row * 2, 8, 3 + row * 2, RGB(190, 120, 0));
  return c.Release();
}

// The background is the colour of the place the arrow sits on, so only the black down-pointing
// triangle shows.
HBITMAP Triangle(COLORREF band) {
  Canvas c(21, 21, band);
  c.Polygon({{5, 8}, {16, 8}, {10, 14}}, kBlack);
  return c.Release();
}

HBITMAP CloseBox() {
  Canvas c(15, 15, RGB(0, 40, 110));
  c.Ellipse(1, 1, 14, 14, kWhite);
  c.Line(4, 4, 10, 10, kMidBlue, 2);
  c.Line(10, 4, 4, 10, kMidBlue, 2);
  return c.Release();
}

HBITMAP Keyboard() {
  Canvas c(19, 14, kWhite);
  c.Rect(0, 1, 19, 13, RGB(230, 230, 230), RGB(60, 60, 60), 1);
  for (int row = 0; row < 2; row++)
    for (int k = 0; k < 5; k++) c.Rect(2 + k * 3, 3 + row * 3, 4 + k * 3, 5 + row * 3, RGB(60, 60, 60));
  c.Rect(5, 9, 14, 11, RGB(60, 60, 60));
  return c.Release();
}

HBITMAP Biohazard() {
  Canvas c(45, 46, kWhite);
  const double cx = 22.5, cy = 24;
  // Three crescents around a centre ring.
  for (int k = 0; k < 3; k++) {
    double a = (-90 + 120 * k) * M_PI / 180;
    int x = int(cx + 10 * cos(a)), y = int(cy + 10 * sin(a));
    // The right and bottom edges are excluded, so the box from -10 to +11 is 21 pixels wide,
    // centred on x.
    c.Ellipse(x - 10, y - 10, x + 11, y + 11, kRed);
    int ix = int(cx + 14 * cos(a)), iy = int(cy + 14 * sin(a));
    c.Ellipse(ix - 7, iy - 7, ix + 8, iy + 8, kWhite);
  }
  c.Ellipse(int(cx) - 8, int(cy) - 8, int(cx) + 9, int(cy) + 9, kWhite, kBlack, 3);
  c.Ellipse(int(cx) - 3, int(cy) - 3, int(cx) + 4, int(cy) + 4, kWhite);
  return c.Release();
}

// More list icons, 25 × 25.
HBITMAP MoreIcon(UINT id) {
  Canvas c(25, 25, kWhite);
  // An id without a case leaves a blank white 25 × 25 bitmap.
  switch (id) {
    case IDB_MORE_SYSTEM:  // a heart
      c.Ellipse(3, 4, 13, 14, kRed);
      c.Ellipse(12, 4, 22, 14, kRed);
      c.Polygon({{3, 11}, {22, 11}, {12, 22}}, kRed);
      break;
    case IDB_MORE_AGE:  // two speech bubbles
      c.Ellipse(1, 3, 15, 13, kMidBlue);
      c.Polygon({{4, 11}, {8, 12}, {3, 16}}, kMidBlue);
      c.Ellipse(10, 10, 24, 20, kGreen);
      c.Polygon({{20, 18}, {16, 19}, {22, 23}}, kGreen);
      break;
    case IDB_MORE_NATURAL:  // a leaf
      c.Ellipse(4, 3, 21, 21, kGreen);
      c.Line(6, 20, 19, 5, kWhite, 2);
      break;
    case IDB_MORE_NURSING:  // clipboard with a cross
      c.Rect(4, 3, 21, 24, RGB(190, 140, 80));
      c.Rect(6, 6, 19, 22, kWhite);
      c.Rect(9, 1, 16, 5, RGB(120, 120, 120));
      c.Rect(11, 9, 14, 19, kRed);
      c.Rect(8, 12, 17, 16, kRed);
      break;
    case IDB_MORE_PANELS:  // rack of tubes
      for (int k = 0; k < 4; k++) {
        COLORREF cap[] = {kRed, kMidBlue, kGreen, RGB(230, 180, 0)};
        c.Rect(3 + k * 5, 3, 7 + k * 5, 6, cap[k]);
        c.Rect(3 + k * 5, 6, 7 + k * 5, 20, RGB(220, 230, 240), RGB(90, 90, 90), 1);
      }
      // The grey bar is drawn after the tubes, so it crosses them.
      c.Rect(1, 14, 24, 17, RGB(90, 90, 90));
      break;
    case IDB_MORE_PREP:  // a person
      c.Ellipse(9, 2, 16, 9, kNavy);
      c.Polygon({{6, 23}, {8, 11}, {17, 11}, {19, 23}}, kNavy);
      break;
    case IDB_MORE_PRECAUTIONS:  // a shield
      c.Polygon({{12, 1}, {22, 5}, {20, 16}, {12, 23}, {4, 16}, {2, 5}}, kMidBlue);
      c.Rect(11, 6, 14, 18, kWhite);
      c.Rect(7, 10, 18, 13, kWhite);
      break;
    case IDB_MORE_BIBLIOGRAPHY:  // a book
      c.Rect(4, 3, 21, 22, RGB(140, 30, 30));
      c.Rect(6, 5, 19, 9, RGB(230, 200, 120));
      c.Rect(4, 20, 21, 23, RGB(240, 240, 230), RGB(140, 30, 30), 1);
      break;
  }
  return c.Release();
}

// The title picture, unpacked from what the build drew.
HBITMAP Title() {
  const size_t pixels = size_t(kTitleWidth) * kTitleHeight;
  // The vector starts zeroed. The fourth byte of each pixel stays 0, and pixels no run reaches
  // stay black.
  std::vector<uint8_t> bits(pixels * 4);
  size_t at = 0;
  // Each run holds its repeat count in the top 8 bits and its colour bytes in the low 24. The low
  // byte goes to the pixel's first byte. The count is clipped so it never writes past the last
  // pixel.
  for (size_t i = 0; i < kTitlePictureRunCount && at < pixels; i++) {
    uint32_t run = kTitlePictureRuns[i];
    for (size_t end = std::min(pixels, at + (run >> 24)); at < end; at++) {
      bits[at * 4] = uint8_t(run);
      bits[at * 4 + 1] = uint8_t(run >> 8);
      bits[at * 4 + 2] = uint8_t(run >> 16);
    }
  }
  return CreateBitmap(kTitleWidth, kTitleHeight, 1, 32, bits.data());
}
}  // namespace

// Each call builds a new bitmap that belongs to the caller.
HBITMAP MakeResourceBitmap(UINT id) {
  switch (id) {
    case IDB_TOOLBAR: return Toolbar();
    case IDB_LEGEND_BACK: return Legend(BackGlyph);
    case IDB_LEGEND_HOME: return Legend(HomeGlyph);
    case IDB_LEGEND_HISTORY: return Legend(HistoryGlyph);
    case IDB_LEGEND_EXIT: return Legend(ExitGlyph);
    case IDB_LEGEND_INFO: return Legend(InfoGlyph);
    case IDB_ICON_SUBINDEX: return Diamond();
    case IDB_ICON_TESTLIST: return TestListIcon();
    case IDB_ICON_TEST: return TestIcon();
    case IDB_BAND_ARROW: return Triangle(kBandColour);
    case IDB_HEADING_ARROW: return Triangle(kHeadingColour);
    case IDB_CLOSE_BOX: return CloseBox();
    case IDB_KEYBOARD: return Keyboard();
    case IDB_BIOHAZARD: return Biohazard();
    case IDB_TITLE: return Title();
    case IDB_MORE_SYSTEM:
    case IDB_MORE_AGE:
    case IDB_MORE_NATURAL:
    case IDB_MORE_NURSING:
    case IDB_MORE_PANELS:
    case IDB_MORE_PREP:
    case IDB_MORE_PRECAUTIONS:
    case IDB_MORE_BIBLIOGRAPHY:
      return MoreIcon(id);
    default:
      return nullptr;
  }
}
