// Pixel-exact shapes, lines and fills in a memory DC, and the lifetime of GDI objects.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform_gdi/canvas.h"

namespace {

// Casts a stock object to a brush so it can go straight to FillRect or FrameRect. Here it is only
// called with brush indices.
HBRUSH Stock(int index) { return static_cast<HBRUSH>(GetStockObject(index)); }

// One drawing step and the 8 × 6 picture expected after it. PixelExact runs each step on a fresh
// white canvas, so a pen or brush a case leaves selected never reaches the next case.
struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;
  const char* art;  // 8 × 6, see Canvas::Art
};

const ShapeCase kShapes[] = {
    {"FillRect leaves out the right column and bottom row",
     [](HDC dc) {
       // Right and bottom are exclusive: columns 1..3 and rows 1..2 are filled, giving three '#'
       // on each of two rows.
       RECT rc{1, 1, 4, 3};
       FillRect(dc, &rc, Stock(BLACK_BRUSH));
     },
     "........|.###....|.###....|........|........|........"},
    {"Rectangle: 1-pixel outline on the edge pixels, brush inside",
     [](HDC dc) {
       HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
       HGDIOBJ old = SelectObject(dc, red);
       // The black outline takes columns 1 and 5 and rows 0 and 3. The red brush fills only the
       // pixels between them, columns 2..4 of rows 1..2.
       Rectangle(dc, 1, 0, 6, 4);
       SelectObject(dc, old);
       DeleteObject(red);
     },
     ".#####..|.#rrr#..|.#rrr#..|.#####..|........|........"},
    {"Rectangle with a null pen fills one column and one row less",
     [](HDC dc) {
       // These selections are never undone; the canvas is thrown away after the case, so nothing
       // else sees them.
       SelectObject(dc, GetStockObject(NULL_PEN));
       SelectObject(dc, GetStockObject(BLACK_BRUSH));
       // With no pen, the box 1..5 × 1..4 fills only columns 1..3 and rows 1..2. Its last column
       // and row are where the outline would have been.
       Rectangle(dc, 1, 1, 5, 4);
     },
     "........|.###....|.###....|........|........|........"},
    {"Rectangle with a 2-pixel pen grows the outline by one pixel outwards",
     [](HDC dc) {
       HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
       SelectObject(dc, pen);
       SelectObject(dc, GetStockObject(NULL_BRUSH));
       // The 2-pixel outline spreads over columns 1..6 and rows 1..5. Under the null brush, only
       // columns 3..4 of row 3 stay white inside it.
       Rectangle(dc, 2, 2, 7, 6);
       // Selecting a stock pen first means the custom pen is no longer in the DC when DeleteObject
       // frees it.
       SelectObject(dc, GetStockObject(BLACK_PEN));
       DeleteObject(pen);
     },
     "........|.######.|.######.|.##..##.|.######.|.######."},
    {"FrameRect draws a 1-pixel border inside the rectangle",
     [](HDC dc) {
       RECT rc{1, 1, 5, 5};
       // The border lies on columns 1 and 4 and rows 1 and 4, all inside the exclusive right and
       // bottom edges.
       FrameRect(dc, &rc, Stock(BLACK_BRUSH));
     },
     "........|.####...|.#..#...|.#..#...|.####...|........"},
    {"LineTo leaves out its end point, horizontally and vertically",
     [](HDC dc) {
       MoveToEx(dc, 1, 1, nullptr);
       // The horizontal line paints x 1..4 and the vertical one paints y 0..2; neither end point
       // is painted.
       LineTo(dc, 5, 1);
       MoveToEx(dc, 6, 0, nullptr);
       LineTo(dc, 6, 3);
     },
     "......#.|.####.#.|......#.|........|........|........"},
    {"Slanted lines follow the pixel walk and continue from the current position",
     [](HDC dc) {
       MoveToEx(dc, 0, 0, nullptr);
       // The first segment leaves (4,4) unpainted, but the second segment starts there and paints
       // it. That segment then stops short of (7,1), so row 1 ends in '.'.
       LineTo(dc, 4, 4);
       LineTo(dc, 7, 1);
     },
     "#.......|.#......|..#...#.|...#.#..|....#...|........"},
    {"A dotted pen alternates three pixels on and three off",
     [](HDC dc) {
       HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
       SelectObject(dc, pen);
       MoveToEx(dc, 0, 0, nullptr);
       // Pixels 0..7 follow the pattern on 0..2, off 3..5, on again 6..7, which gives "###...##".
       LineTo(dc, 8, 0);
       SelectObject(dc, GetStockObject(BLACK_PEN));
       DeleteObject(pen);
     },
     "###...##|........|........|........|........|........"},
    {"A wide horizontal line is centred on its row",
     [](HDC dc) {
       HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
       SelectObject(dc, pen);
       MoveToEx(dc, 1, 2, nullptr);
       // The ink covers rows 1..3 and columns 0..7, one pixel past each end point of the 1..6
       // line.
       LineTo(dc, 6, 2);
       SelectObject(dc, GetStockObject(BLACK_PEN));
       DeleteObject(pen);
     },
     "........|########|########|########|........|........"},
    {"Polygon: outline through the vertices, brush inside",
     [](HDC dc) {
       HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
       SelectObject(dc, red);
       POINT pts[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
       // The outline runs through the vertex pixels themselves, so column 5 and row 4 are inked.
       // The pen's black shows on the edges and the red brush inside.
       Polygon(dc, pts, 4);
       SelectObject(dc, GetStockObject(WHITE_BRUSH));
       DeleteObject(red);
     },
     "........|.#####..|.#rrr#..|.#rrr#..|.#####..|........"},
    {"SetPixel sets exactly one pixel",
     [](HDC dc) { SetPixel(dc, 3, 2, RGB(0, 255, 0)); },
     "........|........|...g....|........|........|........"},
    {"IntersectClipRect limits later drawing; GetPixel outside the clip is CLR_INVALID ('?')",
     [](HDC dc) {
       // The clip keeps only x 2..3. Every pixel outside it reads back as CLR_INVALID, which
       // Canvas::Symbol turns into '?'.
       EXPECT_EQ(IntersectClipRect(dc, 2, 0, 4, 8), SIMPLEREGION);
       RECT rc{0, 1, 8, 2};
       FillRect(dc, &rc, Stock(BLACK_BRUSH));
     },
     "??..????|??##????|??..????|??..????|??..????|??..????"},
    {"A system colour index + 1 is taken as a brush",
     [](HDC dc) {
       RECT rc{0, 0, 2, 1};
       // This handle value is not a created object but a colour index plus one; COLOR_WINDOWTEXT
       // paints black here.
       FillRect(dc, &rc, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
     },
     "##......|........|........|........|........|........"},
};

// The case's name is attached to the failure message, so a mismatch names the shape that broke.
TEST(GdiShapes, PixelExact) {
  for (const ShapeCase& c : kShapes) {
    Canvas canvas(8, 6);
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.Art(), c.art) << c.name;
  }
}

TEST(GdiShapes, EllipseStaysInsideItsBoxAndIsFilled) {
  Canvas canvas(12, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(canvas.dc(), red);
  // The ink's bounding box must equal the ellipse's box exactly: 1..10 across and 1..8 down, with
  // the exclusive edges at 11 and 9.
  Ellipse(canvas.dc(), 1, 1, 11, 9);
  RECT ink = canvas.Ink();
  EXPECT_EQ(ink.left, 1);
  EXPECT_EQ(ink.top, 1);
  EXPECT_EQ(ink.right, 11);
  EXPECT_EQ(ink.bottom, 9);
  EXPECT_EQ(GetPixel(canvas.dc(), 6, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(255, 255, 255));  // corners stay clear
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 5), RGB(0, 0, 0));  // outline at the sides
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// A fresh memory DC starts with BLACK_PEN and WHITE_BRUSH selected. Both created objects are
// swapped out before deletion, so DeleteObject frees them.
TEST(GdiObjects, SelectReturnsThePreviousObject) {
  Canvas canvas(2, 2);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
}

TEST(GdiObjects, DeletingASelectedObjectIsHarmless) {
  Canvas canvas(3, 1);
  HDC dc = canvas.dc();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // DeleteObject reports success on a selected brush, yet the brush goes on painting until it is
  // swapped out.
  EXPECT_TRUE(DeleteObject(red));
  // Still selected, so still drawing; freed once the DC lets go of it.
  Rectangle(dc, 0, 0, 3, 2);
  // The 0..3 × 0..2 box with no pen fills columns 0..1 of the only row, which gives "rr.".
  EXPECT_EQ(canvas.Art(), "rr.");
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), red);
  // Swapping the brush out completed the deferred delete, so a second delete fails.
  EXPECT_FALSE(DeleteObject(red));
  EXPECT_EQ(SelectObject(dc, red), nullptr);  // a stale handle is refused
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
  for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                    NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
    HGDIOBJ obj = GetStockObject(index);
    ASSERT_NE(obj, nullptr) << index;
    // Deleting a stock object reports success, but the same handle is still returned and, as shown
    // below, still paints.
    EXPECT_TRUE(DeleteObject(obj));
    EXPECT_EQ(GetStockObject(index), obj);
  }
  Canvas canvas(1, 1);
  RECT rc{0, 0, 1, 1};
  FillRect(canvas.dc(), &rc, Stock(BLACK_BRUSH));
  EXPECT_EQ(canvas.Art(), "#");
  HBRUSH sys = GetSysColorBrush(COLOR_WINDOW);
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), sys);
  EXPECT_TRUE(DeleteObject(sys));
  // The system colour brush also survives deletion: FillRect returns 1 and paints the pixel back
  // to white.
  EXPECT_EQ(FillRect(canvas.dc(), &rc, sys), 1);
  EXPECT_EQ(canvas.Art(), ".");
}

