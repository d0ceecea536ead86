// The lookup window and its sub-index windows, driven by taps, keys and typed text on content
// made for the cases (see lookup_fixture.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "browse/index_records.h"
#include "browse/lookup.h"
#include "browse/sublists.h"
#include "content/pdb.h"
#include "content_fixture.h"
#include "lookup_fixture.h"
#include "monograph/monograph.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "common/globals.h"
#include "content/content_path.h"
#include "content/error_boxes.h"
#include "tools/qlxpack/layouts.h"

namespace {
TEST_F(LookupTest, FirstPageAndScrollLimits) {
  StartOnMainIndex();
  ASSERT_TRUE(IsWindowVisible(g_hwndLookup));
  ASSERT_EQ(Rows(List()), 11);
  EXPECT_EQ(Row(List(), 0), L"Alpha one");
  EXPECT_EQ(ScrollPos(), 1);
  EXPECT_EQ(g_nIndexLength, kIndexCount) << "the list is as long as its database";

  struct {
    int code;
    int top;  // first entry shown afterwards, 1-based
  } steps[] = {
      {SB_LINEUP, 1}, {SB_PAGEUP, 1},           // the top stays at entry 1
      {SB_LINEDOWN, 2}, {SB_PAGEDOWN, 12},
      {SB_PAGEDOWN, 22}, {SB_PAGEDOWN, 32},
      {SB_PAGEDOWN, 32}, {SB_LINEDOWN, 32},     // limited to 42 - 10: the last page ends at entry 42
      {SB_LINEUP, 31}, {SB_THUMBTRACK | (40 << 16), 32}, {SB_THUMBTRACK | (5 << 16), 5},
  };
  for (auto& s : steps) {
    SendMessageW(g_hwndLookup, WM_VSCROLL, WPARAM(s.code), LPARAM(Scroll()));
    EXPECT_EQ(ScrollPos(), s.top);
    EXPECT_EQ(Row(List(), 0), Wide(kIndexNames[s.top - 1]));
    EXPECT_EQ(g_nTopMainIndex, s.top);
    EXPECT_EQ(Rows(List()), std::min(11, kIndexCount - s.top + 1));
  }
  SendMessageW(g_hwndLookup, WM_VSCROLL, SB_PAGEDOWN, LPARAM(Scroll()));
  SendMessageW(g_hwndLookup, WM_VSCROLL, SB_PAGEDOWN, LPARAM(Scroll()));
  SendMessageW(g_hwndLookup, WM_VSCROLL, SB_PAGEDOWN, LPARAM(Scroll()));
  EXPECT_EQ(Row(List(), 10), L"Zinc 10") << "the last entry can be seen";
}

// In the raised layout the end of the list shows its last entries in the six rows in view, the
// last entry among them, whether reached by typing or by scrolling.
TEST_F(LookupTest, RaisedLayoutShowsTheLastEntry) {
  StartOnMainIndex();
  TapWindow(Box());
  ASSERT_EQ(g_bLookupRaised, 1);
  int inView = int(SendMessageW(List(), LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_EQ(inView, 6);
  for (const wchar_t* typed : {L"zinc 10", L"zz", L"zinc 09"}) {
    SetWindowTextW(Box(), L"");
    QxType(typed);
    EXPECT_EQ(Rows(List()), inView) << Utf8(typed);
    EXPECT_EQ(Row(List(), 0), L"Zinc 05") << Utf8(typed);
    EXPECT_EQ(Row(List(), inView - 1), L"Zinc 10") << Utf8(typed);
  }
  SendMessageW(g_hwndLookup, WM_VSCROLL, SB_THUMBTRACK | (40 << 16), LPARAM(Scroll()));
  EXPECT_EQ(ScrollPos(), kIndexCount - 10);
  EXPECT_EQ(Rows(List()), inView);
  EXPECT_EQ(Row(List(), inView - 1), L"Zinc 10");
}

TEST_F(LookupTest, TypedSearch) {
  StartOnMainIndex();
  TapWindow(Box());
  EXPECT_EQ(g_bLookupRaised, 1) << "the Lookup box raises the input panel";
  EXPECT_NE(QxDump().find("\"sip\":{\"up\":true"), std::string::npos);
  struct {
    const wchar_t* typed;   // typed after clearing the box
    const wchar_t* first;   // first row, empty for an empty page
    int rows;
  } cases[] = {
      {L"hem", L"Hematocrit", 6},           // case-insensitive, first not before "hem"
      {L"hemoglobin", L"HEMOGLOBIN", 6},    // an exact match
      {L"d", L"Delta", 6},
      {L"zinc 10", L"Zinc 05", 6},          // near the end the raised page shows the last 6 entries
      {L"zz", L"Zinc 05", 6},               // past the last name too
      {L"", L"Alpha one", 6},               // an empty box goes to the first entry
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed " << Utf8(c.typed));
    SetWindowTextW(Box(), L"");
    QxType(c.typed);
    EXPECT_EQ(Row(List(), 0), c.first);
  }
  // Leaving the box lowers the panel; past the end the normal layout shows an empty page.
  SetFocus(List());
  EXPECT_EQ(g_bLookupRaised, 0);
  SetWindowTextW(Box(), L"zz");
  EXPECT_EQ(Rows(List()), 0);
}

TEST_F(LookupTest, EntryKindsOpenWhatTheirTestListSays) {
  StartOnMainIndex();
  // One number: the monograph of test 812 at once.
  TapRow(List(), 0);
  ASSERT_TRUE(IsWindow(g_hwndMonograph));
  EXPECT_EQ(g_nMonographRecord, 812);
  EXPECT_STREQ(g_szMonographTitle, L"Test 812") << "titled by the test's own name";
  EXPECT_FALSE(IsWindowVisible(g_hwndLookup));
  EXPECT_EQ(Trail(), ";M@1@0@0;T@1@0@812;");
  EXPECT_EQ(ReadFile("History.txt"), "812@Test 812;");
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_ENABLED);
  EXPECT_STREQ(g_szHeading, L"Lab or Diagnostic Test (Lookup)");

  SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
  ASSERT_TRUE(IsWindowVisible(g_hwndLookup));
  EXPECT_FALSE(IsWindow(g_hwndMonograph));

  // Two numbers: the test list window lists 812 and 77 in that order; the second row opens 77.
  TapRow(List(), 1);
  ASSERT_TRUE(IsWindowVisible(g_hwndSubList));
  HWND tests = GetDlgItem(g_hwndSubList, kIdTestList);
  ASSERT_EQ(Rows(tests), 2);
  EXPECT_EQ(Row(tests, 0), L"Test 812");
  EXPECT_EQ(Row(tests, 1), L"Test 77");
  TapRow(tests, 1);
  EXPECT_EQ(g_nMonographRecord, 77);
  EXPECT_FALSE(IsWindow(g_hwndSubList));

  SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
  // An empty list: the detail list window with the sub-entries.
  TapRow(List(), 2);
  ASSERT_TRUE(IsWindowVisible(g_hwndDetailList));
  HWND details = GetDlgItem(g_hwndDetailList, kIdDetailList);
  ASSERT_EQ(Rows(details), 3);
  EXPECT_EQ(Row(details, 1), L"Sub two");
  EXPECT_STREQ(g_szEntryName, L"Cardiac heading");
}

TEST_F(LookupTest, DetailListRows) {
  StartOnMainIndex();
  TapRow(List(), 2);
  HWND details = GetDlgItem(g_hwndDetailList, kIdDetailList);
  // A sub-entry with two tests opens the test list in its second placement.
  TapRow(details, 1);
  ASSERT_TRUE(IsWindowVisible(g_hwndSubList));
  RECT rc;
  GetWindowRect(g_hwndSubList, &rc);
  EXPECT_EQ(rc.left, 30);
  EXPECT_EQ(rc.top, 92);
  // A tap on a detail row while it is open only closes it.
  TapRow(details, 0, 5);  // left of the test list window, which covers most of the row
  EXPECT_FALSE(IsWindow(g_hwndSubList));
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  // So does a tap on the empty part of the detail list, in column 0 below the last row.
  TapRow(details, 1);
  ASSERT_TRUE(IsWindowVisible(g_hwndSubList));
  RECT last = {};
  last.left = LVIR_BOUNDS;
  SendMessageW(details, LVM_GETITEMRECT, 2, LPARAM(&last));
  POINT below = {5, last.bottom + 20};
  ClientToScreen(details, &below);
  QxTap(below.x, below.y);
  EXPECT_FALSE(IsWindow(g_hwndSubList));
  EXPECT_TRUE(IsWindowVisible(g_hwndDetailList));
  // A sub-entry with one test opens its monograph at once; both pop-ups and the lookup hide.
  TapRow(details, 0, 5);
  EXPECT_EQ(g_nMonographRecord, 77);
  EXPECT_FALSE(IsWindowVisible(g_hwndDetailList));
  EXPECT_FALSE(IsWindowVisible(g_hwndLookup));
}

// Without the detail database a sub-index heading still opens its detail list window, empty,
// after the message that the database could not be opened.
TEST_F(LookupTest, SubIndexHeadingWithoutTheDetailDatabaseShowsAnEmptyDetailList) {
  std::filesystem::remove(dir_ / "QLXIdxDtl.pdb");
  StartOnMainIndex();
  QxSetAutoAnswerMessageBoxes(true);
  TapRow(List(), 2);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Database could not be opened");
  ASSERT_TRUE(IsWindowVisible(g_hwndDetailList));
  HWND details = GetDlgItem(g_hwndDetailList, kIdDetailList);
  EXPECT_EQ(Rows(details), 0);
  EXPECT_EQ(GetFocus(), details);
}

// An index whose every record entry points outside the file tells its first unreadable record
// once for each user action (start-up, the tap on a tab), not once per record.
TEST_F(LookupTest, DamagedIndexTellsItsFirstUnreadableRecordOncePerAction) {
  auto broken = [](unsigned count) {
    std::string image(78, '\0');
    image[76] = char(count >> 8);
    image[77] = char(count);
    for (unsigned n = 0; n < count; n++) image += BigEndian(0xFFFFFF00u) + std::string(4, '\0');
    return image;
  };
  WriteFile("QLXIdxMst.pdb", broken(40));
  WriteFile("QLXTstName.pdb", broken(30));
  QxSetAutoAnswerMessageBoxes(true);
  auto told = [] {
    std::vector<std::wstring> texts;
    for (const QxMessageBoxRecord& m : QxMessageBoxes()) texts.push_back(m.text);
    QxClearMessageBoxes();
    return texts;
  };
  StartOnMainIndex();
  EXPECT_EQ(told(), std::vector<std::wstring>{L"Record No. : 1"});
  EXPECT_EQ(Rows(List()), 0);
  TapMain(120, 30);  // the Test Name tab
  EXPECT_EQ(told(), std::vector<std::wstring>{L"Record No. : 1"});
}

// The lookup keeps the index's bytes between typed characters. Whatever happens to the index
// between two characters, the next one shows what the index holds then: the page and the messages
// of a program started afresh on the same content, typing the same character.
struct IndexChange {
  const char* what;
  void (*change)(const std::filesystem::path& dir);
  const wchar_t* firstRow;  // row 0 after "Fil" is typed; empty for an empty page
  const wchar_t* told;      // the message that character brings, if any
  bool likeAFreshStart;     // a missing index leaves the page as it was, where a fresh start has none
};

void PrintTo(const IndexChange& c, std::ostream* os) { *os << c.what; }

void WriteIndex(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  std::vector<std::string> records;
  for (size_t i = 0; i < names.size(); i++) records.push_back(IndexRecordBytes(uint32_t(i + 1), names[i], "5"));
  WriteDatabase(dir, "QLXIdxMst.pdb", records);
}

std::vector<std::string> FixtureNames() { return std::vector<std::string>(kIndexNames, kIndexNames + kIndexCount); }

const IndexChange kIndexChanges[] = {
    {"nothing", [](const std::filesystem::path&) {}, L"Filler 01", nullptr, true},
    {"the content folder switched",
     [](const std::filesystem::path& dir) {
       std::vector<std::string> names;
       for (int i = 1; i <= 10; i++) names.push_back("Aa " + std::to_string(i + 10));
       names.insert(names.end(), {"Filbert", "Filter"});
       for (int i = 1; i <= 10; i++) names.push_back("Gg " + std::to_string(i + 10));
       std::filesystem::create_directories(dir / "other");
       WriteIndex(dir / "other", names);
       std::filesystem::copy_file(dir / "QLXTstName.pdb", dir / "other" / "QLXTstName.pdb");
       SetContentFolderOverride((dir / "other").wstring());
     },
     L"Filbert", nullptr, true},
    {"the index replaced by one with more records",
     [](const std::filesystem::path& dir) {
       std::vector<std::string> names = FixtureNames();
       auto at = std::find(names.begin(), names.end(), std::string("Filler 01"));
       for (int i = 8; i >= 1; i--) at = names.insert(at, "Fil " + std::to_string(i));
       WriteIndex(dir / "new", names);
       std::filesystem::rename(dir / "new" / "QLXIdxMst.pdb", dir / "QLXIdxMst.pdb");
     },
     L"Fil 1", nullptr, true},
    {"the index rewritten in place, same size",
     [](const std::filesystem::path& dir) {
       std::vector<std::string> names = FixtureNames();
       *std::find(names.begin(), names.end(), std::string("Filler 01")) = "Filing 01";
       WriteIndex(dir, names);
     },
     L"Filing 01", nullptr, true},
    {"the index damaged: every entry points outside the file",
     [](const std::filesystem::path& dir) {
       std::string image(78, '\0');
       image[77] = 40;
       for (int n = 0; n < 40; n++) image += BigEndian(0xFFFFFF00u) + std::string(4, '\0');
       std::ofstream(dir / "QLXIdxMst.pdb", std::ios::binary | std::ios::trunc) << image;
     },
     L"", L"Record No. : 21", true},
    {"the index removed", [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "QLXIdxMst.pdb"); },
     L"Filler 01", L"Database could not be opened", false},
};

class LookupIndexChangeTest : public LookupTest, public ::testing::WithParamInterface<IndexChange> {
 protected:
  // Types `typed` after `before` in the Lookup box; the rows of the page then, and the messages.
  std::vector<std::wstring> Type(const wchar_t* before, const wchar_t* typed) {
    SetWindowTextW(Box(), before);
    int end = int(wcslen(before));
    SendMessageW(Box(), EM_SETSEL, WPARAM(end), LPARAM(end));
    QxPump();
    QxClearMessageBoxes();
    QxType(typed);
    std::vector<std::wstring> shown;
    for (int r = 0; r < Rows(List()); r++) shown.push_back(Row(List(), r));
    shown.push_back(L"--");
    for (const QxMessageBoxRecord& m : QxMessageBoxes()) shown.push_back(m.text);
    QxClearMessageBoxes();
    return shown;
  }
};

TEST_P(LookupIndexChangeTest, TheNextTypedCharacterSeesTheIndexAsItIsThen) {
  const IndexChange& c = GetParam();
  std::filesystem::create_directories(dir_ / "new");
  // The index read at start-up is still by then, so its bytes are kept for the typed characters.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  StartOnMainIndex();
  TapWindow(Box());
  ASSERT_EQ(Type(L"F", L"i")[0], L"Filler 01");
  c.change(dir_);
  std::vector<std::wstring> shown = Type(L"Fi", L"l");
  EXPECT_EQ(shown[0], *c.firstRow ? c.firstRow : L"--");
  EXPECT_EQ(shown.back(), c.told ? c.told : L"--");
  if (!c.likeAFreshStart) return;
  QxTestReset();
  ResetApplicationState();
  QxSetAutoAnswerMessageBoxes(true);
  ShowContentErrorsInMessageBoxes();
  StartOnMainIndex();
  TapWindow(Box());
  EXPECT_EQ(Type(L"Fi", L"l"), shown);
}

INSTANTIATE_TEST_SUITE_P(Changes, LookupIndexChangeTest, ::testing::ValuesIn(kIndexChanges),
                         [](const ::testing::TestParamInfo<IndexChange>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; p++)
                             if (isalnum((unsigned char)*p)) name += *p;
                           return name;
                         });

