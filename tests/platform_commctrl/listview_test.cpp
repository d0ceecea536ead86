// The list view in report view: taps and their NM_CLICK (row and column), keys and LVN_KEYDOWN,
// row states, texts, measurements and the window dump.
#include <gtest/gtest.h>

#include <string>

#include "platform/commctrl.h"
#include "tests/platform_commctrl/recorder.h"

namespace {

// Windows still open when the tests end go with the platform, surfaces and control data included.
class ResetAtExit : public ::testing::Environment {
 public:
  // Runs once, after the last test of the whole program, because gtest calls a global
  // environment's TearDown only at the end of the run.
  void TearDown() override { qx::ResetPlatform(); }
};
// Registering during static initialisation puts the environment in place before main starts the
// tests. gtest takes ownership of the object, so it is not deleted here.
const ::testing::Environment* const kResetAtExit = ::testing::AddGlobalTestEnvironment(new ResetAtExit);

constexpr int kListTop = 29;  // device-screen y of the list's first row (recorder client 26, list y 3)

// A positive lfHeight asks GDI for a 17-pixel cell height. The caller owns the returned font;
// LookupList deletes it in its destructor.
HFONT LookupFont() {
  LOGFONTW lf{};
  lf.lfHeight = 17;
  wcscpy(lf.lfFaceName, L"Palatino Linotype");
  return CreateFontIndirectW(&lf);
}

// The lookup list of the test window: two columns 210 and 30 wide, 11 × 11 icons, 17-pixel font.
struct LookupList {
  HWND parent = nullptr;
  HWND list = nullptr;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;

  // The list sits at (2, 3) in the recorder's client and is 224 × 199, so eleven 18-pixel rows
  // (198 pixels) fit. extraStyle adds to the fixed style set. The constructor ends with the list
  // focused and pending messages pumped, so each test starts from a settled window.
  explicit LookupList(int rows, DWORD extraStyle = 0) {
    parent = ResetWithRecorder();
    list = CreateWindowExW(0, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                               LVS_SHOWSELALWAYS | LVS_ALIGNLEFT | LVS_NOSCROLL | extraStyle,
                           2, 3, 224, 199, parent, (HMENU)1000, nullptr, nullptr);
    // The grow count is 0 because the list holds exactly the three images of the strip.
    // ImageList_Add copies the bitmap, so the strip can be deleted right after.
    images = ImageList_Create(11, 11, ILC_COLOR, 3, 0);
    HBITMAP strip = MakeStrip(3, 11, 11);
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);
    font = LookupFont();
    // The font and the image list stay owned by this struct and are freed in the destructor.
    SendMessageW(list, WM_SETFONT, (WPARAM)font, 0);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 156));
    AddColumn(0, 210);
    AddColumn(1, 30);
    Fill(rows, L"Entry");
    SetFocus(list);
    QxPump();
  }
  // Only the font and the image list created here are freed; the windows are left as they are.
  ~LookupList() {
    ImageList_Destroy(images);
    DeleteObject(font);
  }
  // Columns get empty titles, since LVS_NOCOLUMNHEADER shows no header; width is in pixels.
  void AddColumn(int index, int width) {
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    col.fmt = LVCFMT_LEFT;
    col.cx = width;
    col.pszText = const_cast<LPWSTR>(L"");
    SendMessageW(list, LVM_INSERTCOLUMNW, index, (LPARAM)&col);
  }
  // All rows are deleted first, so a second call replaces the page instead of appending. Row i
  // reads "<prefix> i", and its icon cycles through the three strip images (i % 3).
  void Fill(int rows, const std::wstring& prefix) {
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < rows; ++i) {
      std::wstring text = prefix + L" " + std::to_wstring(i);
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      // text lives until the send returns, and LVM_INSERTITEMW copies the string into the list.
      item.pszText = text.data();
      item.iImage = i % 3;
      SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
    }
  }
  // With LVS_SINGLESEL, selecting and focusing one row clears both states from the row that had
  // them, as StatesTextsAndMeasures checks.
  void Select(int row) {
    LVITEMW item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, (LPARAM)&item);
  }
  // The search starts before the first row (-1) and returns the first row that has all of flags,
  // or -1 when no row does.
  int Next(UINT flags) const { return (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, flags); }
};

// For example, row 4 is centred at 29 + 4 × 18 + 9 = 110.
int RowCenterY(int row) { return kListTop + row * 18 + 9; }

