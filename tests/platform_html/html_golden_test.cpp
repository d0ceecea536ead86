// Golden pictures of the three kinds of page the application shows: a long table with a spanning
// header and notes after the document's end, a text page with fonts, sub- and superscripts, and
// a figure page whose one picture is answered through NM_INLINE_IMAGE.
#include "html_fixture.h"
#include "html_pages.h"

namespace {

TEST_F(HtmlViewTest, GoldenTablePage) {
  HWND view = CreateView();
  SendMessageW(view, DTM_TABLEPAGE, 0, 0);
  ShowPage(view, html_pages::TablePage());
  EXPECT_TRUE(MatchesGolden("table_top"));
  // The end of the page: the last rows and the notes.
  SetFocus(GetWindow(view, GW_CHILD));
  QxKey("End");
  EXPECT_TRUE(MatchesGolden("table_end"));
}

TEST_F(HtmlViewTest, GoldenTextPage) {
  HWND view = CreateView();
  ShowPage(view, html_pages::TextPage());
  EXPECT_TRUE(MatchesGolden("text"));
}

// A picture with a different colour in each quarter and a dark diagonal, so that a flipped or
// shifted picture shows.
HBITMAP Figure() {
  constexpr int w = 205, h = 180;
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 3780, 3780, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  int stride = (w * 3 + 3) / 4 * 4;
  for (int row = 0; row < h; row++) {
    int y = h - 1 - row;  // rows are stored bottom-up
    for (int x = 0; x < w; x++) {
      uint8_t* d = static_cast<uint8_t*>(bits) + size_t(row) * stride + 3 * x;
      COLORREF c = y < h / 2 ? (x < w / 2 ? RGB(230, 80, 60) : RGB(60, 160, 90))
                             : (x < w / 2 ? RGB(70, 110, 220) : RGB(240, 200, 60));
      if (std::abs(x * h - y * w) < 2 * w) c = RGB(20, 20, 20);
      d[0] = GetBValue(c);
      d[1] = GetGValue(c);
      d[2] = GetRValue(c);
    }
  }
  return bitmap;
}

TEST_F(HtmlViewTest, GoldenFigurePage) {
  // The figure window's view: inside a 225-pixel window, shrinking off.
  HWND view = CreateView(0, 4, 24, 217, 198);
  SendMessageW(view, DTM_ENABLESHRINK, 0, FALSE);
  g_answer = Answer::Later;
  ShowPage(view, html_pages::FigurePage());
  ASSERT_EQ(g_imageRequests.size(), 1u);
  EXPECT_EQ(g_imageRequests[0].source, L"IDBM_T2");
  AnswerImages(view, Figure, TRUE);
  EXPECT_TRUE(MatchesGolden("figure"));
}

}  // namespace