TEST_F(LookupTest, DetailHeaderShowsLongNamesOnly) {
  StartOnMainIndex();
  TapRow(List(), 2);
  QxSetAutoAnswerMessageBoxes(true);
  for (const wchar_t* name : {L"Thirty-four characters long, yes!!", L"Thirty-five characters long, yes!!!"}) {
    QxClearMessageBoxes();
    wcscpy(g_szEntryName, name);
    RECT rc;
    GetWindowRect(g_hwndDetailList, &rc);
    QxTap(rc.left + 50, rc.top + 10);
    EXPECT_EQ(QxMessageBoxes().size(), wcslen(name) > 34 ? 1u : 0u) << Utf8(name);
  }
}

TEST_F(LookupTest, WideNamesShowTheMarkAndTheirWholeName) {
  StartOnMainIndex();
  EXPECT_EQ(Row(List(), 4, 1), L"\u00bb");
  EXPECT_EQ(Row(List(), 3, 1), L"");
  QxSetAutoAnswerMessageBoxes(true);
  TapRow(List(), 3, 215);
  EXPECT_TRUE(QxMessageBoxes().empty()) << "column 1 without the mark does nothing";
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  TapRow(List(), 4, 215);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Extraordinarily long entry name that cannot fit its column");
  EXPECT_EQ(QxMessageBoxes()[0].caption, L"");
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
}

