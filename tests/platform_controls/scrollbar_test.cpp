// The scroll bar control: its parts answer taps with the SB_ codes, the thumb drags, and the
// scroll information is kept within range. Also the shared geometry used for window bars.
#include "fixture.h"

namespace {

constexpr int kId = 1006;

class ScrollBarTest : public ControlsTest {
 protected:
  // The lookup window's bar: 13 pixels wide, entries 1 to 4711, a page of 11.
  HWND MakeBar(int height = 200) {
    HWND bar = Create(L"SCROLLBAR", L"", SBS_VERT, 226, 3, 13, height, kId);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 1, 4711, 11, 1, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    QxPump();
    TakeNotes();
    return bar;
  }
  void SetPos(HWND bar, int pos) { SetScrollPos(bar, SB_CTL, pos, TRUE); }
  std::vector<std::pair<int, int>> TakeScrolls() {
    std::vector<std::pair<int, int>> codes;
    for (const Note& n : TakeNotes()) {
      if (n.msg == WM_VSCROLL) codes.push_back({n.code, n.pos});
    }
    return codes;
  }
};

using Scrolls = std::vector<std::pair<int, int>>;

TEST_F(ScrollBarTest, TapsOnItsPartsSendTheirCodes) {
  HWND bar = MakeBar();
  SetPos(bar, 2000);  // thumb in the middle
  struct {
    int y;
    int code;
  } parts[] = {{3, SB_LINEUP}, {196, SB_LINEDOWN}, {20, SB_PAGEUP}, {180, SB_PAGEDOWN}};
  for (const auto& p : parts) {
    TapAt(bar, 6, p.y);
    std::vector<Note> notes = TakeNotes();
    ASSERT_EQ(notes.size(), 2u) << p.y;
    EXPECT_EQ(notes[0].msg, (UINT)WM_VSCROLL);
    EXPECT_EQ(notes[0].code, p.code) << p.y;
    EXPECT_EQ(notes[0].from, bar);
    EXPECT_EQ(notes[1].code, SB_ENDSCROLL);
  }
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2000) << "the parent moves the bar, not the bar itself";
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSettles) {
  HWND bar = MakeBar();
  SetPos(bar, 1);
  int thumbPos = 0, code = -1;
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, SB_CTL, &si);
  RECT rc{0, 0, 13, 200};
  ASSERT_TRUE(qx::ScrollBarHitTest(rc, si, POINT{6, 15}, &code, &thumbPos));
  ASSERT_EQ(code, SB_THUMBTRACK);

  POINT p{6, 15};
  ClientToScreen(bar, &p);
  QxCommand("down " + std::to_string(p.x) + " " + std::to_string(p.y));
  EXPECT_TRUE(TakeScrolls().empty());
  int last = 1;
  for (int dy : {20, 60, 120}) {
    qx::StylusMove(p.x, p.y + dy);
    QxPump();
    Scrolls moves = TakeScrolls();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, SB_THUMBTRACK);
    EXPECT_GT(moves[0].second, last) << "the position grows as the thumb goes down";
    last = moves[0].second;
    SCROLLINFO track{sizeof(track), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &track);
    EXPECT_EQ(track.nTrackPos, last);
  }
  QxCommand("up " + std::to_string(p.x) + " " + std::to_string(p.y + 120));
  EXPECT_EQ(TakeScrolls(), (Scrolls{{SB_THUMBPOSITION, last}, {SB_ENDSCROLL, 0}}));

  // Dragged past the end: the last position a page allows.
  QxCommand("down " + std::to_string(p.x) + " " + std::to_string(p.y));
  qx::StylusMove(p.x, p.y + 400);
  QxCommand("up " + std::to_string(p.x) + " " + std::to_string(p.y + 400));
  Scrolls end = TakeScrolls();
  ASSERT_EQ(end.size(), 3u);
  EXPECT_EQ(end[1], std::make_pair(SB_THUMBPOSITION, 4711 - 11 + 1));
}

