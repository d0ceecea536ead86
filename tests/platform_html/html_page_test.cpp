// Pages of the HTML view apart from its window. A page that is one picture and nothing else, as
// the figure window shows, against the layout engine's document of the same page: the same size,
// the same pixels, the same picture asked for. The user-agent style's rules reaching their elements.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/htmlview/html_page.h"

namespace {

struct Case {
  const char* name;
  int pictureWidth, pictureHeight;  // the bitmap; 0: a null bitmap; -1: not answered
  int boxWidth, boxHeight;          // the size its parent reports
  int viewWidth, viewHeight;
  bool shrink;
};

// The picture: a red frame around blue, so that a pixel out of place or scaled differently shows.
cairo_surface_t* Picture(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 1, 1, width - 2, height - 2);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

struct Shown {
  int width, height, heightElsewhere;
  std::vector<std::string> requests;
  std::vector<std::pair<int, int>> spans;
  std::vector<uint32_t> pixels;  // painted at scroll 0 and 7, at scale 1 and 2
};

Shown Show(const std::string& markup, const Case& c) {
  qx::html::Page page;
  page.SetShrink(c.shrink);
  page.Load(markup);
  Shown shown;
  shown.requests = page.ImageRequests();
  if (c.pictureWidth >= 0) {
    cairo_surface_t* picture = c.pictureWidth > 0 ? Picture(c.pictureWidth, c.pictureHeight) : nullptr;
    for (const std::string& source : shown.requests) page.SetImage(source, picture, c.boxWidth, c.boxHeight);
    if (picture) cairo_surface_destroy(picture);
  }
  shown.heightElsewhere = page.HeightAt(c.viewWidth + 40, c.viewHeight);
  page.Layout(c.viewWidth, c.viewHeight);
  shown.width = page.Width();
  shown.height = page.Height();
  shown.spans = page.InkSpans();
  EXPECT_TRUE(page.Links().empty());
  for (int scale : {1, 2}) {
    for (int scroll : {0, 7}) {
      int w = std::max(1, c.viewWidth), h = std::max(1, c.viewHeight);
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * scale, h * scale);
      cairo_surface_set_device_scale(s, scale, scale);
      cairo_t* cr = cairo_create(s);
      page.Paint(cr, scroll, w, h);
      cairo_destroy(cr);
      cairo_surface_flush(s);
      const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
      int stride = cairo_image_surface_get_stride(s) / 4;
      for (int y = 0; y < h * scale; y++)
        shown.pixels.insert(shown.pixels.end(), data + size_t(y) * stride, data + size_t(y) * stride + w * scale);
      cairo_surface_destroy(s);
    }
  }
  return shown;
}

