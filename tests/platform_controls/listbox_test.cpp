// The list box: choices by the user are reported, choices by code are not; the case-insensitive
// prefix search; scrolling by its bar, keys and code.
#include "fixture.h"

namespace {

constexpr int kId = 300;
// Twelve rows with mixed case for the case-insensitive search: indexes 0 Apple, 1 apricot, 2
// Banana, 3 blueberry, 4 Cherry, 5 Date, and on to 11 Orange.
const wchar_t* const kFruit[] = {L"Apple", L"apricot", L"Banana", L"blueberry", L"Cherry", L"Date",
                                 L"Fig",   L"Grape",   L"Kiwi",   L"Lemon",     L"Mango",  L"Orange"};

class ListBoxTest : public ControlsTest {
 protected:
  // The styles used here lack LBS_SORT, so each row's index equals its place in kFruit; the notes
  // from adding are dropped so tests start with an empty record.
  HWND MakeList(DWORD style, int height = 80) {
    HWND list = Create(L"LISTBOX", L"", style, 10, 10, 120, height, kId);
    for (const wchar_t* f : kFruit) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)f);
    QxPump();
    TakeNotes();
    return list;
  }
  int Sel(HWND list) { return (int)SendMessageW(list, LB_GETCURSEL, 0, 0); }
  int Top(HWND list) { return (int)SendMessageW(list, LB_GETTOPINDEX, 0, 0); }
  // Counts whole rows only by integer division; for example a client height of 50 with rows 16
  // high gives 3.
  int Rows(HWND list) {
    RECT rc;
    GetClientRect(list, &rc);
    return rc.bottom / (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  }
  // Taps the middle of the row counted from the top row shown, so the row must be visible for the
  // tap to land on it.
  void TapRow(HWND list, int row) {
    int h = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    TapAt(list, 20, (row - Top(list)) * h + h / 2);
  }
};

TEST_F(ListBoxTest, OnlyUserChoicesAreReported) {
  HWND list = MakeList(LBS_NOTIFY | WS_VSCROLL);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  // Index -1 searches the whole list; "ch" picks Cherry, index 4, replacing the choice of 2 made
  // just before.
  SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)L"ch");
  QxPump();
  EXPECT_TRUE(TakeCodes(kId).empty()) << "selection by code is silent";
  EXPECT_EQ(Sel(list), 4);

  // The list has no focus yet, so the tap reports LBN_SETFOCUS before LBN_SELCHANGE.
  TapRow(list, 1);
  std::vector<Note> notes = TakeNotes();
  ASSERT_EQ(notes.size(), 2u);  // the tap takes the focus first
  EXPECT_EQ(notes[0].code, LBN_SETFOCUS);
  EXPECT_EQ(notes[1].code, LBN_SELCHANGE);
  EXPECT_EQ(notes[1].id, kId);
  EXPECT_EQ(notes[1].from, list);
  EXPECT_EQ(Sel(list), 1);

  // Choosing the current row again is still reported.
  TapRow(list, 1);  // the row already chosen is chosen again
  EXPECT_EQ(TakeCodes(kId), std::vector<int>{LBN_SELCHANGE});

  // Down at the last row and Up at row 0 neither move nor report; PageDown from 0 goes to the last
  // fully shown row, with Rows taken when the array is built.
  struct {
    const char* key;
    int selected;
    bool reported;
  } keys[] = {{"Down", 2, true}, {"Up", 1, true}, {"End", 11, true}, {"Down", 11, false},
              {"Home", 0, true}, {"Up", 0, false}, {"PageDown", Rows(list) - 1, true}};
  for (const auto& k : keys) {
    Key(k.key);
    EXPECT_EQ(Sel(list), k.selected) << k.key;
    EXPECT_EQ(TakeCodes(kId).size(), k.reported ? 1u : 0u) << k.key;
  }

  // Below the last row there is nothing to choose.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // After the reset there is one row at the top, so y 60 lies below every row and the selection
  // stays -1.
  SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)L"Only");
  TapAt(list, 20, 60);
  EXPECT_TRUE(TakeCodes(kId).empty());
  EXPECT_EQ(Sel(list), -1);
}

TEST_F(ListBoxTest, WithoutNotifyStyleTapsSelectSilently) {
  HWND list = MakeList(0);
  TapRow(list, 3);
  EXPECT_EQ(Sel(list), 3);
  EXPECT_EQ(TakeCodes(kId), std::vector<int>{LBN_SETFOCUS}) << "focus is reported with or without it";
}

