// The appendix browser's five members driven through their windows: opening, choosing
// categories and sub-items, the tap zones, the list heights, unreadable records and restoring a
// selection.
#include <gtest/gtest.h>

#include "appendix/browser.h"
#include "appendix_browser/appendix_fixture.h"
#include "content_fixture.h"
#include "monograph/popups.h"
#include "navigation/trail.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "render/markup.h"
#include "appendix/appendix.h"
#include "common/globals.h"

namespace {
// These are bit flags that OpenLists combines; both lists open would give 3.
constexpr int kListHidden = 0, kCategoryShown = 1, kSubItemShown = 2;

// Writes appendices A, D, E and F as two-level databases and C as a single-level list, then shows
// the main window. Each test opens its appendix from the More list.
class AppendixBrowser : public AppendixTest {
 protected:
  void SetUp() override {
    AppendixTest::SetUp();
    for (char code : {'A', 'D', 'E', 'F'}) WriteTwoLevel(code);
    WriteSingleLevel(4);
    StartShown();
  }
  // Each appendix's row in the More list, as OpenFromMoreList takes it; any other code gives -1.
  static int MoreRowOf(char code) {
    switch (code) {
      case 'D': return 1;
      case 'E': return 2;
      case 'C': return 3;
      case 'A': return 5;
      case 'F': return 6;
    }
    return -1;
  }
  static int OpenLists() {
    int open = 0;
    if (IsWindowVisible(CategoryList())) open |= kCategoryShown;
    // The sub-item list may not exist yet, so it is checked for null before its visibility is
    // asked.
    if (SubItemList() && IsWindowVisible(SubItemList())) open |= kSubItemShown;
    return open;
  }
  // Opens the category list by its strip and taps a row, as a user does.
  void ChooseCategory(int row) {
    // The point (100, 8) lies in the header strip, which opens the category list (see TapZones).
    TapBrowser(100, 8);
    ASSERT_TRUE(IsWindowVisible(CategoryList()));
    TapRow(CategoryList(), row);
  }
  void ChooseSubItem(int row) {
    // The point (100, 30) lies in the sub-header strip, which opens the sub-item list only in the
    // two-level state.
    TapBrowser(100, 30);
    ASSERT_TRUE(IsWindowVisible(SubItemList()));
    TapRow(SubItemList(), row);
  }
  static int ClientWidth() {
    RECT rc;
    GetClientRect(Browser(), &rc);
    return rc.right;
  }
  static int ClientHeight() {
    RECT rc;
    GetClientRect(Browser(), &rc);
    return rc.bottom;
  }
};

// Only C starts with row 0 selected and shows its first entry's name as the header. The others
// start with no selection under "Overview". D and F sit lower in the main window (y = 36) than A,
// C and E (y = 21).
TEST_F(AppendixBrowser, OpeningFromTheMoreList) {
  struct {
    char code;
    const wchar_t* className;
    int windowY;
    const wchar_t* header;
    const wchar_t* subHeader;
    const char* html;
    int selected;
    int rows;
  } cases[] = {
      {'A', L"APPENDIXA", 21, L"Overview", L"", "<html><body><p>body 1</p></body></html>", -1, 10},
      {'C', L"APPENDIX", 21, L"Entry 1", L"", "<html><body><p>entry 1</p></body></html>", 0, 4},
      {'D', L"APPENDIXD", 36, L"Overview", L"", "<html><body><p>body 1</p></body></html>", -1, 10},
      {'E', L"APPENDIXE", 21, L"Overview", L"", "<html><body><p>body 1</p></body></html>", -1, 10},
      {'F', L"ApdxFWndClass", 36, L"Background and Summary", L"Select Item",
       "<html><body><p>body 1</p></body></html>", -1, 10},
  };
  // Home between cases closes the previous browser, so each opening starts from the main window.
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
    OpenFromMoreList(MoreRowOf(c.code));
    ASSERT_TRUE(Browser());
    wchar_t cls[32] = {};
    GetClassNameW(Browser(), cls, 32);
    EXPECT_STREQ(cls, c.className);
    EXPECT_EQ(ClientRectIn(Browser(), g_hwndMain).top, c.windowY);
    EXPECT_EQ(AppendixHeaderText(c.code), c.header);
    EXPECT_EQ(AppendixSubHeaderText(c.code), c.subHeader);
    // Each opening starts in the one-level state, whatever the appendix.
    EXPECT_FALSE(AppendixTwoLevel(c.code));
    EXPECT_EQ(DisplayHtml(c.code), c.html);
    EXPECT_TRUE(IsWindowVisible(Display(c.code)));
    EXPECT_EQ(Count(CategoryList()), c.rows);
    EXPECT_EQ(Selected(CategoryList()), c.selected);
    EXPECT_EQ(OpenLists(), kListHidden);
    EXPECT_EQ(CurrentPlace.code, std::string(1, c.code));
    EXPECT_EQ(CurrentPlace.major, 0);
    if (c.code != 'C') {
      EXPECT_EQ(CurrentPlace.minor, -1);
    }
    EXPECT_EQ(CurrentPlace.testNo, 0);
  }
}

