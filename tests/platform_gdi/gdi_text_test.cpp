// Fonts and text: face mapping, cell heights, extents, DrawTextW's layout flags and prefixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform_gdi/canvas.h"

namespace {

HFONT MakeFont(const wchar_t* face, int height, int weight = 0, bool italic = false) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

// The face pango actually loads for a font handle.
std::string LoadedFace(HFONT font, int* weight) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = qx::MakeLayout(cr, font);
  PangoFont* loaded = pango_context_load_font(pango_layout_get_context(layout), qx::FontDescription(font));
  PangoFontDescription* desc = pango_font_describe(loaded);
  std::string family = pango_font_description_get_family(desc);
  *weight = pango_font_description_get_weight(desc);
  pango_font_description_free(desc);
  g_object_unref(loaded);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return family;
}

// A cell-height request as it was resolved by loading fonts step by step: the family's ratio
// measured at 1000 pixels, then the size stepped down on the 1/16-pixel grid, the font loaded at
// each step, until the hinted ascent + descent fits the cell (but not below four fifths of the
// first guess).
struct ResolvedCell {
  int ascent, descent, em, aveCharWidth, size;
};

ResolvedCell ResolveCellStepByStep(const wchar_t* face, int weight, bool italic, int cell) {
  bool namedCell = false;
  std::string family = qx::gdi::FamilyForFace(face, &namedCell);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family.c_str());
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  auto metrics = [&](int size, int* ascent, int* descent, int* ave) {
    pango_font_description_set_absolute_size(desc, size);
    PangoFont* font = pango_context_load_font(qx::gdi::SharedPangoContext(), desc);
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    *ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
    *descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
    *ave = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
    g_object_unref(font);
    return *ascent + *descent;
  };
  const int step = PANGO_SCALE / 16;
  auto onGrid = [step](long long size) { return static_cast<int>(std::max<long long>(size - size % step, step)); };
  int ascent = 0, descent = 0, ave = 0;
  int refCell = metrics(1000 * PANGO_SCALE, &ascent, &descent, &ave);
  int size = onGrid(static_cast<long long>(cell) * 1000 * PANGO_SCALE / refCell);
  int lowest = size * 4 / 5;
  while (metrics(size, &ascent, &descent, &ave) > cell && size - step >= lowest && size > step) size -= step;
  pango_font_description_free(desc);
  descent = std::min(descent, cell);
  return {cell - descent, descent, PANGO_PIXELS(size), ave, size};
}

// The faces the program asks for by cell height (the UI faces, the pictures' lettering, the
// serif and fixed faces a page may name, a face no font has), in the weights and styles it uses,
// at the cell heights it uses and more, small to large: the fit worked out from the design
// metrics gives the same size and metrics as loading font after font. (Fewer faces than the face
// cache holds, so that none of them is the default face given past its bound.)
TEST(GdiFonts, CellHeightMetricsMatchTheStepByStepFit) {
  struct Request {
    const wchar_t* face;
    int weight;
    bool italic;
  } requests[] = {{L"", FW_NORMAL, false},           {L"", FW_SEMIBOLD, false},
                  {L"", FW_BOLD, false},             {L"", FW_NORMAL, true},
                  {L"DejaVu Sans", FW_NORMAL, false}, {L"DejaVu Sans", FW_BOLD, false},
                  {L"Times New Roman", FW_NORMAL, false}, {L"Times New Roman", FW_BOLD, true},
                  {L"Courier New", FW_NORMAL, false}, {L"No Such Face", FW_NORMAL, false}};
  const int cells[] = {1, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 23, 27, 34, 41, 60};
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Request& r : requests) {
    for (int cell : cells) {
      HFONT font = MakeFont(r.face, cell, r.weight, r.italic);
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICW tm{};
      ASSERT_TRUE(GetTextMetricsW(dc, &tm));
      int size = pango_font_description_get_size(qx::FontDescription(font));
      SelectObject(dc, old);
      DeleteObject(font);
      ResolvedCell want = ResolveCellStepByStep(r.face, r.weight, r.italic, cell);
      SCOPED_TRACE(testing::Message() << "face '" << std::string(r.face, r.face + wcslen(r.face)) << "' weight "
                                      << r.weight << " italic " << r.italic << " cell " << cell);
      EXPECT_EQ(size, want.size);
      EXPECT_EQ(tm.tmHeight, cell);
      EXPECT_EQ(tm.tmAscent, want.ascent);
      EXPECT_EQ(tm.tmDescent, want.descent);
      EXPECT_EQ(tm.tmInternalLeading, std::max(0, cell - want.em));
      EXPECT_EQ(tm.tmAveCharWidth, want.aveCharWidth);
    }
  }
  DeleteDC(dc);
}