TEST(GdiObjects, MemoryDcStateSetters) {
  Canvas canvas(1, 1);
  HDC dc = canvas.dc();
  // A fresh memory DC starts OPAQUE, with black text on a white background. Each setter returns
  // the value it replaces.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 0)), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
  POINT old{};
  MoveToEx(dc, 5, 6, nullptr);
  MoveToEx(dc, 0, 0, &old);
  EXPECT_EQ(old.x, 5);
  EXPECT_EQ(old.y, 6);
  // The bitmap is 1 × 1, so x = 1 is outside it.
  EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);  // outside the bitmap
  EXPECT_FALSE(DeleteDC(nullptr));
}

TEST(GdiRects, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out{};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  RECT expect{5, 5, 10, 10};
  EXPECT_TRUE(EqualRect(&out, &expect));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &far));
  expect = RECT{0, 0, 40, 40};
  EXPECT_TRUE(EqualRect(&out, &expect));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge excluded
  EXPECT_FALSE(PtInRect(&a, POINT{5, 10}));
  // Traced: {0,0,10,10} offset by (2,3) becomes {2,3,12,13}, and inflating by 1 gives {1,2,13,14}.
  OffsetRect(&a, 2, 3);
  InflateRect(&a, 1, 1);
  expect = RECT{1, 2, 13, 14};
  EXPECT_TRUE(EqualRect(&a, &expect));
}

}  // namespace