// The second list lacks LBS_NOTIFY yet reports LBN_SETFOCUS; ASSERT_GE leaves room for later
// notes.
TEST_F(ListBoxTest, FocusNotifications) {
  HWND list = MakeList(LBS_NOTIFY);
  HWND other = Create(L"LISTBOX", L"", 0, 140, 10, 80, 40, kId + 1);
  TakeNotes();
  SetFocus(list);
  SetFocus(other);
  QxPump();
  std::vector<Note> notes = TakeNotes();
  ASSERT_GE(notes.size(), 3u);
  EXPECT_EQ(notes[0].id, kId);
  EXPECT_EQ(notes[0].code, LBN_SETFOCUS);
  EXPECT_EQ(notes[1].id, kId);
  EXPECT_EQ(notes[1].code, LBN_KILLFOCUS);
  EXPECT_EQ(notes[2].id, kId + 1);
  EXPECT_EQ(notes[2].code, LBN_SETFOCUS);
}

TEST_F(ListBoxTest, PrefixSearchIgnoresCaseAndWraps) {
  HWND list = MakeList(LBS_NOTIFY);
  // The start is the row after which the search begins: from 0 "ap" finds apricot at 1, from 1 it
  // wraps to Apple at 0, and from 3 "b" wraps to Banana at 2.
  struct {
    int start;
    const wchar_t* text;
    int found;
  } cases[] = {
      {-1, L"ap", 0},  {-1, L"AP", 0},     {0, L"ap", 1},  {1, L"ap", 0},  // wraps to the top
      {-1, L"b", 2},   {2, L"B", 3},       {3, L"b", 2},   {-1, L"apr", 1},
      {-1, L"z", LB_ERR}, {-1, L"Applesauce", LB_ERR}, {-1, L"", 0}, {40, L"ch", 4},  // start out of range: from the top
      {11, L"orange", 11},  // the start row itself is searched last
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, (WPARAM)c.start, (LPARAM)c.text), c.found)
        << c.start << " " << Utf8FromWide(c.text);
    // Row 5 is chosen before each search, so a failed LB_SELECTSTRING can be seen to keep it.
    SendMessageW(list, LB_SETCURSEL, 5, 0);
    EXPECT_EQ(SendMessageW(list, LB_SELECTSTRING, (WPARAM)c.start, (LPARAM)c.text), c.found);
    EXPECT_EQ(Sel(list), c.found == LB_ERR ? 5 : c.found) << "a failed search keeps the selection";
  }
  // The exact search ignores case but needs the whole text, so "Ban" finds nothing.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"BANANA"), 2);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"Ban"), LB_ERR);
  QxPump();
  EXPECT_TRUE(TakeCodes(kId).empty());
}

TEST_F(ListBoxTest, SelectionScrollsIntoViewAndTopIsLimited) {
  HWND list = MakeList(LBS_NOTIFY | WS_VSCROLL, 50);
  int rows = Rows(list);
  ASSERT_GE(rows, 1);
  ASSERT_LT(rows, 12);
  // The top row is limited so the last page stays full; for example 3 rows give a top of at most
  // 9.
  int maxTop = 12 - rows;

  // Orange is row 11, so showing it leaves the top at maxTop with Orange in the last place.
  SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)L"or");
  EXPECT_EQ(Sel(list), 11);
  EXPECT_EQ(Top(list), maxTop);
  // Row 1 lies above the view, so choosing it scrolls it to the top.
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(Top(list), 1);

  // A top of 10 is accepted but held to maxTop; 12 is past the last index and is refused.
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 10, 0), LB_OKAY);
  EXPECT_EQ(Top(list), maxTop) << "the last page is not scrolled past";
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 12, 0), LB_ERR);
  SendMessageW(list, LB_SETTOPINDEX, 0, 0);

  // SB_THUMBPOSITION 99 is held to maxTop, SB_PAGEUP from there goes back by rows, and std::max
  // covers a page up that would go below 0.
  struct {
    int code;
    int pos;
    int top;
  } scrolls[] = {{SB_LINEDOWN, 0, 1}, {SB_LINEUP, 0, 0}, {SB_LINEUP, 0, 0}, {SB_PAGEDOWN, 0, rows},
                 {SB_THUMBTRACK, 3, 3}, {SB_THUMBPOSITION, 99, maxTop}, {SB_PAGEUP, 0, maxTop - rows}, {SB_TOP, 0, 0}};
  for (const auto& s : scrolls) {
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(s.code, s.pos), 0);
    EXPECT_EQ(Top(list), std::max(0, s.top)) << s.code;
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    EXPECT_EQ(si.nPos, Top(list));
    // The range runs over the row indexes 0 to 11 and the page is the rows that fit.
    EXPECT_EQ(si.nMax, 11);
    EXPECT_EQ((int)si.nPage, rows);
  }

  // A tap on the bar's lower arrow scrolls one row.
  SendMessageW(list, LB_SETTOPINDEX, 0, 0);
  RECT wr;
  GetWindowRect(list, &wr);
  // The window rect is in screen coordinates, so the point 3 in from the right and 4 up from the
  // bottom goes to QxTap unconverted.
  QxTap(wr.right - 3, wr.bottom - 4);
  EXPECT_EQ(Top(list), 1);
  EXPECT_TRUE(TakeCodes(kId).empty()) << "scrolling chooses nothing";
}