TEST_F(LookupTest, ArrowKeysAtThePageEdgesAndEnter) {
  StartOnMainIndex();
  SetFocus(List());
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(List(), LVM_SETITEMSTATE, 10, LPARAM(&state));
  QxKey("Down");
  EXPECT_EQ(ScrollPos(), 2);
  EXPECT_EQ(Row(List(), 10), L"Filler 07");
  EXPECT_TRUE(SendMessageW(List(), LVM_GETITEMSTATE, 10, LVIS_SELECTED) & LVIS_SELECTED);
  SendMessageW(List(), LVM_SETITEMSTATE, 0, LPARAM(&state));
  QxKey("Up");
  EXPECT_EQ(ScrollPos(), 1);
  QxKey("Up");
  EXPECT_EQ(ScrollPos(), 1) << "Up on the first entry stays";
  QxKey("Enter");
  EXPECT_EQ(g_nMonographRecord, 812) << "Enter opens the focused row";
}

TEST_F(LookupTest, KeyboardButtonLowersAndSkipsOneScroll) {
  StartOnMainIndex();
  RECT rc;
  GetWindowRect(g_hwndLookup, &rc);
  QxTap(rc.left + 225, rc.top + 210);  // the keyboard icon, normal layout
  EXPECT_EQ(g_bLookupRaised, 1);
  EXPECT_EQ(GetFocus(), Box());
  QxTap(rc.left + 225, rc.top + 125);  // the icon in the raised layout
  EXPECT_EQ(g_bLookupRaised, 0);
  EXPECT_EQ(g_bSkipNextScroll, 1);
  SendMessageW(g_hwndLookup, WM_VSCROLL, SB_PAGEDOWN, LPARAM(Scroll()));
  EXPECT_EQ(ScrollPos(), 1) << "the first scroll after lowering changes nothing";
  SendMessageW(g_hwndLookup, WM_VSCROLL, SB_PAGEDOWN, LPARAM(Scroll()));
  EXPECT_EQ(ScrollPos(), 11);
}