// A cell height costs one font load, and the first of its family one more at most, to learn the
// family's design metrics (step by step it cost one at 1000 pixels and one for every step).
TEST(GdiFonts, ACellHeightLoadsOneFont) {
  HDC dc = CreateCompatibleDC(nullptr);
  auto loadsFor = [&](int cell) {
    size_t before = qx::gdi::FontLoads();
    HFONT font = MakeFont(L"Courier New", cell, 300, true);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmHeight, cell);
    SelectObject(dc, old);
    DeleteObject(font);
    return qx::gdi::FontLoads() - before;
  };
  EXPECT_LE(loadsFor(43), 2u) << "the family's first cell";
  for (int cell : {41, 44, 47, 53}) EXPECT_EQ(loadsFor(cell), 1u) << cell;
  EXPECT_EQ(loadsFor(47), 0u) << "a face resolved before";
  DeleteDC(dc);
}

TEST(GdiFonts, FaceNamesResolveToPinnedFamilies) {
  struct Case {
    const wchar_t* face;
    int weight;
    const char* family;
    bool bold;
  } cases[] = {
      {L"Palatino Linotype", 0, "P052", false},  {L"Palatino Linotype", 600, "P052", true},
      {L"palatino linotype", FW_BOLD, "P052", true}, {L"Tahoma", 0, "DejaVu Sans", false},
      {L"System", 0, "DejaVu Sans", false},      {L"", 0, "DejaVu Sans", false},
      {L"Courier New", 0, "DejaVu Sans Mono", false},
  };
  for (const Case& c : cases) {
    HFONT font = MakeFont(c.face, 17, c.weight);
    int weight = 0;
    EXPECT_EQ(LoadedFace(font, &weight), c.family) << c.weight;
    EXPECT_EQ(weight >= PANGO_WEIGHT_BOLD, c.bold) << c.family << " " << c.weight;
    DeleteObject(font);
  }
  int weight = 0;
  EXPECT_EQ(LoadedFace(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), &weight), "DejaVu Sans");
  EXPECT_EQ(LoadedFace(nullptr, &weight), "DejaVu Sans");
}

// Height of the ink of a capital H: what the eye takes as the size of a font.
int CapitalHeight(HFONT font) {
  Canvas canvas(60, 60);
  SelectObject(canvas.dc(), font);
  TextOutW(canvas.dc(), 2, 2, L"H", 1);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  RECT ink = canvas.Ink();
  return ink.bottom - ink.top;
}