TEST(HtmlPage, APageOfOnePictureIsShownAsTheEnginesDocumentOfIt) {
  // The engine's document of the same page, written with its body so that it is built.
  const std::string engine = "<html><body><IMG SRC=IDBM_T9></body></html>";
  const char* const pages[] = {"<html><IMG SRC=IDBM_T9></IMG></html>", "<HTML><img src=\"IDBM_T9\"></html>"};
  const Case cases[] = {
      {"the figure window's", 225, 150, 225, 150, 217, 198, false},
      {"shrunk to the view", 225, 150, 225, 150, 217, 198, true},
      {"wider than the view", 400, 100, 400, 100, 240, 296, false},
      {"wider, shrunk", 400, 100, 400, 100, 240, 296, true},
      {"taller than the view", 30, 400, 30, 400, 217, 198, false},
      {"lower than the text's ascent", 5, 3, 5, 3, 217, 198, false},
      {"one pixel", 1, 1, 1, 1, 217, 198, false},
      {"as high as the text's ascent", 12, 12, 12, 12, 217, 198, false},
      {"one pixel higher", 13, 13, 13, 13, 217, 198, false},
      {"a box larger than the bitmap", 30, 20, 60, 40, 217, 198, false},
      {"a box smaller than the bitmap", 60, 40, 30, 20, 217, 198, false},
      {"a box of no size", 30, 20, 0, 0, 217, 198, false},
      {"a box of no height", 30, 20, 30, 0, 217, 198, false},
      {"a box of no width", 30, 20, 0, 20, 217, 198, false},
      {"a null bitmap", 0, 0, 30, 20, 217, 198, false},
      {"not answered", -1, 0, 0, 0, 217, 198, false},
      {"a view of no size", 30, 20, 30, 20, 0, 0, true},
      {"a view narrower than the margins", 30, 20, 30, 20, 5, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown expected = Show(engine, c);
    ASSERT_EQ(expected.requests, std::vector<std::string>{"IDBM_T9"});
    for (const char* page : pages) {
      SCOPED_TRACE(page);
      const Shown shown = Show(page, c);
      EXPECT_EQ(shown.requests, expected.requests);
      EXPECT_EQ(shown.width, expected.width);
      EXPECT_EQ(shown.height, expected.height);
      EXPECT_EQ(shown.heightElsewhere, expected.heightElsewhere);
      EXPECT_EQ(shown.spans, expected.spans);
      EXPECT_TRUE(shown.pixels == expected.pixels) << "the painted view differs";
    }
  }
}

// Pages that look like one picture but are more, or name it in a way the parser reads otherwise,
// are the engine's: they show what it makes of them.
TEST(HtmlPage, PagesOfMoreThanOnePictureAreLeftToTheEngine) {
  const Case c{"", 30, 20, 30, 20, 217, 198, false};
  const struct {
    const char* page;
    const char* same;  // the same page as the engine builds it
  } pages[] = {
      {"<html><IMG SRC=a&amp;b></IMG></html>", "<html><body><IMG SRC=a&amp;b></body></html>"},
      {"<html><IMG SRC=IDBM_T9></IMG></html>text", "<html><body><IMG SRC=IDBM_T9>text</body></html>"},
      {"<html><IMG SRC=IDBM_T9 width=10></IMG></html>", "<html><body><IMG SRC=IDBM_T9 width=10></body></html>"},
      {"<html><IMG SRC='IDBM_T9'></IMG></html>", "<html><body><IMG SRC='IDBM_T9'></body></html>"},
      {"<html><IMG SRC=\"IDBM T9\"></IMG></html>", "<html><body><IMG SRC=\"IDBM T9\"></body></html>"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    const Shown expected = Show(p.same, c);
    const Shown shown = Show(p.page, c);
    EXPECT_EQ(shown.requests, expected.requests);
    EXPECT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown.pixels == expected.pixels);
  }
}

}  // namespace

namespace {

// The page painted in a view of that size: ARGB pixels, row by row.
struct Painting {
  int width, height;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Painting Paint(const std::string& markup, int width, int height) {
  qx::html::Page page;
  page.Load(markup);
  page.Layout(width, height);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  page.Paint(cr, 0, width, height);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  Painting p{width, height, {}};
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  for (int y = 0; y < height; y++)
    p.pixels.insert(p.pixels.end(), data + size_t(y) * cairo_image_surface_get_stride(s) / 4,
                    data + size_t(y) * cairo_image_surface_get_stride(s) / 4 + width);
  cairo_surface_destroy(s);
  return p;
}

constexpr uint32_t kWhite = 0xFFFFFF;

// The boxes of ink of a painting, one per run of rows holding any: left, top, right, bottom.
std::vector<std::array<int, 4>> InkRows(const Painting& p) {
  std::vector<std::array<int, 4>> boxes;
  bool open = false;
  for (int y = 0; y < p.height; y++) {
    int left = p.width, right = -1;
    for (int x = 0; x < p.width; x++)
      if ((p.At(x, y) & kWhite) != kWhite) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) {
      open = false;
      continue;
    }
    if (!open) boxes.push_back({left, y, right, y});
    open = true;
    auto& b = boxes.back();
    b = {std::min(b[0], left), b[1], std::max(b[2], right), y};
  }
  return boxes;
}

}  // namespace

