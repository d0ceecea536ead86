// Painting only when idle, window surfaces and the composed screen, stylus routing and the dump.
#include <cstdlib>
#include <cstring>

#include "platform/testing.h"
#include "platform/gdi/surface.h"
#include "tests/platform_core/core_fixture.h"

namespace coretest {
namespace {

uint32_t PixelAt(int x, int y) {
  cairo_surface_t* s = qx::CairoSurface(qx::ComposeScreen());
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
}

HWND Filled(HWND parent, COLORREF color, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
  static int n = 0;
  std::wstring name = L"Fill" + std::to_wstring(++n);
  static std::vector<std::wstring> names;
  names.push_back(name);
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecProc;
  wc.lpszClassName = names.back().c_str();
  wc.hbrBackground = CreateSolidBrush(color);
  RegisterClassW(&wc);
  return CreateWindowExW(0, names.back().c_str(), L"", style | (parent ? WS_CHILD : WS_POPUP), x, y, w, h, parent,
                         nullptr, nullptr, nullptr);
}

TEST_F(CoreTest, PaintComesOnlyWhenNothingIsQueued) {
  HWND a = Top();
  qx::PumpPending();
  Log().clear();
  std::vector<UINT> order;
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (h == a && (msg == WM_PAINT || msg == WM_USER)) order.push_back(msg);
    return false;
  };
  InvalidateRect(a, nullptr, TRUE);
  InvalidateRect(a, nullptr, FALSE);  // coalesced into the same paint
  PostMessageW(a, WM_USER, 0, 0);
  PostMessageW(a, WM_USER, 0, 0);
  EXPECT_TRUE(order.empty());  // invalidating only marks
  qx::PumpPending();
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER, WM_PAINT}));
  EXPECT_FALSE(qx::HasPendingWork());
  // UpdateWindow paints at once, and only when something is invalid.
  order.clear();
  UpdateWindow(a);
  EXPECT_TRUE(order.empty());
  InvalidateRect(a, nullptr, FALSE);
  UpdateWindow(a);
  EXPECT_EQ(order, (std::vector<UINT>{WM_PAINT}));
  EXPECT_FALSE(qx::HasPendingWork());
}

TEST_F(CoreTest, InvalidatingOneWindowPaintsOnlyThatOne) {
  HWND main = Top();
  HWND a = Child(main, 1, 0, 0, 100, 100);
  HWND b = Child(main, 2, 0, 0, 100, 100);  // over a
  qx::PumpPending();
  Log().clear();
  InvalidateRect(a, nullptr, TRUE);
  qx::PumpPending();
  EXPECT_EQ(Count(a, WM_PAINT), 1);
  EXPECT_EQ(Count(b, WM_PAINT), 0);
  EXPECT_EQ(Count(main, WM_PAINT), 0);
  EXPECT_EQ(Count(a, WM_ERASEBKGND), 1);
  // Hidden windows are not painted until they are shown.
  ShowWindow(b, SW_HIDE);
  InvalidateRect(b, nullptr, TRUE);
  qx::PumpPending();
  EXPECT_EQ(Count(b, WM_PAINT), 0);
  ShowWindow(b, SW_SHOW);
  qx::PumpPending();
  EXPECT_EQ(Count(b, WM_PAINT), 1);
}

TEST_F(CoreTest, PaintHandlersCannotMakePaintsRepeat) {
  HWND a = Top();
  int paints = 0;
  bool validate = false;
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (h != a || msg != WM_PAINT) return false;
    ++paints;
    if (validate) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
    }
    InvalidateRect(h, nullptr, TRUE);  // invalidates itself while painting
    *r = 0;
    return true;  // and (the first time) never validates
  };
  qx::PumpPending();
  EXPECT_EQ(paints, 1);
  validate = true;
  InvalidateRect(a, nullptr, TRUE);
  qx::PumpPending();
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(qx::HasPendingWork());
}