// Pages can name any face: past a bound, new faces are the default one instead of more memory.
// Run in a child process, since the face cache lives as long as the process.
TEST(GdiFontsDeathTest, FaceCacheIsBounded) {
  EXPECT_EXIT(
      {
        std::vector<HFONT> fonts;
        for (int n = 0; n < 600; n++) {
          std::wstring face = L"Made-up face " + std::to_wstring(n);
          fonts.push_back(MakeFont(face.c_str(), 17, 0));
          qx::FontDescription(fonts.back());
        }
        char* described = pango_font_description_to_string(qx::FontDescription(fonts.front()));
        bool firstKept = std::string(described).find("made-up face 0") != std::string::npos;
        g_free(described);
        bool lastDefault = qx::FontDescription(fonts.back()) == qx::FontDescription(nullptr);
        std::_Exit(firstKept && lastDefault ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(GdiFonts, PositiveHeightIsTheCellNegativeTheEm) {
  Canvas canvas(1, 1);
  for (int height : {17, 12, 24, 9}) {
    for (const wchar_t* face : {L"Palatino Linotype", L"Tahoma"}) {
      HFONT cellFont = MakeFont(face, height, 600);
      HFONT emFont = MakeFont(face, -height, 600);
      HGDIOBJ old = SelectObject(canvas.dc(), cellFont);
      TEXTMETRICW tm{};
      ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
      EXPECT_EQ(tm.tmHeight, height);
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
      EXPECT_GT(tm.tmAveCharWidth, 0);
      EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
      EXPECT_EQ(tm.tmWeight, 600);
      // Lines of text are one cell apart.
      RECT rc{0, 0, 500, 0};
      EXPECT_EQ(DrawTextW(canvas.dc(), L"Two\nlines", -1, &rc, DT_CALCRECT), 2 * height);
      SelectObject(canvas.dc(), emFont);
      GetTextMetricsW(canvas.dc(), &tm);
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, height);
      EXPECT_GT(tm.tmHeight, height);
      EXPECT_GT(CapitalHeight(emFont), CapitalHeight(cellFont));
      SelectObject(canvas.dc(), old);
      DeleteObject(cellFont);
      DeleteObject(emFont);
    }
  }
  // The serif face keeps a quarter of its cell above the capitals: a 17-pixel cell has a
  // 12.75-pixel em, and the capitals stand about 9 pixels tall.
  HFONT normal = MakeFont(L"Palatino Linotype", 17);
  SelectObject(canvas.dc(), normal);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  EXPECT_EQ(tm.tmInternalLeading, 17 - 13);  // the em rounded to whole pixels
  EXPECT_NEAR(CapitalHeight(normal), 9, 1);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(normal);
  GetTextMetricsW(canvas.dc(), &tm);  // the DC's default font
  EXPECT_EQ(tm.tmHeight, 13);
  LOGFONTW lf{};
  EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, 13);
}

TEST(GdiText, ExtentGrowsWithEveryCharacter) {
  Canvas canvas(1, 1);
  HFONT font = MakeFont(L"Palatino Linotype", 17);
  SelectObject(canvas.dc(), font);
  const wchar_t* text = L"Hemoglobin A1c, 24-hour urine (mg/dL)";
  SIZE previous{0, 0};
  for (int n = 0; n <= static_cast<int>(wcslen(text)); ++n) {
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), text, n, &size));
    EXPECT_EQ(size.cy, 17);
    if (n > 0) {
      EXPECT_GT(size.cx, previous.cx) << n;
    }
    previous = size;
  }
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override { font_ = MakeFont(L"Palatino Linotype", 17, 600); }
  void TearDown() override { DeleteObject(font_); }

  // Draws text in black on a fresh 200 × 40 canvas and returns the ink's bounding box.
  RECT InkOf(const wchar_t* text, RECT rc, UINT format, int* result = nullptr) {
    Canvas canvas(200, 40);
    SelectObject(canvas.dc(), font_);
    SetBkMode(canvas.dc(), TRANSPARENT);
    int r = DrawTextW(canvas.dc(), text, -1, &rc, format);
    if (result) *result = r;
    RECT ink = canvas.Ink();
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    return ink;
  }

  SIZE Extent(const wchar_t* text) {
    Canvas canvas(1, 1);
    SelectObject(canvas.dc(), font_);
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc(), text, static_cast<int>(wcslen(text)), &size);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    return size;
  }

  RECT CalcRect(const wchar_t* text, RECT rc, UINT format) {
    Canvas canvas(1, 1);
    SelectObject(canvas.dc(), font_);
    DrawTextW(canvas.dc(), text, -1, &rc, format | DT_CALCRECT);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    return rc;
  }

  HFONT font_ = nullptr;
};

TEST_F(DrawTextTest, AlignmentFlagsPlaceTheLine) {
  const wchar_t* text = L"Main Index";
  const RECT rc{10, 5, 190, 35};  // 180 × 30
  SIZE size = Extent(text);
  // Without clipping, so that no glyph overhang is cut and every placement shows the same ink.
  RECT base = InkOf(text, rc, DT_SINGLELINE | DT_NOCLIP);
  ASSERT_GT(base.right, base.left);
  struct Case {
    UINT format;
    int dx, dy;
  } cases[] = {
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, (180 - size.cx) / 2, (30 - size.cy) / 2},
      {DT_CENTER | DT_VCENTER, (180 - size.cx) / 2, (30 - size.cy) / 2},  // vertical centring without SINGLELINE too
      {DT_RIGHT | DT_SINGLELINE, 180 - size.cx, 0},
      {DT_BOTTOM | DT_SINGLELINE, 0, 30 - size.cy},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    int result = 0;
    RECT ink = InkOf(text, rc, c.format | DT_NOCLIP, &result);
    EXPECT_EQ(ink.left - base.left, c.dx) << std::hex << c.format;
    EXPECT_EQ(ink.top - base.top, c.dy) << std::hex << c.format;
    EXPECT_EQ(ink.right - ink.left, base.right - base.left);
    EXPECT_EQ(result, c.dy + size.cy) << std::hex << c.format;
  }
}

