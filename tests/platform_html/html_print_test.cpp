// Printing HTML to PDF: where pages end, and what a PDF made by the HTML view's renderer holds
// (read back with poppler-utils: pdftotext, pdfinfo, pdfimages).
#include <gtest/gtest.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/htmlview/html_page.h"
#include "platform/htmlview/html_print.h"
#include "platform/print.h"
#include "tests/pdf_tools.h"

namespace {

using qx::html::PageCuts;

TEST(PageCuts, PagesEndBetweenLines) {
  using Spans = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    Spans spans;
    int height, room;
    std::vector<int> cuts;
  } cases[] = {
      {"fits on one sheet", {{0, 10}, {10, 20}}, 20, 100, {20}},
      {"an empty page is one sheet", {}, 0, 100, {0}},
      {"the room's foot between two lines", {{0, 50}, {50, 100}, {100, 150}}, 150, 100, {100, 150}},
      {"a line across the foot goes to the next sheet", {{0, 45}, {45, 90}, {90, 135}, {135, 180}}, 180, 100,
       {90, 180}},
      {"lines of one row overlap: the row moves whole", {{0, 80}, {85, 97}, {90, 110}}, 110, 100, {85, 110}},
      {"a gap between lines at the foot is cut at the foot", {{0, 40}, {60, 140}}, 140, 50, {50, 100, 140}},
      {"a picture taller than a sheet is cut at the foot", {{0, 10}, {10, 250}}, 250, 100, {100, 200, 250}},
      {"a line starting at the sheet's top is not moved", {{0, 120}}, 120, 100, {100, 120}},
  };
  // The case's text is printed with any failure, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(PageCuts(c.spans, c.height, c.room), c.cuts) << c.what;
}

TEST(PageCuts, MarkedBlocksStayTogether) {
  qx::html::Page page;
  page.Load("<p>one</p><div class=\"qx-keep-together\"><p>two</p><p>three</p></div>"
            "<p class=\"qx-keep-with-next\">four</p><p>five</p><p>six</p>");
  // After layout, InkSpans holds a span for each line and also wider spans for the marked blocks.
  page.Layout(300, 0);
  auto spans = page.InkSpans();
  std::vector<std::pair<int, int>> lines;  // the six lines: spans that hold no other span
  for (auto s : spans)
    if (std::none_of(spans.begin(), spans.end(),
                     [&](auto o) { return o != s && o.first >= s.first && o.second <= s.second; }))
      lines.push_back(s);
  // One line for each of the six paragraphs, so lines[1] is "two", lines[4] is "five" and so on.
  ASSERT_EQ(lines.size(), 6u);
  auto has = [&](std::pair<int, int> span) { return std::find(spans.begin(), spans.end(), span) != spans.end(); };
  // A marked block shows up as one span covering its lines, and PageCuts then treats it as a
  // single line it will not split.
  EXPECT_TRUE(has({lines[1].first, lines[2].second})) << "two and three as one";
  EXPECT_TRUE(has({lines[3].first, lines[4].second})) << "four with five";
  // So a page whose foot falls between two and three ends above two.
  EXPECT_EQ(PageCuts(spans, page.Height(), lines[2].first + 1)[0], lines[1].first);
}

TEST(PrintToPdf, TextStaysTextAndPicturesKeepTheirPixels) {
  // A 900 × 200 picture: wider than the text area, so it is shown smaller, its pixels all kept.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 900, 200);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The bitmap is made from the cairo surface, so the surface can be destroyed at once; the bitmap
  // is deleted only after the PDF has been checked.
  HBITMAP bitmap = qx::BitmapFromSurface(surface);
  cairo_surface_destroy(surface);

  QxPrintDocument doc;
  doc.header = L"<p><b>Sample header</b></p>";
  doc.body = L"<p>First paragraph, sample text.</p><p><img src=\"fig\"></p><p>Last paragraph &amp; more.</p>";
  doc.pictures = {{L"fig", bitmap}};
  doc.title = L"Sample title";
  int pages = 0;
  std::string error;
  // An empty string means no PDF was made, and error then says why.
  std::string pdf = QxPrintToPdf(doc, &pages, &error);
  ASSERT_FALSE(pdf.empty()) << error;
  EXPECT_EQ(pages, 1);
  // The process id in the name keeps test runs that overlap from writing the same file.
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("qlx-print-" + std::to_string(getpid()) + ".pdf");
  std::ofstream(file, std::ios::binary) << pdf;
  std::string text = PdfText(file, false);
  EXPECT_NE(text.find("Sample header"), std::string::npos) << text;
  EXPECT_NE(text.find("First paragraph, sample text."), std::string::npos) << text;
  EXPECT_NE(text.find("Last paragraph & more."), std::string::npos) << text;
  EXPECT_NE(PdfInfo(file).find("Sample title"), std::string::npos);
  std::string images = PdfImages(file);
  // pdfimages lists each embedded image with its pixel width and height, so this match shows the
  // picture kept all 900 × 200 pixels although it is shown smaller.
  EXPECT_NE(images.find(" 900   200 "), std::string::npos) << "embedded at its own 900 × 200 pixels:\n" << images;
  std::filesystem::remove(file);
  DeleteObject(bitmap);

  // Paper too small for the margins and the header: said, no PDF.
  doc.pageWidth = doc.pageHeight = 100;
  EXPECT_TRUE(QxPrintToPdf(doc, &pages, &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