TEST_F(ListBoxTest, RowsInsertDeleteDataAndDump) {
  HWND list = Create(L"LISTBOX", L"", LBS_SORT, 10, 10, 120, 80, kId);
  for (const wchar_t* f : {L"pear", L"Apple", L"fig"}) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)f);
  // LBS_SORT has placed Apple, fig, pear; inserting at 1 gives Apple, Kiwi, fig, pear, -1 appends
  // Zucchini at 4, and 9 lies past the end.
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 1, (LPARAM)L"Kiwi"), 1);  // inserting does not sort
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, (WPARAM)-1, (LPARAM)L"Zucchini"), 4);
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 9, (LPARAM)L"x"), LB_ERR);
  wchar_t buf[32];
  const wchar_t* expected[] = {L"Apple", L"Kiwi", L"fig", L"pear", L"Zucchini"};
  for (int i = 0; i < 5; ++i) {
    // The length returned excludes the terminator; the 32-character buffer holds every row here.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, i, (LPARAM)buf), (LRESULT)wcslen(expected[i]));
    EXPECT_STREQ(buf, expected[i]);
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, i, 0), (LRESULT)wcslen(expected[i]));
  }
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 5, (LPARAM)buf), LB_ERR);

  // The data and selection are on pear; deleting row 0 returns the 4 rows left, and both move with
  // pear to index 2.
  SendMessageW(list, LB_SETITEMDATA, 3, 1234);
  SendMessageW(list, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(Sel(list), 2) << "the selection follows its row";
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 1234);
  // Deleting pear, the chosen row, leaves Kiwi, fig, Zucchini and no selection, so index 3 is now
  // out of range.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 2, 0), 3);
  EXPECT_EQ(Sel(list), -1) << "deleting the selected row leaves none";
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 3, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);

  std::string dump = QxDump();
  int h = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  EXPECT_GT(h, 8);
  // The dump is searched as text, so the field spellings and the order of items must match
  // exactly.
  EXPECT_NE(dump.find("\"items\":[\"Kiwi\",\"fig\",\"Zucchini\"]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"selected\":1"), std::string::npos);
  EXPECT_NE(dump.find("\"top\":0"), std::string::npos);
  EXPECT_NE(dump.find("\"itemHeight\":" + std::to_string(h)), std::string::npos);
}

TEST_F(ListBoxTest, ParentClosingTheListOnChoiceIsSafe) {
  // A drop-down list that its parent destroys when a row is chosen.
  HWND list = MakeList(LBS_NOTIFY);
  // A captureless lambda is needed to convert to WNDPROC, so the list reaches it through this
  // static.
  static HWND s_list;
  s_list = list;
  WNDPROC proc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_COMMAND && HIWORD(wp) == LBN_SELCHANGE) DestroyWindow(s_list);
    return DefWindowProcW(hwnd, msg, wp, lp);
  };
  // From here the parent no longer records notes; the list is destroyed inside its own
  // LBN_SELCHANGE and the tap must still return.
  SetWindowLongPtrW(parent_, GWL_WNDPROC, (LONG_PTR)proc);
  TapRow(list, 2);
  EXPECT_FALSE(IsWindow(list));
}

}  // namespace

namespace {
// The scroll bar of a list box shows only while its rows do not all fit, unless the list box
// asks to keep it (LBS_DISABLENOSCROLL); the client area narrows while it shows.
TEST_F(ListBoxTest, ScrollBarShowsOnlyWhenRowsDoNotFit) {
  auto clientWidth = [](HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    return int(rc.right);
  };
  // At 400 high all twelve rows fit, so no bar shows and the client area keeps the full 120.
  HWND fits = MakeList(WS_VSCROLL, 400);
  EXPECT_EQ(clientWidth(fits), 120) << "12 rows fit: no bar";
  // LBS_DISABLENOSCROLL keeps the bar when everything fits, so the client area is 13 narrower.
  HWND kept = MakeList(WS_VSCROLL | LBS_DISABLENOSCROLL, 400);
  EXPECT_EQ(clientWidth(kept), 120 - 13) << "kept greyed";
  // Rows named More are added until the count times the row height first exceeds 400.
  int perRow = int(SendMessageW(fits, LB_GETITEMHEIGHT, 0, 0));
  while (SendMessageW(fits, LB_GETCOUNT, 0, 0) * perRow <= 400) SendMessageW(fits, LB_ADDSTRING, 0, (LPARAM)L"More");
  EXPECT_EQ(clientWidth(fits), 120 - 13) << "the rows no longer fit";
  // Deleting one row brings the count back to the largest that fits, so the bar goes.
  SendMessageW(fits, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(clientWidth(fits), 120) << "they fit again";
  SendMessageW(fits, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(clientWidth(fits), 120);
  // Composing the screen paints both lists, the one with its bar kept and the one without.
  QxScreenPixels();  // painting either way is sound
}
}  // namespace