TEST(ListView, RowsOfEighteenPixelsFitElevenInTheLookupHeight) {
  LookupList l(11);
  // LVM_GETITEMRECT reads the wanted kind of rectangle from rc.left before it fills rc.
  RECT rc{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(l.list, LVM_GETITEMRECT, 10, (LPARAM)&rc));
  // Row 10 starts at 10 × 18 = 180 in list client coordinates and ends 18 pixels lower.
  EXPECT_EQ(rc.top, 180);
  EXPECT_EQ(rc.bottom, 198);
  EXPECT_EQ(rc.right, 240);  // both columns
  EXPECT_EQ(SendMessageW(l.list, LVM_GETCOUNTPERPAGE, 0, 0), 11);
  // The raised layout of the lookup window leaves 111 pixels: six rows.
  MoveWindow(l.list, 2, 3, 224, 111, TRUE);
  // 111 / 18 gives 6 whole rows (108 pixels); the partial seventh row is not counted.
  EXPECT_EQ(SendMessageW(l.list, LVM_GETCOUNTPERPAGE, 0, 0), 6);

  // 25 × 25 images make taller rows: eight of them fit the More list's 211 pixels.
  HIMAGELIST big = ImageList_Create(25, 25, ILC_COLOR, 8, 3);
  HBITMAP strip = MakeStrip(8, 25, 25);
  // ImageList_Add returns the index of the first image it added, which is 0 for a fresh list.
  EXPECT_EQ(ImageList_Add(big, strip, nullptr), 0);
  EXPECT_EQ(ImageList_GetImageCount(big), 8);
  DeleteObject(strip);
  SendMessageW(l.list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)big);
  ASSERT_TRUE(SendMessageW(l.list, LVM_GETITEMRECT, 1, (LPARAM)&rc));
  // With 25-pixel icons a row is 26 high, and 211 / 26 = 8 whole rows.
  EXPECT_EQ(rc.bottom - rc.top, 26);
  ImageList_Destroy(big);
}

TEST(ListView, TapReportsRowAndColumnAtStylusDown) {
  struct Case {
    int x, y;
    int row, column;
    const char* what;
  };
  // A screen x becomes a list client x by subtracting 2. So 218 gives 216, inside column 1 (210 to
  // 240), and 150 gives 148, in column 0. Row 7 at y 164 lies below the six rows 0 to 5.
  const Case cases[] = {
      {20, RowCenterY(0), 0, 0, "first row, text column"},
      {150, RowCenterY(4), 4, 0, "fifth row, far end of column 0"},
      {218, RowCenterY(2), 2, 1, "column 1 (the » column)"},
      {100, RowCenterY(7), -1, 0, "below the last row, in column 0"},
      {218, RowCenterY(7), -1, 1, "below the last row, in column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh list, so the log holds only this case's notifications and no row
    // starts out selected.
    LookupList l(6);
    ASSERT_TRUE(QxCommand("down " + std::to_string(c.x) + " " + std::to_string(c.y)));
    auto clicks = LogOf(WM_NOTIFY, NM_CLICK);
    ASSERT_EQ(clicks.size(), 1u) << "NM_CLICK comes with the stylus-down";
    EXPECT_EQ(clicks[0].item, c.row);
    EXPECT_EQ(clicks[0].sub, c.column) << "the column under the stylus, with or without a row";
    ASSERT_TRUE(QxCommand("up " + std::to_string(c.x) + " " + std::to_string(c.y)));
    EXPECT_EQ(LogOf(WM_NOTIFY, NM_CLICK).size(), 1u) << "the release adds nothing";
    // A tap below the rows leaves nothing selected, so -1 is expected for those cases as well.
    EXPECT_EQ(l.Next(LVNI_SELECTED), c.row);
    if (c.row >= 0) {
      EXPECT_EQ(l.Next(LVNI_FOCUSED), c.row);
    }
    EXPECT_EQ(GetFocus(), l.list);

    LVHITTESTINFO hit{};
    POINT pt{c.x, c.y};
    // LVM_SUBITEMHITTEST takes list client coordinates, so the device-screen tap point is
    // converted first.
    ScreenToClient(l.list, &pt);
    hit.pt = pt;
    EXPECT_EQ(SendMessageW(l.list, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit), c.row);
    if (c.row >= 0) {
      EXPECT_EQ(hit.iSubItem, c.column);
    } else {
      // For a point below the rows only the NOWHERE flag is checked; iSubItem is not.
      EXPECT_EQ(hit.flags, (UINT)LVHT_NOWHERE);
    }
  }
}

TEST(ListView, KeyNotificationComesBeforeTheFocusMoves) {
  LookupList l(11);
  // Focus and selection are both on row 3 before the key is pressed.
  l.Select(3);
  QxKey("Down");
  auto keys = LogOf(WM_NOTIFY, LVN_KEYDOWN);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].item, VK_DOWN);
  // The recorder reads the focused row while it handles LVN_KEYDOWN. A value of 3 shows that the
  // list notifies its parent before moving the focus to 4.
  EXPECT_EQ(keys[0].focusedAtNotify, 3);
  EXPECT_EQ(l.Next(LVNI_FOCUSED), 4);
  EXPECT_EQ(l.Next(LVNI_SELECTED), 4);
  QxKey("Up");
  QxKey("Up");
  EXPECT_EQ(l.Next(LVNI_FOCUSED | LVNI_SELECTED), 2);

  // Ends: the focus stays on the first and the last row.
  l.Select(0);
  QxKey("Up");
  EXPECT_EQ(l.Next(LVNI_FOCUSED), 0);
  l.Select(10);
  QxKey("Down");
  EXPECT_EQ(l.Next(LVNI_FOCUSED), 10);

  // Other keys are reported and move nothing.
  Log().clear();
  // The log was just cleared, so only this key's notification remains.
  QxKey("Enter");
  keys = LogOf(WM_NOTIFY, LVN_KEYDOWN);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].item, VK_RETURN);
  EXPECT_EQ(l.Next(LVNI_FOCUSED), 10);
}