TEST_F(DrawTextTest, LineBreaks) {
  const wchar_t* heading = L"Guidelines for Age-Specific Communication";  // wraps in the 238-pixel band
  SIZE whole = Extent(heading);
  ASSERT_GT(whole.cx, 238);
  struct Case {
    const wchar_t* text;
    RECT rc;
    UINT format;
    int lines;
  } cases[] = {
      {heading, {2, 0, 240, 37}, DT_WORDBREAK, 2},
      {heading, {2, 0, 240, 37}, 0, 1},  // format 0 breaks only at line feeds
      {L"One\nTwo\r\nThree", {0, 0, 200, 60}, 0, 3},
      {L"One\nTwo", {0, 0, 200, 60}, DT_SINGLELINE, 1},
      {L"One\nTwo", {0, 0, 200, 60}, DT_SINGLELINE | DT_WORDBREAK, 1},
      {L"Word", {0, 0, 1, 60}, DT_WORDBREAK, 4},  // a word wider than the rectangle breaks at characters
  };
  for (const Case& c : cases) {
    RECT calc = CalcRect(c.text, c.rc, c.format);
    EXPECT_EQ(calc.bottom - calc.top, c.lines * 17) << c.format;
    EXPECT_EQ(calc.left, c.rc.left);
  }
  // The rectangle computed for one line is as wide as the text.
  RECT one = CalcRect(L"Main Index", RECT{3, 24, 80, 41}, DT_SINGLELINE);
  EXPECT_EQ(one.right - one.left, Extent(L"Main Index").cx);
  // A wrapped text is as wide as its longest line, and its ink covers two lines.
  RECT two = CalcRect(heading, RECT{2, 0, 240, 37}, DT_WORDBREAK);
  EXPECT_LE(two.right, 240);
  EXPECT_GT(two.right - two.left, 238 / 2);
  RECT ink = InkOf(heading, RECT{2, 0, 200, 40}, DT_WORDBREAK);
  EXPECT_GT(ink.bottom - ink.top, 17);
}