TEST_F(CoreTest, ScreenIsComposedFromWindowSurfacesWithChildrenClipped) {
  HWND back = Filled(nullptr, RGB(255, 0, 0), 0, 26, 240, 294);
  HWND child = Filled(back, RGB(0, 0, 255), 200, 100, 100, 50);  // runs past the parent's right edge
  HWND pop = Filled(nullptr, RGB(0, 255, 0), 10, 200, 50, 50, WS_VISIBLE | WS_BORDER);
  ASSERT_TRUE(back && child && pop);
  unsigned long serial = qx::ScreenSerial();
  qx::PumpPending();
  EXPECT_NE(qx::ScreenSerial(), serial);
  // Pixels are 0x00RRGGBB.
  EXPECT_EQ(PixelAt(5, 40), 0xFF0000u);
  EXPECT_EQ(PixelAt(210, 130), 0x0000FFu);  // the child, in device coordinates 200 + x, 26 + 100 + y
  EXPECT_EQ(PixelAt(239, 130), 0x0000FFu);
  EXPECT_EQ(PixelAt(20, 210), 0x00FF00u);   // the pop-up over its sibling
  EXPECT_EQ(PixelAt(10, 210), 0x000000u);   // its 1-pixel border
  // Hiding a window uncovers what lies below without repainting it.
  Log().clear();
  ShowWindow(pop, SW_HIDE);
  qx::PumpPending();
  EXPECT_EQ(Count(back, WM_PAINT), 0);
  EXPECT_EQ(PixelAt(20, 210), 0xFF0000u);
}

