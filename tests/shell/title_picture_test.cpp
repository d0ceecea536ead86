// The title picture the build drew and compiled into the program is, pixel for pixel, the one the
// drawing makes now on this machine (a stale build or a change of fonts would show here).
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "resources/title/picture.h"

namespace {
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> colours;
};

Pixels Read(HBITMAP bitmap) {
  Pixels p;
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return p;
  p.width = info.bmWidth;
  p.height = info.bmHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) p.colours.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return p;
}

TEST(TitlePicture, BuiltPictureIsTheDrawnOne) {
  QxTestReset();
  Pixels built = Read(MakeResourceBitmap(IDB_TITLE));
  Pixels drawn = Read(DrawTitlePicture());
  ASSERT_EQ(built.width, kTitleWidth);
  ASSERT_EQ(built.height, kTitleHeight);
  ASSERT_EQ(drawn.width, kTitleWidth);
  ASSERT_EQ(drawn.height, kTitleHeight);
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < built.colours.size(); i++)
    if (built.colours[i] != drawn.colours[i] && !differ++) first = i;
  EXPECT_EQ(differ, 0u) << "first at x " << first % kTitleWidth << ", y " << first / kTitleWidth;
  // The picture is not one flat colour: the lettering and the drawing are there.
  EXPECT_NE(built.colours[size_t(20) * kTitleWidth + 120], built.colours[size_t(120) * kTitleWidth + 10]);
}
}  // namespace