TEST_F(DrawTextTest, AmpersandPrefixes) {
  struct Case {
    const wchar_t* text;
    UINT format;
    const wchar_t* shown;
  } cases[] = {
      {L"&File", 0, L"File"},
      {L"A&&B", 0, L"A&B"},
      {L"A&&B", DT_NOPREFIX, L"A&&B"},
      {L"Trailing&", 0, L"Trailing"},
      {L"Agree && Don't Show Again", DT_SINGLELINE, L"Agree & Don't Show Again"},
  };
  for (const Case& c : cases) {
    RECT calc = CalcRect(c.text, RECT{0, 0, 400, 40}, c.format);
    EXPECT_EQ(calc.right - calc.left, Extent(c.shown).cx) << static_cast<const void*>(c.text);
  }
  // The character after a single ampersand is underlined: ink reaches below the baseline.
  RECT plain = InkOf(L"File", RECT{0, 0, 200, 40}, 0);
  RECT marked = InkOf(L"&File", RECT{0, 0, 200, 40}, 0);
  EXPECT_GT(marked.bottom, plain.bottom);
  EXPECT_EQ(marked.left, plain.left);
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  RECT clipped = InkOf(L"WWWWWWWWWW", RECT{0, 0, 20, 20}, DT_SINGLELINE);
  EXPECT_LE(clipped.right, 20);
  RECT free = InkOf(L"WWWWWWWWWW", RECT{0, 0, 20, 20}, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(free.right, 20);
}

TEST_F(DrawTextTest, OpaqueBackgroundCoversTheTextBox) {
  SIZE size = Extent(L"Home");
  for (bool textOut : {false, true}) {
    Canvas canvas(100, 40);
    SelectObject(canvas.dc(), font_);
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    RECT rc{7, 9, 100, 40};
    if (textOut) TextOutW(canvas.dc(), 7, 9, L"Home", 4);
    else DrawTextW(canvas.dc(), L"Home", -1, &rc, 0);
    RECT ink = canvas.Ink();
    EXPECT_EQ(ink.left, 7);
    EXPECT_EQ(ink.top, 9);
    EXPECT_EQ(ink.right, 7 + size.cx);
    EXPECT_EQ(ink.bottom, 9 + size.cy);
    EXPECT_EQ(GetPixel(canvas.dc(), 7, 9), RGB(255, 0, 0));
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  }
}

TEST_F(DrawTextTest, TextColourIsTheDcs) {
  Canvas canvas(60, 20);
  SelectObject(canvas.dc(), font_);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(0, 0, 255));
  EXPECT_EQ(qx::DcTextColor(canvas.dc()), RGB(0, 0, 255));
  EXPECT_EQ(qx::DcFont(canvas.dc()), font_);
  RECT rc{0, 0, 60, 20};
  DrawTextW(canvas.dc(), L"IIII", -1, &rc, DT_SINGLELINE);
  // The stems of the letters are solid text colour somewhere.
  bool blue = false;
  for (int y = 0; y < 20 && !blue; ++y)
    for (int x = 0; x < 60 && !blue; ++x) blue = GetPixel(canvas.dc(), x, y) == RGB(0, 0, 255);
  EXPECT_TRUE(blue);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

// A text drawn again is drawn from the coverage kept from an earlier drawing: it must give the
// same pixels as drawing its glyphs, whatever the face, the colour, a clip that cuts it, glyphs
// that touch or overlap, an ellipsis, several lines, or underlined text (drawn as before).
TEST(GdiText, TextDrawnAgainLooksAsWhenFirstDrawn) {
  struct Case {
    const wchar_t* face;
    int height, weight;
    bool italic, underline;
    const wchar_t* text;
    RECT rc;
    UINT format;
    COLORREF color;
  } cases[] = {
      {L"Tahoma", 13, FW_NORMAL, false, false, L"Glucose, fasting (plasma)", {4, 4, 196, 24}, DT_SINGLELINE | DT_VCENTER, RGB(0, 0, 156)},
      {L"Palatino Linotype", 17, FW_NORMAL, false, false, L"AVAWAY office fjord Te", {2, 2, 198, 30}, DT_SINGLELINE, RGB(0, 0, 0)},
      {L"Palatino Linotype", 17, FW_BOLD, true, false, L"Wave fifty ffi \u00e9\u00df", {2, 2, 198, 30}, DT_SINGLELINE, RGB(200, 30, 30)},
      {L"Tahoma", 13, FW_NORMAL, false, false, L"A name far too long for the narrow row it is on", {3, 3, 90, 20}, DT_SINGLELINE | DT_END_ELLIPSIS, RGB(0, 0, 0)},
      {L"Tahoma", 13, FW_NORMAL, false, false, L"Cut by the clip of the row", {10, 6, 70, 14}, DT_SINGLELINE, RGB(0, 0, 0)},
      {L"DejaVu Sans", 12, FW_NORMAL, false, false, L"Several lines of words that wrap in the box", {2, 2, 120, 60}, DT_WORDBREAK, RGB(0, 120, 0)},
      {L"Tahoma", 13, FW_NORMAL, false, true, L"Underlined yjg", {2, 2, 150, 22}, DT_SINGLELINE, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    lf.lfUnderline = c.underline;
    wcscpy(lf.lfFaceName, c.face);
    HFONT font = CreateFontIndirectW(&lf);
    auto draw = [&](Canvas& canvas) {
      HGDIOBJ old = SelectObject(canvas.dc(), font);
      SetBkMode(canvas.dc(), TRANSPARENT);
      SetTextColor(canvas.dc(), c.color);
      RECT rc = c.rc;
      DrawTextW(canvas.dc(), c.text, -1, &rc, c.format);
      SelectObject(canvas.dc(), old);
    };
    Canvas first(200, 64), second(200, 64), third(200, 64);
    draw(first);
    draw(second);
    draw(third);
    EXPECT_FALSE(first.Ink().right == 0) << "the text is drawn";
    int differ = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 200; ++x) {
        COLORREF want = GetPixel(first.dc(), x, y);
        if (GetPixel(second.dc(), x, y) != want || GetPixel(third.dc(), x, y) != want) differ++;
      }
    EXPECT_EQ(differ, 0);
    DeleteObject(font);
  }
}

}  // namespace