// Fills a rectangle of a window's client area through a DC of its own, outside any paint.
void FillOutsidePaint(HWND hwnd, RECT r, COLORREF color) {
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

// The screen is composed again only where something changed since the last time; every kind of
// change must still show at once, and nothing that went may stay behind.
TEST_F(CoreTest, AScreenComposedAgainShowsEveryChangeAndNothingThatWent) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
  struct Probe {
    int x, y;  // device screen
    COLORREF want;
  };
  struct Case {
    const char* name;
    // Changes the windows made by the case (the red back, a blue child at 20,20 of its client
    // (device 20,46) 60 × 40, a green child overlapping it at 60,40 60 × 40).
    void (*change)(HWND back, HWND blue, HWND green);
    std::vector<Probe> probes;
  } cases[] = {
      {"a child moved", [](HWND, HWND blue, HWND) { MoveWindow(blue, 140, 150, 60, 40, TRUE); },
       {{30, 56, kRed}, {150, 206, kBlue}}},
      {"a child hidden", [](HWND, HWND blue, HWND) { ShowWindow(blue, SW_HIDE); }, {{30, 56, kRed}, {70, 76, kGreen}}},
      {"a child destroyed", [](HWND, HWND, HWND green) { DestroyWindow(green); },
       {{70, 76, kBlue}, {110, 96, kRed}}},
      {"a child made smaller", [](HWND, HWND blue, HWND) { MoveWindow(blue, 20, 20, 10, 10, TRUE); },
       {{25, 51, kBlue}, {40, 70, kRed}}},
      {"the lower child raised", [](HWND, HWND blue, HWND) { SetWindowPos(blue, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
       {{70, 76, kBlue}, {110, 96, kGreen}}},
      {"a child drawn on outside its paint", [](HWND, HWND blue, HWND) { FillOutsidePaint(blue, {0, 0, 10, 10}, kGreen); },
       {{25, 51, kGreen}, {35, 61, kBlue}}},
      {"an opaque child cleared to transparent",
       [](HWND, HWND blue, HWND) {
         HDC dc = GetDC(blue);
         qx::ClearToTransparent(dc);
         ReleaseDC(blue, dc);
       },
       {{30, 56, kRed}, {70, 76, kGreen}}},
      {"the parent painted anew beneath its children",
       [](HWND back, HWND, HWND) { FillOutsidePaint(back, {0, 0, 240, 294}, kGreen); },
       {{5, 30, kGreen}, {30, 56, kBlue}, {130, 90, kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND back = Filled(nullptr, kRed, 0, 26, 240, 294);
    HWND blue = Filled(back, kBlue, 20, 20, 60, 40);
    HWND green = Filled(back, kGreen, 60, 40, 60, 40);
    ASSERT_TRUE(back && blue && green);
    qx::PumpPending();
    // Composed twice: the second time with nothing changed.
    ASSERT_EQ(QxScreenPixel(30, 56), kBlue);
    ASSERT_EQ(QxScreenPixel(70, 76), kGreen);
    ASSERT_EQ(QxScreenPixel(130, 150), kRed);
    c.change(back, blue, green);
    qx::PumpPending();
    for (const Probe& p : c.probes) EXPECT_EQ(QxScreenPixel(p.x, p.y), p.want) << p.x << "," << p.y;
    DestroyWindow(back);
    qx::PumpPending();
    EXPECT_EQ(QxScreenPixel(30, 56), RGB(255, 255, 255)) << "nothing left of the windows";
  }
}

// A new window's pixels are its own only where it paints: wherever it does not, what lies below
// shows, whatever its first paint begins with and at any screen scale.
TEST_F(CoreTest, ANewWindowShowsWhatLiesBelowWhereverItDoesNotPaint) {
  WNDCLASSW bare{};
  bare.lpfnWndProc = RecProc;
  bare.lpszClassName = L"Bare";
  ASSERT_NE(RegisterClassW(&bare), 0);
  constexpr COLORREF kBelow = RGB(255, 0, 0), kBrush = RGB(0, 255, 0), kInk = RGB(0, 0, 255);
  const RECT kSquare{10, 10, 30, 30};  // client coordinates
  enum class First { BorderAndBrush, Square, HalfErased, InnerFrame, NothingDrawn };
  struct Case {
    const char* name;
    First first;
    // The colour of a client pixel (x, y) of the 100 × 60 pop-up; its border is black.
    COLORREF (*expected)(int x, int y);
  } cases[] = {
      {"a border and its class brush", First::BorderAndBrush, [](int, int) { return kBrush; }},
      {"a square and no brush", First::Square,
       [](int x, int y) { return x >= 10 && x < 30 && y >= 10 && y < 30 ? kInk : kBelow; }},
      {"half erased by its own handler", First::HalfErased, [](int x, int) { return x < 49 ? kInk : kBelow; }},
      {"the frame of a smaller rectangle", First::InnerFrame,
       [](int x, int y) {
         bool edge = (x == 10 || x == 29) && y >= 10 && y < 30 ? true : (y == 10 || y == 29) && x >= 10 && x < 30;
         return edge ? kInk : kBelow;
       }},
      {"a DC taken and nothing drawn", First::NothingDrawn, [](int, int) { return kBelow; }},
  };
  for (int scale : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      qx::SetScreenScale(scale);
      HWND below = Filled(nullptr, kBelow, 0, 26, 240, 294);
      HBRUSH ink = CreateSolidBrush(kInk);
      Hook() = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
        if (c.first == First::HalfErased && msg == WM_ERASEBKGND && h != below) {
          RECT half{0, 0, 49, 58};
          FillRect(reinterpret_cast<HDC>(wp), &half, ink);
          *r = 1;
          return true;
        }
        if (msg != WM_PAINT || h == below) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (c.first == First::Square) FillRect(dc, &kSquare, ink);
        if (c.first == First::InnerFrame) FrameRect(dc, &kSquare, ink);
        EndPaint(h, &ps);
        *r = 0;
        return true;
      };
      HWND pop = c.first == First::BorderAndBrush || c.first == First::HalfErased
                     ? Filled(nullptr, kBrush, 20, 100, 100, 60, WS_VISIBLE | WS_BORDER)
                     : CreateWindowExW(0, L"Bare", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 100, 100, 60, nullptr,
                                       nullptr, nullptr, nullptr);
      ASSERT_TRUE(below && pop);
      if (c.first == First::NothingDrawn) {
        ValidateRect(pop, nullptr);  // no paint comes; only a DC is taken
        ReleaseDC(pop, GetDC(pop));
      }
      qx::PumpPending();
      cairo_surface_t* s = qx::CairoSurface(qx::ComposeScreen());
      cairo_surface_flush(s);
      const unsigned char* data = cairo_image_surface_get_data(s);
      int stride = cairo_image_surface_get_stride(s);
      int wrong = 0;
      for (int y = 0; y < 60; y++)
        for (int x = 0; x < 100; x++) {
          bool border = x == 0 || y == 0 || x == 99 || y == 59;
          COLORREF want = border ? (c.first == First::NothingDrawn ? kBelow : RGB(0, 0, 0)) : c.expected(x - 1, y - 1);
          for (int sy = 0; sy < scale; sy++)
            for (int sx = 0; sx < scale; sx++) {
              uint32_t px = *reinterpret_cast<const uint32_t*>(data + size_t((100 + y) * scale + sy) * stride +
                                                                ((20 + x) * scale + sx) * 4);
              COLORREF got = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
              if (got != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got;
            }
        }
      EXPECT_EQ(wrong, 0);
      Hook() = nullptr;
      DestroyWindow(pop);
      DestroyWindow(below);
      DeleteObject(ink);
    }
  }
  qx::SetScreenScale(1);
}

TEST_F(CoreTest, StylusGoesToTheTopmostShownEnabledWindowInClientCoordinates) {
  HWND main = Top(WS_VISIBLE | WS_BORDER);
  HWND under = Child(main, 1, 10, 10, 100, 100);
  HWND over = Child(main, 2, 50, 50, 100, 100);
  HWND hidden = Child(main, 3, 0, 0, 240, 290, 0);
  struct Case {
    int x, y;
    HWND target;
    int cx, cy;
  } cases[] = {
      {20, 40, under, 9, 3},      // 1 border + 10 offset: screen (20, 40) is client (9, 3) of `under`
      {70, 90, over, 19, 13},     // where both lie, the later one is on top
      {200, 300, main, 199, 273},
  };
  for (const Case& c : cases) {
    Log().clear();
    Tap(c.x, c.y);
    qx::PumpPending();
    auto downs = Got(c.target, WM_LBUTTONDOWN);
    auto ups = Got(c.target, WM_LBUTTONUP);
    ASSERT_EQ(downs.size(), 1u) << c.x << "," << c.y;
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lp), c.cx);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lp), c.cy);
    EXPECT_EQ(Count(hidden, WM_LBUTTONDOWN), 0);
  }
  // The window that took the stylus-down keeps it until the stylus-up, even outside.
  Log().clear();
  qx::StylusDown(20, 40);
  qx::StylusMove(200, 300);
  qx::StylusUp(220, 310);
  qx::PumpPending();
  EXPECT_EQ(Count(under, WM_MOUSEMOVE), 1);
  ASSERT_EQ(Count(under, WM_LBUTTONUP), 1);
  EXPECT_EQ(GET_X_LPARAM(Got(under, WM_LBUTTONUP)[0].lp), 209);
  EXPECT_EQ(Count(main, WM_LBUTTONUP), 0);
  // A disabled window (and everything in it) gets nothing.
  EnableWindow(main, FALSE);
  Log().clear();
  Tap(70, 90);
  qx::PumpPending();
  EXPECT_TRUE(Got(over, WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(Got(main, WM_LBUTTONDOWN).empty());
}

TEST_F(CoreTest, TapsOnAWindowScrollBarScrollIt) {
  HWND main = Top();
  HWND view = Child(main, 1, 0, 0, 200, 200, WS_VISIBLE | WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  EXPECT_EQ(SetScrollInfo(view, SB_VERT, &si, TRUE), 0);
  si.nPos = 500;
  si.fMask = SIF_POS;
  EXPECT_EQ(SetScrollInfo(view, SB_VERT, &si, TRUE), 90);  // clamped to max - page + 1
  EXPECT_EQ(SetScrollPos(view, SB_VERT, 0, TRUE), 90);
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 0);
  struct Case {
    int y;
    int code;
  } cases[] = {{26 + 3, SB_LINEUP}, {26 + 196, SB_LINEDOWN}, {26 + 150, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    Log().clear();
    Tap(195, c.y);
    qx::PumpPending();
    auto scrolls = Got(view, WM_VSCROLL);
    ASSERT_GE(scrolls.size(), 1u) << c.y;
    EXPECT_EQ(LOWORD(scrolls[0].wp), c.code) << c.y;
    EXPECT_EQ(LOWORD(scrolls.back().wp), SB_ENDSCROLL);
    EXPECT_TRUE(Got(view, WM_LBUTTONDOWN).empty());
  }
  // Dragging the thumb reports its positions, then the final one.
  Log().clear();
  qx::StylusDown(195, 26 + 20);
  qx::StylusMove(195, 26 + 100);
  qx::StylusUp(195, 26 + 100);
  qx::PumpPending();
  auto scrolls = Got(view, WM_VSCROLL);
  ASSERT_EQ(scrolls.size(), 3u);
  EXPECT_EQ(LOWORD(scrolls[0].wp), SB_THUMBTRACK);
  EXPECT_GT(HIWORD(scrolls[0].wp), 0);
  EXPECT_EQ(LOWORD(scrolls[1].wp), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scrolls[1].wp), HIWORD(scrolls[0].wp));
  EXPECT_EQ(LOWORD(scrolls[2].wp), SB_ENDSCROLL);
}

TEST_F(CoreTest, DumpListsLiveWindowsInZOrderWithChildrenAfterTheirParent) {
  HWND main = Top();
  SetWindowTextW(main, L"Quellix \"main\"");
  HWND a = Child(main, 7, 1, 2, 30, 40);
  HWND pop = CreateWindowExW(0, L"Rec", L"pop", WS_POPUP | WS_VISIBLE, 15, 70, 100, 100, main, nullptr, nullptr,
                             nullptr);
  HWND hiddenChild = Child(a, 8, 0, 0, 5, 5, 0);
  SetFocus(a);
  std::string dump = qx::DumpWindows();
  auto h = [](HWND w) { return std::to_string(reinterpret_cast<uintptr_t>(w)); };
  EXPECT_NE(dump.find("\"screen\":{\"width\":240,\"height\":320}"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"focus\":" + h(a)), std::string::npos);
  EXPECT_NE(dump.find("\"sip\":{\"up\":false,\"buttonHidden\":false}"), std::string::npos);
  std::string mainObj = "{\"handle\":" + h(main) + ",\"class\":\"Rec\",\"id\":0,\"parent\":0,\"owner\":0,"
                        "\"visible\":true,\"enabled\":true,\"text\":\"Quellix \\\"main\\\"\",\"rect\":[0,26,240,294],"
                        "\"style\":" + std::to_string(WS_VISIBLE) + "}";
  std::string childObj = "{\"handle\":" + h(a) + ",\"class\":\"Rec\",\"id\":7,\"parent\":" + h(main) +
                         ",\"owner\":0,\"visible\":true,\"enabled\":true,\"text\":\"\",\"rect\":[1,28,30,40]";
  std::string hiddenObj = "{\"handle\":" + h(hiddenChild) + ",\"class\":\"Rec\",\"id\":8,\"parent\":" + h(a) +
                          ",\"owner\":0,\"visible\":false";
  std::string popObj = "{\"handle\":" + h(pop) + ",\"class\":\"Rec\",\"id\":0,\"parent\":0,\"owner\":" + h(main);
  size_t pm = dump.find(mainObj), pa = dump.find(childObj), ph = dump.find(hiddenObj), pp = dump.find(popObj);
  ASSERT_NE(pm, std::string::npos) << dump;
  ASSERT_NE(pa, std::string::npos) << dump;
  ASSERT_NE(ph, std::string::npos) << dump;
  ASSERT_NE(pp, std::string::npos) << dump;
  EXPECT_LT(pm, pa);
  EXPECT_LT(pa, ph);
  EXPECT_LT(ph, pp);
  DestroyWindow(pop);
  EXPECT_EQ(qx::DumpWindows().find(popObj), std::string::npos);
}

TEST_F(CoreTest, ShotIsAPngOfTheDeviceScreen) {
  HWND main = Top();
  SetWindowTextW(main, L"Quellix");
  qx::PumpPending();
  std::string path = testing::TempDir() + "core_shot.png";
  ASSERT_TRUE(qx::WriteScreenPng(path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 240);
  EXPECT_EQ(cairo_image_surface_get_height(png), 320);
  cairo_surface_destroy(png);
  // The navigation bar carries the title: some of its pixels are the text's white.
  bool white = false;
  for (int x = 0; x < 120 && !white; ++x) {
    for (int y = 0; y < qx::kNavBarHeight && !white; ++y) white = PixelAt(x, y) == 0xFFFFFFu;
  }
  EXPECT_TRUE(white);
  // And the work area below it is the window's white background.
  EXPECT_EQ(PixelAt(100, 200), 0xFFFFFFu);
  EXPECT_NE(PixelAt(200, 5), 0xFFFFFFu);
}


// The device screen's pixels of a composed screen, copied (the surface is reused by the next call).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The pixels of a surface (the composed screen, a frame, a picture enlarged from another).
Picture PictureOf(cairo_surface_t* s) {
  cairo_surface_flush(s);
  Picture p;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  for (int y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s));
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(row[x] & 0xFFFFFF);
  }
  return p;
}

Picture Compose() {
  qx::PumpPending();
  return PictureOf(qx::CairoSurface(qx::ComposeScreen()));
}

// Whether the device-screen rectangle r of `big` (drawn at scale n) is `small` enlarged pixel for pixel.
bool IsEnlargement(const Picture& big, const Picture& small, int n, const RECT& r) {
  for (int y = r.top * n; y < r.bottom * n; ++y) {
    for (int x = r.left * n; x < r.right * n; ++x) {
      if (big.At(x, y) != small.At(x / n, y / n)) return false;
    }
  }
  return true;
}

// Whether the device-screen rectangles a and b (same size) of p hold the same pixels.
bool SamePixels(const Picture& p, int n, const RECT& a, const RECT& b) {
  for (int y = 0; y < (a.bottom - a.top) * n; ++y) {
    for (int x = 0; x < (a.right - a.left) * n; ++x) {
      if (p.At(a.left * n + x, a.top * n + y) != p.At(b.left * n + x, b.top * n + y)) return false;
    }
  }
  return true;
}

// The main window titled, and the pane (10, 10, 200 × 120 in it) drawn with a filled box and an
// outlined one, and a line of text beneath them.
void DrawScaleSample(HWND main, HWND pane) {
  SetWindowTextW(main, L"Scale");
  Hook() = [pane](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (h != pane || msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    RECT box{10, 10, 60, 40};
    FillRect(dc, &box, red);
    DeleteObject(red);
    Rectangle(dc, 80, 10, 130, 40);
    TextOutW(dc, 10, 60, L"Haemoglobin 13.5 g/dL", -1);
    EndPaint(h, &ps);
    return true;
  };
}

TEST_F(CoreTest, AtAScreenScaleTextIsDrawnFinerWhileShapesAndTheDumpStayTheSame) {
  HWND main = Top();
  HWND pane = Child(main, 1, 10, 10, 200, 120);
  DrawScaleSample(main, pane);
  // Device-screen rectangles of the boxes (pane at 10, 36) and of the text.
  const RECT boxes{20, 46, 141, 76};
  const RECT text{20, 96, 170, 116};

  Picture one = Compose();
  std::string dump = qx::DumpWindows();
  ASSERT_EQ(one.width, 240);

  qx::SetScreenScale(2);
  EXPECT_EQ(qx::ScreenScale(), 2);
  Picture two = Compose();
  ASSERT_EQ(two.width, 480);
  ASSERT_EQ(two.height, 640);
  EXPECT_TRUE(IsEnlargement(two, one, 2, boxes));  // whole pixels stay whole: the same at 2 × 2
  EXPECT_FALSE(IsEnlargement(two, one, 2, text));  // text is drawn at the finer size, not enlarged
  EXPECT_FALSE(IsEnlargement(two, one, 2, RECT{0, 0, 240, qx::kNavBarHeight}));  // the title too
  EXPECT_TRUE(IsEnlargement(two, one, 2, RECT{0, 200, 240, 320}));
  EXPECT_EQ(qx::DumpWindows(), dump);

  // Pixels read and written through a window DC are device pixels.
  HDC dc = GetDC(pane);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dc, 80, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 81, 11), RGB(255, 255, 255));
  SetPixel(dc, 150, 10, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 150, 10), RGB(0, 0, 255));
  // Transfers within the window keep the finer pixels of the text (copied, and combined with
  // the white below it).
  const DWORD rops[] = {SRCCOPY, SRCAND};
  for (int i = 0; i < 2; ++i) {
    int y = 84 + i * 18;  // below the text, on white
    BitBlt(dc, 10, y, 150, 18, dc, 10, 58, rops[i]);
    EXPECT_TRUE(SamePixels(Compose(), 2, RECT{20, 94, 170, 112}, RECT{20, 36 + y, 170, 36 + y + 18})) << "rop " << i;
  }
  ReleaseDC(pane, dc);
  EXPECT_EQ(QxScreenPixel(20, 46), RGB(200, 0, 0));
  EXPECT_EQ(QxScreenPixel(19, 46), RGB(255, 255, 255));

  // A shot is still of the device screen's 240 × 320 pixels.
  std::string path = testing::TempDir() + "core_shot_scaled.png";
  ASSERT_TRUE(qx::WriteScreenPng(path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 240);
  EXPECT_EQ(cairo_image_surface_get_height(png), 320);
  cairo_surface_destroy(png);

  // Back at scale 1 every window is drawn again as before.
  qx::SetScreenScale(1);
  Picture again = Compose();
  EXPECT_EQ(again.pixels, one.pixels);
}

