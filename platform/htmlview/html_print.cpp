// Printing to PDF: see platform/print.h.
#include "platform/print.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "platform/htmlview/html_page.h"
#include "platform/htmlview/html_print.h"
#include "platform/gdi/surface.h"

namespace qx::html {

std::vector<int> PageCuts(const std::vector<std::pair<int, int>>& spans, int height, int room) {
  std::vector<int> cuts;
  height = std::max(height, 0);
  room = std::max(room, 1);
  // The lines as bands that do not overlap (lines that only touch stay apart): a cut may go
  // anywhere but strictly inside a band.
  std::vector<std::pair<int, int>> bands;
  for (auto span : spans) {
    if (span.second <= span.first) continue;
    if (!bands.empty() && span.first < bands.back().second) bands.back().second = std::max(bands.back().second, span.second);
    else bands.push_back(span);
  }
  int start = 0;
  while (height - start > room) {
    int limit = start + room;
    // The band the room's foot falls inside, if any.
    auto after = std::upper_bound(bands.begin(), bands.end(), limit,
                                  [](int y, const std::pair<int, int>& band) { return y <= band.first; });
    int cut = limit;
    if (after != bands.begin()) {
      const auto& band = *std::prev(after);
      if (band.first < limit && limit < band.second && band.first > start && band.second - band.first <= room)
        cut = band.first;
    }
    cuts.push_back(cut);
    start = cut;
  }
  cuts.push_back(height);
  return cuts;
}

}  // namespace qx::html

namespace {

using qx::html::Page;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Loads HTML into a page with the document's pictures and lays it out `width` pixels wide.
void LoadPage(Page& page, const std::wstring& html, const std::vector<QxPrintPicture>& pictures, int width) {
  std::string markup;
  AppendUtf8(markup, html);
  page.SetDrawSpaces(true);
  page.Load(markup);
  for (const std::string& source : page.ImageRequests()) {
    std::wstring wanted = WideFromUtf8(source);
    auto it = std::find_if(pictures.begin(), pictures.end(),
                           [&](const QxPrintPicture& p) { return p.source == wanted && p.bitmap; });
    cairo_surface_t* surface = it == pictures.end() ? nullptr : qx::BitmapSurface(it->bitmap);
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) continue;
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (it->width > 0 && it->width < width) width = it->width;
    if (it->height > 0 && it->height < height) height = it->height;
    // The picture's own pixels, copied, so that the PDF holds them and nothing beyond.
    cairo_surface_t* picture = cairo_image_surface_create(cairo_image_surface_get_format(surface), width, height);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    page.SetImage(source, picture, width, height);
    cairo_surface_destroy(picture);
  }
  page.Layout(width, 0);
}

// Paints the part of a laid-out page from `top` to `bottom` with its top-left at (x, y) points.
// The surface's device scale makes pixels points: drawing itself is at the identity, where the
// words are drawn exactly as they were measured for the layout.
void PaintPart(cairo_t* cr, Page& page, double x, double y, int width, int top, int bottom) {
  cairo_save(cr);
  cairo_translate(cr, x / kPrintPointsPerPixel, y / kPrintPointsPerPixel);
  page.Paint(cr, top, width, bottom - top);
  cairo_restore(cr);
}

constexpr int kMaxPages = 5000;  // far beyond any text of the content
constexpr double kHeaderGap = 10;  // points between the header's rule and the text
constexpr double kFooterRoom = 20;

}  // namespace

std::string QxPrintToPdf(const QxPrintDocument& doc, int* pageCount, std::string* error) {
  if (pageCount) *pageCount = 0;
  double usableWidth = doc.pageWidth - 2 * kPrintMargin;
  int width = int(usableWidth / kPrintPointsPerPixel);
  if (width < 50 || doc.pageHeight < 4 * kPrintMargin) {
    if (error) *error = "the paper is too small";
    return {};
  }
  Page header, body, footer;
  LoadPage(header, doc.header, doc.pictures, width);
  LoadPage(body, doc.body, doc.pictures, width);
  double headerHeight = header.Height() * kPrintPointsPerPixel;
  double bodyTop = kPrintMargin + headerHeight + kHeaderGap;
  double bodyBottom = doc.pageHeight - kPrintMargin - kFooterRoom;
  int room = int((bodyBottom - bodyTop) / kPrintPointsPerPixel);
  if (room < 50) {
    if (error) *error = "the header leaves no room for the text";
    return {};
  }
  std::vector<int> cuts = qx::html::PageCuts(body.InkSpans(), body.Height(), room);
  if (cuts.size() > size_t(kMaxPages)) {
    if (error) *error = "the text would take more than " + std::to_string(kMaxPages) + " pages";
    return {};
  }

  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, doc.pageWidth, doc.pageHeight);
  if (!doc.title.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, Utf8FromWide(doc.title).c_str());
  if (!doc.creator.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, Utf8FromWide(doc.creator).c_str());
  cairo_surface_set_device_scale(surface, kPrintPointsPerPixel, kPrintPointsPerPixel);
  cairo_t* cr = cairo_create(surface);
  int total = int(cuts.size());
  int top = 0;
  for (int n = 0; n < total; n++) {
    PaintPart(cr, header, kPrintMargin, kPrintMargin, width, 0, header.Height());
    double ruleY = kPrintMargin + headerHeight + kHeaderGap / 2;
    cairo_set_source_rgb(cr, 0.47, 0.55, 0.78);
    constexpr double s = kPrintPointsPerPixel;
    cairo_rectangle(cr, kPrintMargin / s, ruleY / s, usableWidth / s, 0.75 / s);
    cairo_fill(cr);
    PaintPart(cr, body, kPrintMargin, bodyTop, width, top, cuts[size_t(n)]);
    top = cuts[size_t(n)];
    std::wstring number = L"<p align=\"right\"><font size=\"1\" color=\"#666666\">" + std::to_wstring(n + 1) +
                          L" / " + std::to_wstring(total) + L"</font></p>";
    LoadPage(footer, number, {}, width);
    PaintPart(cr, footer, kPrintMargin, bodyBottom + 4, width, 0, footer.Height());
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(status);
    return {};
  }
  if (pageCount) *pageCount = total;
  return pdf;
}