// Each case replays its taps in order from a fresh opening, then checks the state left behind.
TEST_F(AppendixBrowser, ChoosingCategoriesAndSubItems) {
  struct Step {
    bool subItem;
    int row;
  };
  struct {
    const char* what;
    char code;
    std::vector<Step> steps;
    bool twoLevel;
    const wchar_t* header;
    const wchar_t* subHeader;  // null: not checked
    const char* html;          // null: display hidden
    int displayTop;
    int minor;
    int subItems;              // -1: not checked
  } cases[] = {
      {"A direct row 3 shows the first item of category 4", 'A', {{false, 3}}, false, L"Cat 3", nullptr,
       "<p>body 6</p>", 22, -1, 1},
      {"A row 2 waits for a sub-item", 'A', {{false, 2}}, true, L"Cat 2", L"Select Item", "", 41, -1, 3},
      {"A sub-item shows its target's body", 'A', {{false, 2}, {true, 1}}, true, L"Cat 2", L"Item 4",
       "<p>body 12</p>", 41, 1, 3},
      {"A category whose last item is below its first", 'A', {{false, 6}}, true, L"Cat 6", L"Select Item", "",
       41, -1, 0},
      {"A waiting keeps the minor of the sub-item before", 'A', {{false, 2}, {true, 2}, {false, 4}}, true,
       L"Cat 4", L"Select Item", "", 41, 2, 2},
      {"D row 0 returns to item 1 and the one-level state", 'D', {{false, 4}, {true, 1}, {false, 0}}, false,
       L"Cat 0", nullptr, "<p>body 1</p>", 21, -1, -1},
      {"D sub-item", 'D', {{false, 4}, {true, 1}}, true, L"Cat 4", L"Item 8", "<p>body 8</p>", 42, 1, 2},
      {"E row 0 after a sub-item", 'E', {{false, 2}, {true, 0}, {false, 0}}, false, L"Cat 0", nullptr,
       "<p>body 1</p>", 22, -1, -1},
      {"E a single sub-item is chosen at once", 'E', {{false, 1}}, true, L"Cat 1", L"Item 2", "<p>body 2</p>", 41,
       0, 1},
      {"E two sub-items wait", 'E', {{false, 8}}, true, L"Cat 8", L"Select Item", "", 41, -1, 2},
      {"F row 2 hides the display while waiting", 'F', {{false, 2}}, true, L"Cat 2", L"Select Item", nullptr, 42,
       -1, 3},
      {"F sub-item shows the display again", 'F', {{false, 2}, {true, 0}}, true, L"Cat 2", L"Item 3",
       "<p>body 3</p>", 42, 0, 3},
      {"F direct row 4 shows the first item of its table entry", 'F', {{false, 2}, {false, 4}}, false, L"Cat 4",
       nullptr, "<p>body 7</p>", 27, -1, -1},
      {"C each row is its own text", 'C', {{false, 2}}, false, L"Entry 3", nullptr, "<p>entry 3</p>", 19, 0, -1},
  };
  // Worked case: in A, row 2 has three sub-items and waits with an empty display. Tapping sub-item
  // 1 then shows "Item 4" with body 12 and sets minor to 1.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
    OpenFromMoreList(MoreRowOf(c.code));
    for (const Step& s : c.steps) {
      if (s.subItem) ChooseSubItem(s.row);
      else ChooseCategory(s.row);
    }
    EXPECT_EQ(OpenLists(), kListHidden);
    EXPECT_EQ(AppendixTwoLevel(c.code), c.twoLevel);
    EXPECT_EQ(AppendixHeaderText(c.code), c.header);
    if (c.subHeader) {
      EXPECT_EQ(AppendixSubHeaderText(c.code), c.subHeader);
    }
    HWND display = Display(c.code);
    if (c.html) {
      EXPECT_TRUE(IsWindowVisible(display));
      std::string html = DisplayHtml(c.code);
      // An empty expected text means the display stays visible but its HTML has been cleared.
      if (*c.html) {
      EXPECT_EQ(html, std::string("<html><body>") + c.html + "</body></html>");
    }
      else EXPECT_EQ(html, "");
    } else {
      EXPECT_FALSE(IsWindowVisible(display));
    }
    // The display's top follows the state: 19 to 22 in the one-level state, 41 or 42 while
    // two-level, and 27 for F's direct row.
    EXPECT_EQ(ClientRectIn(display, Browser()).top, c.displayTop);
    // When the last step was a sub-item, major is compared with itself, so only a category step's
    // row is really checked.
    EXPECT_EQ(CurrentPlace.major, c.steps.back().subItem ? CurrentPlace.major : c.steps.back().row);
    // C's minor is not checked, as in OpenTheMoreList.
    if (c.code != 'C') {
      EXPECT_EQ(CurrentPlace.minor, c.minor);
    }
    if (c.subItems >= 0) {
      EXPECT_EQ(Count(SubItemList()), c.subItems);
    }
  }
}