Picture Frame() {
  qx::PumpPending();
  qx::Surface* frame = qx::ComposeFrame();
  Picture p = PictureOf(qx::CairoSurface(frame));
  qx::DestroySurface(frame);
  return p;
}

// `small` enlarged to w × h through a filter.
Picture Enlarged(const Picture& small, int w, int h, cairo_filter_t filter) {
  cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_RGB24, small.width, small.height);
  cairo_surface_flush(from);
  for (int y = 0; y < small.height; ++y)
    memcpy(cairo_image_surface_get_data(from) + size_t(y) * cairo_image_surface_get_stride(from),
           &small.pixels[size_t(y) * small.width], size_t(small.width) * 4);
  cairo_surface_mark_dirty(from);
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(to);
  cairo_scale(cr, double(w) / small.width, double(h) / small.height);
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  Picture p = PictureOf(to);
  cairo_surface_destroy(to);
  cairo_surface_destroy(from);
  return p;
}

// How sharp the rectangle r (in the picture's pixels) is: the summed difference in green between
// neighbouring pixels, across and down.
long Edges(const Picture& p, const RECT& r) {
  long sum = 0;
  for (int y = r.top; y < r.bottom - 1; ++y)
    for (int x = r.left; x < r.right - 1; ++x) {
      int g = int(p.At(x, y) >> 8 & 0xFF);
      sum += std::abs(g - int(p.At(x + 1, y) >> 8 & 0xFF)) + std::abs(g - int(p.At(x, y + 1) >> 8 & 0xFF));
    }
  return sum;
}

