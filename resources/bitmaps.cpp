// The application's bitmaps, drawn by the program itself at the sizes and in the colours the
// windows expect, through the platform's drawing functions.
#include <cmath>
#include <initializer_list>

#include "resources/resource_ids.h"
#include "common/globals.h"

namespace {
// A memory drawing surface that becomes a bitmap resource.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background) : w_(width), h_(height) {
    // A device bitmap, not a DIB section: nothing reads its bits, and drawing on a DIB section
    // copies them back after every call.
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    Fill(0, 0, width, height, background);
  }
  ~Canvas() {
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
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kNavy = RGB(22, 41, 97);
const COLORREF kBlue = RGB(0, 75, 151);
const COLORREF kMidBlue = RGB(52, 101, 186);
const COLORREF kRed = RGB(200, 30, 30);
const COLORREF kGreen = RGB(30, 130, 60);

// Glyphs shared by the toolbar (18 × 18 cells) and the legend (12 × 11), drawn in a box at
// (x, y) of size s, with the given colour.
void BackGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  int m = s / 2;
  c.Polygon({{x + 1, y + m}, {x + m, y + 1}, {x + m, y + s / 3}, {x + s - 2, y + s / 3}, {x + s - 2, y + s - 1 - s / 3},
             {x + m, y + s - 1 - s / 3}, {x + m, y + s - 2}},
            col);
}
void HomeGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  int m = s / 2;
  c.Polygon({{x + m, y + 1}, {x + s - 1, y + m}, {x + 1, y + m}}, col);
  c.Rect(x + s / 5, y + m, x + s - s / 5, y + s - 1, col);
  c.Rect(x + m - s / 8, y + s - 1 - s / 3, x + m + s / 8 + 1, y + s - 1, kWhite);
}
void HistoryGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  c.Ellipse(x + 1, y + 1, x + s - 1, y + s - 1, kWhite, col, s > 14 ? 2 : 1);
  int m = s / 2;
  c.Line(x + m, y + m, x + m, y + 3, col, s > 14 ? 2 : 1);
  c.Line(x + m, y + m, x + s - 4, y + m, col, s > 14 ? 2 : 1);
}
void ExitGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  c.Rect(x + 2, y + 1, x + s - 5, y + s - 1, col);
  c.Rect(x + 4, y + 3, x + s - 7, y + s - 1, kWhite);
  c.Polygon({{x + s - 1, y + s / 2}, {x + s / 2, y + s / 4}, {x + s / 2, y + s - 1 - s / 4}}, kRed);
}
void InfoGlyph(Canvas& c, int x, int y, int s, COLORREF col) {
  c.Ellipse(x + 1, y, x + s - 1, y + s, col);
  int m = s / 2;
  c.Rect(m + x - 1, y + s / 2 - 1, m + x + 1, y + s - 3, kWhite);
  c.Rect(m + x - 1, y + 2, m + x + 1, y + 4, kWhite);
}

HBITMAP Toolbar() {
  Canvas c(90, 18, kWhite);
  BackGlyph(c, 0, 0, 18, kBlue);
  HomeGlyph(c, 18, 0, 18, kBlue);
  HistoryGlyph(c, 36, 0, 18, kBlue);
  ExitGlyph(c, 54, 0, 18, kBlue);
  InfoGlyph(c, 72, 0, 18, kBlue);
  return c.Release();
}

HBITMAP Legend(void (*glyph)(Canvas&, int, int, int, COLORREF)) {
  Canvas c(12, 11, kWhite);
  glyph(c, 0, 0, 11, kBlue);
  return c.Release();
}

HBITMAP Diamond() {
  Canvas c(11, 11, kWhite);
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

// Title picture of the start-up dialog: it fills the dialog, "Enter Product" sits on it.
HBITMAP Title() {
  const int w = 240, h = 289;
  Canvas c(w, h, RGB(236, 241, 250));
  c.Fill(0, 0, w, 70, kHeadingColour);
  c.Text(L"Quellix", {0, 6, w, 46}, kWhite, 34, FW_BOLD, L"Palatino Linotype");
  c.Text(L"Laboratory & Diagnostic Tests", {0, 44, w, 66}, kWhite, 14, FW_NORMAL, L"Palatino Linotype");
  // A test tube and a flask.
  c.Rect(74, 86, 90, 170, RGB(250, 250, 255), RGB(80, 80, 110), 2);
  c.Rect(76, 130, 88, 168, RGB(200, 40, 50));
  c.Ellipse(74, 160, 90, 176, RGB(200, 40, 50), RGB(80, 80, 110), 2);
  c.Rect(70, 82, 94, 90, kNavy);
  c.Polygon({{136, 86}, {154, 86}, {154, 116}, {180, 168}, {110, 168}, {136, 116}}, RGB(250, 250, 255),
            RGB(80, 80, 110), 2);
  c.Polygon({{122, 144}, {168, 144}, {178, 165}, {112, 165}}, RGB(40, 120, 200));
  c.Text(L"A nursing reference", {0, 184, w, 204}, kNavy, 15, FW_SEMIBOLD, L"Palatino Linotype");
  c.Text(L"Sample content - not for clinical use", {0, 206, w, 224}, kRed, 12, FW_NORMAL, L"DejaVu Sans");
  c.Text(L"Tap Enter Product to begin", {0, 226, w, 244}, RGB(96, 107, 149), 11, FW_NORMAL, L"DejaVu Sans");
  c.Fill(0, h - 8, w, 8, kHeadingColour);
  return c.Release();
}
}  // namespace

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