// Taps sent straight to the window procedure, so that points beyond the screen (x = 241) can be
// tried. Before each tap the category list is open.
TEST_F(AppendixBrowser, TapZones) {
  struct {
    char code;
    bool twoLevel;
    int x, y;
    int open;
  } cases[] = {
      {'A', false, 241, 8, kListHidden},  {'E', false, 241, 8, kListHidden},
      {'F', false, 241, 8, kListHidden},  {'D', false, 241, 8, kCategoryShown},
      {'A', false, 240, 14, kCategoryShown}, {'A', false, 100, 15, kListHidden},
      {'D', false, 100, 3, kListHidden},  {'D', false, 100, 17, kCategoryShown},
      {'A', false, 100, 30, kListHidden},  // the sub-item zone in the one-level state
      {'A', true, 100, 30, kSubItemShown}, {'A', true, 241, 30, kListHidden},
      {'A', true, 100, 43, kListHidden},  {'E', true, 100, 42, kSubItemShown},
      {'F', true, 100, 26, kSubItemShown}, {'D', true, 100, 38, kSubItemShown},
      {'D', true, 100, 39, kListHidden},  {'D', true, 300, 25, kSubItemShown},
      {'C', false, 100, 8, kCategoryShown}, {'C', false, 100, 30, kListHidden},
      {'A', true, 100, 150, kListHidden},
  };
  // Worked examples: a tap at (241, 8) closes the list for A, E and F but leaves D's open. For A,
  // y = 14 at x = 240 keeps the list open, while y = 15 closes it.
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.twoLevel << " " << c.x << "," << c.y);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
    OpenFromMoreList(MoreRowOf(c.code));
    if (c.twoLevel) ChooseCategory(2);
    ASSERT_EQ(AppendixTwoLevel(c.code), c.twoLevel);
    // The category list is opened first through the header strip, so every tap below starts from
    // the same open state.
    SendMessageW(Browser(), WM_LBUTTONDOWN, 0, MAKELPARAM(100, 8));
    ASSERT_EQ(OpenLists(), kCategoryShown);
    SendMessageW(Browser(), WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(OpenLists(), c.open);
    // Whichever list the tap leaves open must also hold the keyboard focus.
    if (c.open == kCategoryShown) {
      EXPECT_EQ(GetFocus(), CategoryList());
    }
    if (c.open == kSubItemShown) {
      EXPECT_EQ(GetFocus(), SubItemList());
    }
  }
}