bool SameRect(const Picture& a, const Picture& b, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

TEST_F(CoreTest, AFractionalFrameIsTheFinerDrawingReducedNotTheScreenEnlarged) {
  HWND main = Top();
  DrawScaleSample(main, Child(main, 1, 10, 10, 200, 120));
  Picture one = Frame();
  ASSERT_EQ(one.width, 240);
  EXPECT_EQ(one.pixels, Compose().pixels) << "at 1 the frame is the screen";
  std::string dump = qx::DumpWindows();

  qx::SetFrameScale(1.5);
  EXPECT_EQ(qx::FrameScale(), 1.5);
  EXPECT_EQ(qx::ScreenScale(), 2) << "drawn at the whole scale above";
  Picture frame = Frame();
  ASSERT_EQ(frame.width, 360);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(qx::DumpWindows(), dump) << "windows keep their device coordinates";
  EXPECT_EQ(QxScreenPixel(20, 46), RGB(200, 0, 0));
  // Inside the filled box (device 20..70 × 46..76) the colour is kept whole.
  EXPECT_EQ(frame.At(45 * 3 / 2, 60 * 3 / 2), 0xC80000u);

  // The text (device 20..170 × 96..116) is neither the device screen's pixels repeated nor those
  // pixels smoothed: it carries the finer drawing's edges.
  const RECT text{30, 144, 255, 174};
  Picture nearest = Enlarged(one, 360, 480, CAIRO_FILTER_NEAREST);
  Picture smooth = Enlarged(one, 360, 480, CAIRO_FILTER_BILINEAR);
  EXPECT_FALSE(SameRect(frame, nearest, text));
  EXPECT_GT(Edges(frame, text), Edges(smooth, text) * 11 / 10);

  // Whole scales stay pixel for pixel: the frame is the composed screen itself.
  qx::SetFrameScale(2);
  Picture two = Frame();
  EXPECT_EQ(two.width, 480);
  EXPECT_EQ(two.pixels, Compose().pixels);
  qx::SetFrameScale(1);
  EXPECT_EQ(Frame().pixels, one.pixels);
}

}  // namespace
}  // namespace coretest