// The handler runs inside the recorder's LVN_KEYDOWN handling, before the list acts on the key.
// The list then applies Down to the refilled page, where row 10 is focused again; row 10 is the
// last row, so the focus stays there.
TEST(ListView, ParentThatRefillsThePageOnTheKeyKeepsItsRow) {
  // A paging parent: Down on the last row reloads the page and selects the last row again.
  LookupList l(11);
  int pages = 0;
  OnListKey() = [&](HWND list, WORD key) {
    // The guard makes only Down on row 10 turn the page; Select(10) and other keys never trigger
    // it.
    if (key != VK_DOWN || SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) != 10) return;
    ++pages;
    l.Fill(11, L"Page " + std::to_wstring(pages));
    l.Select(10);
  };
  l.Select(10);
  QxKey("Down");
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(l.Next(LVNI_FOCUSED), 10);
  EXPECT_EQ(l.Next(LVNI_SELECTED), 10);
  wchar_t text[40];
  LVITEMW item{};
  item.pszText = text;
  item.cchTextMax = 40;
  SendMessageW(l.list, LVM_GETITEMTEXTW, 0, (LPARAM)&item);
  // Row 0 now reads "Page 1 0", which shows the handler ran exactly once and really replaced the
  // page.
  EXPECT_STREQ(text, L"Page 1 0");
}

TEST(ListView, StatesTextsAndMeasures) {
  LookupList l(5);
  // Single selection: selecting one row clears the others; -1 addresses every row.
  l.Select(1);
  // Selecting row 3 clears both the selected and the focused state from row 1.
  l.Select(3);
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), 0);
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMSTATE, 3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED;
  // State 0 under stateMask LVIS_SELECTED clears only the selection; the focus on row 3 is
  // untouched.
  SendMessageW(l.list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&clear);
  EXPECT_EQ(l.Next(LVNI_SELECTED), -1);
  EXPECT_EQ(l.Next(LVNI_FOCUSED), 3);

  // Column texts, and a copy cut to the caller's buffer.
  LVITEMW set{};
  set.iSubItem = 1;
  set.pszText = const_cast<LPWSTR>(L"\u00BB");
  EXPECT_TRUE(SendMessageW(l.list, LVM_SETITEMTEXTW, 2, (LPARAM)&set));
  wchar_t buf[4];
  LVITEMW get{};
  get.iSubItem = 1;
  get.pszText = buf;
  // A 4-character buffer holds at most three characters plus the terminator.
  get.cchTextMax = 4;
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMTEXTW, 2, (LPARAM)&get), 1);
  EXPECT_STREQ(buf, L"\u00BB");
  get.iSubItem = 0;
  // "Entry 2" is cut to "Ent", and the returned count is the number of characters copied, not the
  // full length.
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMTEXTW, 2, (LPARAM)&get), 3);
  EXPECT_STREQ(buf, L"Ent");
  // Row 9 does not exist among the five rows, so nothing is copied and the buffer is left empty.
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMTEXTW, 9, (LPARAM)&get), 0);
  EXPECT_STREQ(buf, L"");
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMCOUNT, 0, 0), 5);

  // String widths in the list's font: a long name goes past the 190 pixels of column 0's limit.
  int shortWidth = (int)SendMessageW(l.list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)L"Iron");
  int longWidth = (int)SendMessageW(l.list, LVM_GETSTRINGWIDTHW, 0,
                                    (LPARAM)L"Antithrombin III and Protein C Activity Panel");
  // The bounds are loose: they check only the rough size of a width in this font, not exact
  // pixels.
  EXPECT_GT(shortWidth, 10);
  EXPECT_LT(shortWidth, 60);
  EXPECT_GT(longWidth, 190);

  EXPECT_EQ(SendMessageW(l.list, LVM_DELETEALLITEMS, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(l.list, LVM_GETITEMCOUNT, 0, 0), 0);
  // With no rows left there is no focused row either.
  EXPECT_EQ(l.Next(LVNI_FOCUSED), -1);
}