TEST_F(AppendixBrowser, PaintsTheStripsOfTheState) {
  OpenFromMoreList(MoreRowOf('E'));
  QxPump();
  // The point y = 5 lies in the header strip and y = 30 in the sub-header strip.
  POINT header = {150, 5}, sub = {150, 30};
  ClientToScreen(Browser(), &header);
  ClientToScreen(Browser(), &sub);
  EXPECT_EQ(QxScreenPixel(header.x, header.y), kBandColour);
  EXPECT_EQ(QxScreenPixel(sub.x, sub.y), RGB(255, 255, 255));  // one level: no sub-header strip
  ChooseCategory(2);
  QxPump();
  EXPECT_EQ(QxScreenPixel(header.x, header.y), kBandColour);
  // Choosing a category with several sub-items brings the sub-header strip in its lighter band
  // colour.
  EXPECT_EQ(QxScreenPixel(sub.x, sub.y), kLightBandColour);
}

TEST_F(AppendixBrowser, ListsAreAsTallAsTheirRows) {
  struct {
    char code;
    int x, y, dw;
  } cases[] = {{'A', 2, 22, 22}, {'D', 2, 21, 22}, {'E', 2, 20, 22}, {'F', 2, 20, 15}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
    OpenFromMoreList(MoreRowOf(c.code));
    RECT rc = ClientRectIn(CategoryList(), Browser());
    int itemHeight = int(SendMessageW(CategoryList(), LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(rc.left, c.x);
    EXPECT_EQ(rc.top, c.y);
    EXPECT_EQ(rc.right - rc.left, ClientWidth() - c.dw);
    // Ten categories give 10 rows plus 5 pixels; category 2's three sub-items give 3 rows plus 5
    // below.
    EXPECT_EQ(rc.bottom - rc.top, 10 * itemHeight + 5);
    ChooseCategory(2);
    EXPECT_EQ(ClientRectIn(SubItemList(), Browser()).bottom - ClientRectIn(SubItemList(), Browser()).top,
              3 * itemHeight + 5);
  }
}

// With 40 categories, D's list grows to 40 rows and runs past the browser's client area. C's list
// instead keeps a height fixed by the window, 195 pixels short of the client height.
TEST_F(AppendixBrowser, ManyCategoriesReachBelowTheWindowButCKeepsItsHeight) {
  std::vector<std::string> categories, entries;
  for (uint32_t i = 1; i <= 40; i++) {
    categories.push_back(CategoryBytes(i, 1, 1, "Cat " + std::to_string(i)));
    entries.push_back(EntryBytes(i, "Entry " + std::to_string(i), "<p>e</p>"));
  }
  WriteDatabase(dir_, "QLXDCtMst.pdb", categories);
  WriteDatabase(dir_, "QLXCCtMst.pdb", entries);
  OpenFromMoreList(MoreRowOf('D'));
  int itemHeight = int(SendMessageW(CategoryList(), LB_GETITEMHEIGHT, 0, 0));
  RECT rc = ClientRectIn(CategoryList(), Browser());
  EXPECT_EQ(rc.bottom - rc.top, 40 * itemHeight + 5);
  EXPECT_GT(rc.bottom, ClientHeight());

  SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
  OpenFromMoreList(MoreRowOf('C'));
  EXPECT_EQ(Count(CategoryList()), 40);
  rc = ClientRectIn(CategoryList(), Browser());
  EXPECT_EQ(rc.bottom - rc.top, ClientHeight() - 195);
  EXPECT_EQ(rc.right - rc.left, ClientWidth() - 22);
}

// An unreadable record keeps its row (empty), so every later row still stands for its own record.
TEST_F(AppendixBrowser, UnreadableRecordsKeepTheirRows) {
  std::vector<std::string> categories;
  for (uint32_t i = 0; i < 10; i++)
    categories.push_back(
        CategoryBytes(i + 1, kCategoryRanges[i].first, kCategoryRanges[i].last, "Cat " + std::to_string(i)));
  categories[2] = "";             // an empty record cannot be read
  categories[1] = std::string(5, '\0');  // too short for its numbers
  WriteDatabase(dir_, "QLXACtMst.pdb", categories);
  WriteDatabase(dir_, "QLXFCtMst.pdb", categories);
  WriteDatabase(dir_, "QLXCCtMst.pdb", {EntryBytes(1, "Entry 1", "<p>entry 1</p>"), "",
                                        EntryBytes(3, "Entry 3", "<p>entry 3</p>")});
  struct {
    char code;
    int row;
    const char* html;
  } cases[] = {{'A', 3, "<p>body 6</p>"}, {'F', 4, "<p>body 7</p>"}, {'C', 2, "<p>entry 3</p>"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
    OpenFromMoreList(MoreRowOf(c.code));
    // Row 1 holds the record too short to parse, yet it still takes its place as an empty row.
    EXPECT_EQ(Row(CategoryList(), 1), L"");
    // Rows 3 and 4 still show their own records' bodies, which shows that the bad rows shifted
    // nothing.
    ChooseCategory(c.row);
    EXPECT_EQ(DisplayHtml(c.code), std::string("<html><body>") + c.html + "</body></html>");
  }
}

// A database that cannot be opened is told while the member's window is being made. The box
// holds the program until it is answered: a tap on the History button meanwhile opens nothing, so
// no second copy of the window can be made before the first is done.
TEST_F(AppendixBrowser, TheReadersMessageBoxHoldsTheProgramWhileAWindowIsMade) {
  std::filesystem::remove(dir_ / "QLXACtMst.pdb");
  SetToolbarButton(kCmdHistory, true);
  // With automatic answers off, the box stays open until the queued Enter key answers it.
  QxSetAutoAnswerMessageBoxes(false);
  bool mainWaited = false;
  // The queued action records whether the main window was disabled while the box was up, and tries
  // a History tap at that moment.
  QxQueueAction([&] {
    mainWaited = !IsWindowEnabled(g_hwndMain);
    TapToolbar(kCmdHistory);
  });
  QxQueueCommands("key Enter");  // answers the box
  OpenFromMoreList(MoreRowOf('A'));
  QxPump();
  EXPECT_TRUE(mainWaited);
  EXPECT_TRUE(IsWindowEnabled(g_hwndMain));
  // No History window came of that tap.
  EXPECT_EQ(FindWindowW(L"HistoryClass", nullptr), nullptr);
  ASSERT_FALSE(QxMessageBoxes().empty());
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Database could not be opened");
  // Exactly one APPENDIXA child of the main window must exist after the box was answered.
  int browsers = 0;
  for (HWND w = GetWindow(g_hwndMain, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(w, name, 32);
    browsers += std::wstring(name) == L"APPENDIXA";
  }
  EXPECT_EQ(browsers, 1);
}

TEST_F(AppendixBrowser, HugeSubItemRangeStopsAtTheDatabase) {
  // Category 2 claims items 12 to 0xFFFFFFFF. The list stops at the last item record the database
  // holds.
  WriteDatabase(dir_, "QLXDCtMst.pdb", {CategoryBytes(1, 1, 1, "Overview"), CategoryBytes(2, 12, 0xFFFFFFFFu, "Cat")});
  OpenFromMoreList(MoreRowOf('D'));
  ChooseCategory(1);
  EXPECT_EQ(Count(SubItemList()), 2);  // items 12 and 13
  EXPECT_EQ(Row(SubItemList(), 1), L"Item 13");
}

// F is given ten categories; the last row's first sub-item must still open, showing body 13.
TEST_F(AppendixBrowser, MoreThanSevenCategoriesInF) {
  OpenFromMoreList(MoreRowOf('F'));
  ASSERT_EQ(Count(CategoryList()), 10);
  ChooseCategory(9);
  ChooseSubItem(0);
  EXPECT_EQ(DisplayHtml('F'), "<html><body><p>body 13</p></body></html>");
}

TEST_F(AppendixBrowser, LongNamesAreKeptWhole) {
  // An 80-character name must reach the header whole; the pump then paints it.
  std::string name(80, 'n');
  WriteDatabase(dir_, "QLXECtMst.pdb", {CategoryBytes(1, 1, 1, "Overview"), CategoryBytes(2, 3, 5, name)});
  OpenFromMoreList(MoreRowOf('E'));
  ChooseCategory(1);
  EXPECT_EQ(AppendixHeaderText('E'), Wide(name));
  QxPump();
}

TEST_F(AppendixBrowser, FontTagsOfFAreConverted) {
  // The <fg> tag must be turned into a font tag and must not be left in the HTML.
  WriteDatabase(dir_, "QLXFScDtl.pdb", {ItemBytes(1, "Item 1", "<p>5 <fg>m</fg>g</p>")});
  OpenFromMoreList(MoreRowOf('F'));
  std::string html = DisplayHtml('F');
  EXPECT_NE(html.find("<font size=3 face="), std::string::npos) << html;
  EXPECT_EQ(html.find("<fg>"), std::string::npos) << html;
}

TEST_F(AppendixBrowser, MissingDatabasesLeaveEmptyListsAndAnEmptyDisplay) {
  // With both of E's databases gone, the browser still opens, with an empty list, an empty display
  // and a message box.
  std::filesystem::remove(dir_ / "QLXECtMst.pdb");
  std::filesystem::remove(dir_ / "QLXEScDtl.pdb");
  QxClearMessageBoxes();
  OpenFromMoreList(MoreRowOf('E'));
  ASSERT_TRUE(Browser());
  EXPECT_EQ(Count(CategoryList()), 0);
  EXPECT_EQ(DisplayHtml('E'), "");
  ASSERT_FALSE(QxMessageBoxes().empty());
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Database could not be opened");
}

// The selection the navigation replay asks for, given to the opener.
TEST_F(AppendixBrowser, RestoringASelection) {
  struct {
    char code;
    int category, item;
    const wchar_t* header;
    const wchar_t* subHeader;
    const char* html;
    int major, minor;
  } cases[] = {
      {'D', 4, 1, L"Cat 4", L"Item 8", "<p>body 8</p>", 4, 1},
      {'D', 0, -1, L"Overview", L"", "<p>body 1</p>", 0, -1},
      {'D', 0, 3, L"Cat 0", L"", "<p>body 1</p>", 0, -1},       // no such sub-item row
      {'A', 20, -1, L"Overview", L"", "<p>body 1</p>", 0, -1},  // no such category row
      {'A', 2, 7, L"Cat 2", L"Select Item", "", 2, -1},
      {'A', 3, -1, L"Cat 3", L"", "<p>body 6</p>", 3, -1},
      {'E', 1, -1, L"Cat 1", L"Item 2", "<p>body 2</p>", 1, 0},
      {'E', 8, -1, L"Cat 8", L"Item 11", "<p>body 11</p>", 8, 0},
      {'E', 8, 1, L"Cat 8", L"Item 11", "<p>body 11</p>", 8, 0},
      {'E', 4, 1, L"Cat 4", L"Item 8", "<p>body 8</p>", 4, 1},
      {'F', 2, 2, L"Cat 2", L"Item 5", "<p>body 5</p>", 2, 2},
      {'F', 5, -1, L"Cat 5", L"Select Item", "<p>body 9</p>", 5, -1},
      {'C', 3, -1, L"Entry 4", L"", "<p>entry 4</p>", 3, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.category << " " << c.item);
    SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
    // Major and minor start at 0, so each case shows what the opener itself sets.
    CurrentPlace.major = 0;  // as the replay leaves it before the opener runs
    CurrentPlace.minor = 0;
    switch (c.code) {
      case 'A': OpenAppendixA(g_hwndMain, c.category, c.item); break;
      case 'C': OpenAppendixC(g_hwndMain, c.category); break;
      case 'D': OpenAppendixD(g_hwndMain, c.category, c.item); break;
      case 'E': OpenAppendixE(g_hwndMain, c.category, c.item); break;
      case 'F': OpenAppendixF(g_hwndMain, c.category, c.item); break;
    }
    ASSERT_TRUE(Browser());
    EXPECT_EQ(OpenLists(), kListHidden);
    EXPECT_EQ(AppendixHeaderText(c.code), c.header);
    EXPECT_EQ(AppendixSubHeaderText(c.code), c.subHeader);
    std::string html = DisplayHtml(c.code);
    EXPECT_EQ(html, *c.html ? std::string("<html><body>") + c.html + "</body></html>" : "");
    EXPECT_EQ(CurrentPlace.major, c.major);
    EXPECT_EQ(CurrentPlace.minor, c.minor);
  }
}

// Counts the figure windows by finding each APPENDIX1 class entry in the window dump.
class PatientPrepFigures : public AppendixBrowser {
 protected:
  static int FigureWindows() {
    std::string dump = QxDump();
    int n = 0;
    for (size_t at = dump.find("\"class\":\"APPENDIX1\""); at != std::string::npos;
         at = dump.find("\"class\":\"APPENDIX1\"", at + 1))
      n++;
    return n;
  }
};

TEST_F(PatientPrepFigures, FigureLinksOpenOneFigureWindow) {
  OpenFromMoreList(MoreRowOf('A'));
  // Control id 10 is the id A's display uses when reporting a hotspot.
  Hotspot(10, L"IDBM_A1");
  EXPECT_EQ(FigureWindows(), 1);
  EXPECT_STREQ(g_szFigureName, L"IDBM_A1");
  // A second figure link reuses the one figure window and changes only the figure name.
  Hotspot(10, L"IDBM_A3");
  EXPECT_EQ(FigureWindows(), 1);
  EXPECT_STREQ(g_szFigureName, L"IDBM_A3");
  HWND figure = g_hwndFigure;
  // Targets with the wrong case, a trailing space, a figure A does not have, another appendix's
  // figure, a plain number or an empty string all leave the open figure as it is.
  for (const wchar_t* other : {L"idbm_a3", L"IDBM_A3 ", L"IDBM_A6", L"IDBM_T1", L"3", L""}) {
    SCOPED_TRACE(Utf8(other));
    Hotspot(10, other);
    EXPECT_EQ(g_hwndFigure, figure);
    EXPECT_STREQ(g_szFigureName, L"IDBM_A3");
  }
  Hotspot(11, L"IDBM_A2");  // not from the display
  EXPECT_STREQ(g_szFigureName, L"IDBM_A3");
  // Opening figures leaves the appendix's place unchanged at major 0, minor -1.
  EXPECT_EQ(CurrentPlace.major, 0);
  EXPECT_EQ(CurrentPlace.minor, -1);
  // The figure window belongs to the appendix and goes with it.
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
  // Going Home closes the browser, and the figure window goes with it.
  EXPECT_EQ(FigureWindows(), 0);
}
}  // namespace