// The user-agent rules of bare tag names reach every element of the tag as it is made; the rules
// that depend on an element's context, attributes or class are matched by the engine and, as they
// weigh more, outweigh the tag rules.
TEST(HtmlPage, UserAgentRulesOfContextOutweighThoseOfTags) {
  // A link's text is blue; an anchor without a target has the body's black.
  auto blue = [](const Painting& p) {
    return std::count_if(p.pixels.begin(), p.pixels.end(), [](uint32_t c) { return (c & kWhite) == 0x0000FF; });
  };
  EXPECT_GT(blue(Paint("<html><body><a href=\"X1\">a link</a></body></html>", 240, 40)), 10);
  EXPECT_EQ(blue(Paint("<html><body><a name=\"X1\">an anchor</a></body></html>", 240, 40)), 0);

  // A list inside a list is marked with circles (the middle of the mark left light), its own list
  // with discs (dark all through); the lists of the two marks have nothing else to draw.
  const Painting lists = Paint("<html><body><ul><li>&nbsp;<ul><li>&nbsp;</ul></ul></body></html>", 240, 80);
  const auto marks = InkRows(lists);
  ASSERT_EQ(marks.size(), 2u);
  auto middle = [&](const std::array<int, 4>& b) { return lists.At((b[0] + b[2]) / 2, (b[1] + b[3]) / 2) & 0xFF; };
  EXPECT_LT(middle(marks[0]), 0x40u) << "a disc";
  EXPECT_GT(middle(marks[1]), 0x80u) << "a circle";
  EXPECT_GT(marks[1][0], marks[0][0]) << "the inner list is indented";
  // The inner list has no margin of its own: its mark stands one line below the outer one,
  // as in a list whose second item is on the same level.
  const auto flat = InkRows(Paint("<html><body><ul><li>&nbsp;<li>&nbsp;</ul></body></html>", 240, 80));
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(marks[1][1] - marks[0][1], flat[1][1] - flat[0][1]);
}

// A paint draws only the part of the page in view, and leaves out the parts of the document far
// from it: whatever the scroll position, the view shows exactly that part of the whole page
// painted at once (superscripts and subscripts reaching past their paragraph, cells, list marks,
// glued words among them).
TEST(HtmlPage, AViewScrolledAnywhereShowsThatPartOfTheWholePage) {
  std::string markup = "<html><body>";
  for (int k = 0; k < 12; k++) {
    markup += "<p>Paragraph " + std::to_string(k) + " of sample text, not for clinical use: CO<sub>2</sub> and m<sup>2</sup>";
    markup += k % 3 ? "" : " <font size=7>big<sup>up</sup><sub>down</sub></font>";
    markup += "</p>";
    if (k % 4 == 1) markup += "<ul><li>one<li>two<ul><li>inner</ul></ul>";
    if (k % 4 == 2)
      markup += "<table border=1 cellpadding=2 cellspacing=0 width=\"100%\"><tr><th>a<th>b<tr><td>1<sup>9</sup>"
                "<td>x<sub>y</sub></table>";
  }
  markup += "</body></html>";
  qx::html::Page page;
  page.Load(markup);
  page.Layout(240, 100);
  const Painting whole = Paint(markup, 240, page.Height());
  ASSERT_GT(whole.height, 600);
  const int viewHeight = 40;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, viewHeight);
  int differing = 0;
  for (int scroll = 0; scroll + viewHeight <= whole.height; scroll += 3) {
    cairo_t* cr = cairo_create(s);
    page.Paint(cr, scroll, 240, viewHeight);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    for (int y = 0; y < viewHeight; y++)
      for (int x = 0; x < 240; x++)
        if ((data[size_t(y) * cairo_image_surface_get_stride(s) / 4 + x] & kWhite) != (whole.At(x, scroll + y) & kWhite))
          differing++;
  }
  cairo_surface_destroy(s);
  EXPECT_EQ(differing, 0);
}