// Changes of state, text and focus paint only the rows they change: the list must look as the
// whole list painted again does after each.
TEST(ListView, RowsPaintedAgainLookAsTheWholeListPaintedAgain) {
  LookupList l(20);
  // A button outside the list (at y 250, below the list's span of 3 to 202) gives the focus
  // somewhere else to go.
  HWND other = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 0, 250, 20, 20, l.parent, (HMENU)1001,
                               nullptr, nullptr);
  // step applies a change and keeps the screen as the partial repaint left it. It then invalidates
  // and erases the whole list, repaints and compares. Any difference means the change repainted
  // too little or painted wrongly.
  auto step = [&](const char* what, auto change) {
    change();
    QxPump();
    std::vector<uint32_t> changed = QxScreenPixels();
    InvalidateRect(l.list, nullptr, TRUE);
    QxPump();
    EXPECT_EQ(QxScreenPixels(), changed) << what;
  };
  step("a row selected", [&] { l.Select(3); });
  step("another row selected", [&] { l.Select(7); });
  step("the focus gone", [&] { SetFocus(other); });
  step("the focus back", [&] { SetFocus(l.list); });
  step("a row's text", [&] {
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(L">>");
    SendMessageW(l.list, LVM_SETITEMTEXTW, 5, (LPARAM)&sub);
  });
  step("a row inserted", [&] {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = 2;
    item.pszText = const_cast<LPWSTR>(L"Inserted");
    SendMessageW(l.list, LVM_INSERTITEMW, 0, (LPARAM)&item);
  });
  step("a tap on a row", [&] {
    // Row 9's centre is at y 200. A failing ASSERT_TRUE returns only from the lambda, so step
    // still runs its comparison.
    ASSERT_TRUE(QxCommand("tap 40 " + std::to_string(RowCenterY(9))));
  });
  // Fifteen rows replace the 21 left after the insertion, so the rows past 15 must be erased.
  step("the page refilled", [&] { l.Fill(15, L"Other"); });
  step("every row unselected", [&] {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    SendMessageW(l.list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
  });
}

TEST(ListView, DumpShowsRowsSelectionColumnsAndGeometry) {
  LookupList l(3);
  LVITEMW set{};
  set.iSubItem = 1;
  set.pszText = const_cast<LPWSTR>(L"\u00BB");
  SendMessageW(l.list, LVM_SETITEMTEXTW, 1, (LPARAM)&set);
  l.Select(1);
  // FlatDump removes the newlines, so each find can match across the dump's line breaks.
  std::string dump = FlatDump();
  EXPECT_NE(dump.find("\"class\":\"SysListView32\""), std::string::npos) << dump;
  // Each row is an array of its column texts; a column 1 that was never set shows as "".
  EXPECT_NE(dump.find("\"rows\":[[\"Entry 0\",\"\"],[\"Entry 1\",\"\u00BB\"],[\"Entry 2\",\"\"]]"), std::string::npos)
      << dump;
  // selected and focused list row indices, columns gives the widths 210 and 30, and itemHeight is
  // the 18-pixel row.
  EXPECT_NE(dump.find("\"selected\":[1],\"focused\":[1],\"columns\":[210,30],\"top\":0,\"itemHeight\":18"),
            std::string::npos)
      << dump;
}

TEST(ListView, ScrollableListFollowsTheFocus) {
  // Without LVS_NOSCROLL a list with more rows than fit keeps the focused row in view.
  HWND parent = ResetWithRecorder();
  // Without LVS_NOSCROLL or LVS_NOCOLUMNHEADER the list scrolls and shows a header; the asserts
  // below only require that fewer than 20 rows fit in the 90 pixels.
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, 200,
                              90, parent, (HMENU)7, nullptr, nullptr);
  LVCOLUMNW col{};
  col.mask = LVCF_WIDTH;
  col.cx = 200;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
  for (int i = 0; i < 20; ++i) {
    std::wstring text = L"Row " + std::to_wstring(i);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
  }
  int perPage = (int)SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0);
  ASSERT_GT(perPage, 0);
  ASSERT_LT(perPage, 20);
  SendMessageW(list, LVM_ENSUREVISIBLE, 15, FALSE);
  // Scrolling to row 15 makes it the last visible row. With 4 rows per page, for example, the top
  // becomes 15 - 4 + 1 = 12.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 15 - perPage + 1);
  SendMessageW(list, LVM_ENSUREVISIBLE, 2, FALSE);
  // A row above the current top is brought in as the first visible row.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
}

}  // namespace