TEST_F(ScrollBarTest, InformationStaysInRange) {
  HWND bar = MakeBar();
  struct {
    int min, max, page, pos;
    int keptPos;
  } cases[] = {
      {1, 4711, 11, 5000, 4701}, {1, 4711, 6, 4711, 4706}, {1, 4711, 11, -3, 1},
      {0, 10, 0, 10, 10},        {0, 10, 50, 4, 0},         {5, 2, 1, 9, 5},  // max below min
  };
  for (const auto& c : cases) {
    SCROLLINFO si{sizeof(si), SIF_ALL, c.min, c.max, (UINT)c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), c.keptPos);
    SCROLLINFO out{sizeof(out), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &out);
    EXPECT_EQ(out.nPos, c.keptPos) << c.min << ".." << c.max << " page " << c.page << " pos " << c.pos;
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.keptPos);
  }
  // A bar with nothing to scroll takes no taps.
  SCROLLINFO none{sizeof(none), SIF_ALL, 1, 5, 11, 1, 0};
  SetScrollInfo(bar, SB_CTL, &none, TRUE);
  TapAt(bar, 6, 3);
  EXPECT_TRUE(TakeScrolls().empty());
}

// A move of the thumb paints only where it was and where it is: the bar must look as a bar
// painted whole does, at every step (both ends, back, a page, a change of range).
TEST_F(ScrollBarTest, AMovedThumbLooksAsTheWholeBarPaintedAgain) {
  HWND bar = MakeBar();
  auto step = [&](const char* what, auto change) {
    change();
    QxPump();
    std::vector<uint32_t> moved = QxScreenPixels();
    InvalidateRect(bar, nullptr, FALSE);
    QxPump();
    EXPECT_EQ(QxScreenPixels(), moved) << what;
  };
  step("to the end", [&] { SetPos(bar, 4711); });
  step("to the start", [&] { SetPos(bar, 1); });
  step("a page down", [&] { SetPos(bar, 12); });
  step("the same place", [&] { SetPos(bar, 12); });
  step("a smaller range", [&] {
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_POS, 1, 30, 0, 20, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
  });
  step("nothing to scroll", [&] {
    SCROLLINFO si{sizeof(si), SIF_RANGE, 1, 5, 0, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
  });
}

TEST(ScrollBarGeometry, HitTestOfEveryPart) {
  RECT bar{100, 50, 113, 250};
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 99, 10, 45, 0};
  struct {
    int x, y;
    bool onBar;
    int code;
  } cases[] = {
      {106, 50, true, SB_LINEUP},   {106, 62, true, SB_LINEUP},      {106, 249, true, SB_LINEDOWN},
      {106, 70, true, SB_PAGEUP},   {106, 230, true, SB_PAGEDOWN},  {106, 150, true, SB_THUMBTRACK},
      {99, 150, false, 0},          {113, 150, false, 0},           {106, 250, false, 0},
  };
  for (const auto& c : cases) {
    int code = -1, pos = -1;
    EXPECT_EQ(qx::ScrollBarHitTest(bar, si, POINT{c.x, c.y}, &code, &pos), c.onBar) << c.x << "," << c.y;
    if (c.onBar) {
      EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
    if (c.code == SB_THUMBTRACK) {
      EXPECT_EQ(pos, 45);
    }
  }
  // Dragging the thumb by the whole track reaches both ends; by nothing keeps the position.
  EXPECT_EQ(qx::ScrollBarDragPos(bar, si, POINT{106, 150}, POINT{106, 150}), 45);
  EXPECT_EQ(qx::ScrollBarDragPos(bar, si, POINT{106, 150}, POINT{106, 0}), 0);
  EXPECT_EQ(qx::ScrollBarDragPos(bar, si, POINT{106, 150}, POINT{106, 400}), 90);
  EXPECT_EQ(qx::ScrollBarTrackPos(bar, si, POINT{106, 250}), 90);
  EXPECT_EQ(qx::ScrollBarMaxPos(si), 90);
}

}  // namespace