TEST_F(LookupTest, TestNameTab) {
  StartOnMainIndex();
  TapMain(120, 30);
  EXPECT_EQ(g_nTab, 3);
  ASSERT_EQ(Rows(List()), 2);
  EXPECT_EQ(Row(List(), 1), L"Hemoglobin");
  EXPECT_EQ(g_nIndexLength, 2);
  TapMain(40, 30);
  EXPECT_EQ(Row(List(), 0), L"Alpha one");
}

TEST(IndexRecords, SplitAndTestLists) {
  struct {
    const wchar_t* list;
    std::vector<int> numbers;
  } lists[] = {
      {L"812", {812}}, {L"812,77", {812, 77}}, {L"5,,7", {5, 0, 7}}, {L"", {0}},
      {L" 12x,3", {12, 3}}, {L"99999999999", {2147483647}},
  };
  for (auto& c : lists) EXPECT_EQ(ParseTestNumbers(c.list), c.numbers) << Utf8(c.list);

  IndexRecord entry;
  std::string full = std::string(16, '\0') + std::string("Name\0" "1,2", 8);  // test list without its zero byte
  ASSERT_TRUE(SplitIndexRecord(reinterpret_cast<const unsigned char*>(full.data()), full.size(), &entry));
  EXPECT_EQ(entry.name, "Name");
  EXPECT_EQ(entry.tests, "1,2");
  EXPECT_EQ(EntryKind(entry.tests), 1);
  std::string nameOnly = std::string(16, '\0') + "Cut";
  ASSERT_TRUE(SplitIndexRecord(reinterpret_cast<const unsigned char*>(nameOnly.data()), nameOnly.size(), &entry));
  EXPECT_EQ(entry.name, "Cut");
  EXPECT_EQ(entry.tests, "");
  EXPECT_FALSE(SplitIndexRecord(reinterpret_cast<const unsigned char*>(full.data()), 15, &entry));
}
// The content tool sorts an index with the one case fold, and the lookup's binary search and a
// list box's prefix search look with it: a name with Latin-1 letters is found where it was put.
TEST(IndexOrder, ToolSortLookupSearchAndListBoxAgree) {
  std::vector<std::string> names = {"\xC9mile", "zinc", "\xE5ngstr\xF6m b", "Stra\xDF" "e", "\xC5NGSTR\xD6M a",
                                    "emile", "\xDF test", "Estriol", "\xE9mile b"};  // code page, as sources hold them
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return qlx::CompareIndexNames(a, b) < 0; });
  const std::vector<std::string> sorted = {"emile", "Estriol", "Stra\xDF" "e", "zinc", "\xDF test",
                                           "\xC5NGSTR\xD6M a", "\xE5ngstr\xF6m b", "\xC9mile", "\xE9mile b"};
  ASSERT_EQ(names, sorted);

  std::vector<std::wstring> wide;
  for (const std::string& n : sorted) wide.push_back(CodePageToWideString(n));
  auto nameOf = [](int record, void* ctx, std::wstring* name) {
    *name = (*static_cast<std::vector<std::wstring>*>(ctx))[size_t(record - 1)];
    return true;
  };
  QxTestReset();
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (const std::wstring& n : wide) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)n.c_str());

  struct Case {
    const wchar_t* typed;
    int row;
  } cases[] = {
      {L"E", 0},       {L"\u00e9", 7},     {L"\u00c9MILE B", 8},       {L"\u00c5ng", 5}, {L"\u00e5NGSTR\u00d6M B", 6},
      {L"\u00df", 4},  {L"STRA\u00df", 2}, {L"Z", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.typed));
    EXPECT_EQ(SearchNames(int(wide.size()), c.typed, nameOf, &wide), c.row);
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)c.typed), c.row);
  }
  DestroyWindow(list);
}

// The reader's message box about an unreadable record runs a message loop, and work done while it
// is up may read another record meanwhile. Neither record may be lost: the
// one read meanwhile is released when the first read returns (a leak otherwise, reported by the
// leak checker at the end of the test).
TEST_F(LookupTest, ARecordReadWhileTheReadersMessageBoxIsUpIsReleased) {
  WriteDatabase(dir_, "QLXIdxMst.pdb", {IndexRecordBytes(1, "Readable", "5"), ""});
  std::string path = (dir_ / "QLXIdxMst.pdb").string();
  FILE* db = PdbOpen(path.c_str());
  ASSERT_NE(db, nullptr);
  QxSetAutoAnswerMessageBoxes(false);
  IndexRecord inner, outer;
  bool readMeanwhile = false;
  QxQueueAction([&] { readMeanwhile = ReadIndexRecord(1, db, &inner) == 1; });
  QxQueueCommands("key Enter");  // answers the message box
  EXPECT_EQ(ReadIndexRecord(2, db, &outer), 0);
  EXPECT_TRUE(readMeanwhile);
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Record No. : 2");
  ReadIndexRecord(0, db, &outer);  // releases what is held
  PdbClose(db);
}
}  // namespace
