// The title picture of the start-up dialog: it fills the dialog, "Enter Product" sits on it.
#include "resources/canvas.h"
#include "resources/title/picture.h"
#include "common/globals.h"

// Draws on a 240 by 289 canvas with a pale blue ground. Later shapes paint over earlier ones, so
// the order of the calls matters. Release hands the finished bitmap to the caller.
HBITMAP DrawTitlePicture() {
  const int w = kTitleWidth, h = kTitleHeight;
  BitmapCanvas c(w, h, RGB(236, 241, 250));
  c.Fill(0, 0, w, 70, kHeadingColour);
  c.Text(L"Quellix", {0, 6, w, 46}, kWhite, 34, FW_BOLD, L"Palatino Linotype");
  c.Text(L"Laboratory & Diagnostic Tests", {0, 44, w, 66}, kWhite, 14, FW_NORMAL, L"Palatino Linotype");
  // A test tube and a flask.
  c.Rect(74, 86, 90, 170, RGB(250, 250, 255), RGB(80, 80, 110), 2);
  // Red liquid fills rows 130 to 168 of the tube. The ellipse then rounds its bottom, and the navy
  // bar drawn next covers the tube's top as its rim.
  c.Rect(76, 130, 88, 168, RGB(200, 40, 50));
  c.Ellipse(74, 160, 90, 176, RGB(200, 40, 50), RGB(80, 80, 110), 2);
  c.Rect(70, 82, 94, 90, kNavy);
  c.Polygon({{136, 86}, {154, 86}, {154, 116}, {180, 168}, {110, 168}, {136, 116}}, RGB(250, 250, 255),
            RGB(80, 80, 110), 2);
  c.Polygon({{122, 144}, {168, 144}, {178, 165}, {112, 165}}, RGB(40, 120, 200));
  c.Text(L"A nursing reference", {0, 184, w, 204}, kNavy, 15, FW_SEMIBOLD, L"Palatino Linotype");
  c.Text(L"Sample content - not for clinical use", {0, 206, w, 224}, kRed, 12, FW_NORMAL, L"DejaVu Sans");
  c.Text(L"Tap Enter Product to begin", {0, 226, w, 244}, RGB(96, 107, 149), 11, FW_NORMAL, L"DejaVu Sans");
  // An 8-pixel band at the bottom, rows 281 to 288, echoes the heading.
  c.Fill(0, h - 8, w, 8, kHeadingColour);
  return c.Release();
}
