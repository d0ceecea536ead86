// Back, Home, the History window and the resume, driven through the real windows: taps on the
// toolbar and the lists, then the windows on screen, CurrentPlace and the bytes of the three
// state files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "browse/lookup.h"
#include "browse/sublists.h"
#include "content_fixture.h"
#include "monograph/monograph.h"
#include "shell/history_window.h"
#include "navigation/replay.h"
#include "navigation/restore.h"
#include "navigation/sections.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "common/globals.h"
#include "shell/startup.h"

namespace {
constexpr int kIndexEntries = 100;
constexpr int kTestNames = 40;

class Replay : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::vector<std::string> index, names, tests;
    for (int n = 1; n <= kIndexEntries; n++) {
      char name[32];
      snprintf(name, sizeof name, "Entry %03d", n);
      index.push_back(IndexRecordBytes(uint32_t(n), name, std::to_string(n)));
    }
    for (int n = 1; n <= kTestNames; n++) {
      char name[32];
      snprintf(name, sizeof name, "Name %03d", n);
      names.push_back(IndexRecordBytes(uint32_t(n), name, std::to_string(n)));
    }
    for (int n = 1; n <= 812; n++)
      tests.push_back(TestRecordBytes(uint32_t(n), "Test <sub>" + std::to_string(n) + "</sub>",
                                      {"Synonyms", "Specimen", "Reference", "Application"}));
    WriteDatabase(dir_, "QLXIdxMst.pdb", index);
    WriteDatabase(dir_, "QLXTstName.pdb", names);
    WriteDatabase(dir_, "QLXIdxDtl.pdb", {});
    WriteDatabase(dir_, "QLXest.pdb", tests);
    WriteFile("Dispref.001", "2");
  }
  void TearDown() override {
    for (char code : std::string("SABCDEFG")) RegisterRestoreEntry(code, {});
    AppTest::TearDown();
  }

  // Starts the program on the given state files (nullptr: as the previous run left them) and
  // shows the main window, as the start-up dialog does.
  void Run(const char* trail, const char* sections = nullptr, const char* history = nullptr) {
    if (trail) WriteFile("Navigation.txt", trail);
    if (sections) WriteFile("Preference.txt", sections);
    if (history) WriteFile("History.txt", history);
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
  }
  // Ends the run through the Exit button and starts the program again on the same folder.
  void ExitAndRestart() {
    TapToolbar(kCmdExit);
    EXPECT_FALSE(IsWindow(g_hwndMain));
    QxTestReset();
    ResetApplicationState();
    Run(nullptr);
  }

  static bool BackEnabled() { return SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0) == TBSTATE_ENABLED; }
  static HWND LookupList() { return GetDlgItem(g_hwndLookup, kIdLookupList); }
  static HWND MoreList() { return GetDlgItem(g_hwndMain, kIdMoreList); }
  static bool Visible(HWND hwnd) { return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd); }
  static bool MonographShows(int testNo) { return Visible(g_hwndMonograph) && g_nMonographRecord == testNo; }
  static int LookupTop() { return GetScrollPos(GetDlgItem(g_hwndLookup, kIdLookupScroll), SB_CTL); }
  static std::vector<int> Rows(HWND list, UINT state) {
    std::vector<int> rows;
    int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; row++)
      if (SendMessageW(list, LVM_GETITEMSTATE, WPARAM(row), state) & state) rows.push_back(row);
    return rows;
  }
  static std::string Place() {
    return std::string(CurrentPlace.code) + "@" + std::to_string(CurrentPlace.major) + "@" +
           std::to_string(CurrentPlace.minor) + "@" + std::to_string(CurrentPlace.testNo);
  }
  static std::wstring Heading() { return g_szHeading; }
  static HWND HistoryWindow() { return FindWindowW(L"HistoryClass", nullptr); }
  static std::vector<std::wstring> ListBoxRows(HWND list) {
    std::vector<std::wstring> rows;
    int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int r = 0; r < n; r++) {
      wchar_t buf[256] = {};
      SendMessageW(list, LB_GETTEXT, WPARAM(r), LPARAM(buf));
      rows.push_back(buf);
    }
    return rows;
  }
  static void TapListBoxRow(HWND list, int row) {
    RECT rc = {};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rc));
    POINT pt = {20, (rc.top + rc.bottom) / 2};
    ClientToScreen(list, &pt);
    QxTap(pt.x, pt.y);
    QxPump();
  }
  // Taps row `row` of the lookup list, which opens the test of a one-test entry.
  static void TapLookupRow(int row) {
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    SendMessageW(LookupList(), LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc));
    POINT pt = {40, (rc.top + rc.bottom) / 2};
    ClientToScreen(LookupList(), &pt);
    QxTap(pt.x, pt.y);
    QxPump();
  }
  // Drags the lookup's scroll bar thumb to `top`.
  static void ScrollLookupTo(int top) {
    SendMessageW(g_hwndLookup, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, top),
                 LPARAM(GetDlgItem(g_hwndLookup, kIdLookupScroll)));
    QxPump();
  }
  // Chooses a section of the monograph from its section list.
  static void PickSection(const wchar_t* name) {
    POINT pt = {50, 28};
    ClientToScreen(g_hwndMonograph, &pt);
    QxTap(pt.x, pt.y);
    HWND sections = GetDlgItem(g_hwndMonograph, kIdSectionList);
    int row = int(SendMessageW(sections, LB_FINDSTRING, WPARAM(-1), LPARAM(name)));
    ASSERT_GE(row, 0);
    TapListBoxRow(sections, row);
  }
  static std::string HistoryOf(std::initializer_list<int> tests) {
    std::string file;
    for (int t : tests) file += std::to_string(t) + "@Test <sub>" + std::to_string(t) + "</sub>;";
    return file;
  }
};

// A stand-in browse window for the dispatch: it records how it was created and answers for its
// place as a registered window does.
struct FakeBrowse {
  char code;
  int major, minor, testNo;
};
std::vector<FakeBrowse> g_created;
int g_fakeSystem = 3, g_fakeRow = 4;

LRESULT FakeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

template <char Code>
HWND CreateFake(HWND parent, int major, int minor, int testNo) {
  RegisterWindowClass(L"FakeBrowse", FakeProc);
  g_created.push_back({Code, major, minor, testNo});
  return CreateWindowExW(0, L"FakeBrowse", L"", WS_CHILD | WS_VISIBLE, 0, 21, 240, 200, parent, nullptr, g_hInst,
                         nullptr);
}
void RecordFakeSystem(HWND) {
  CurrentPlace.major = g_fakeSystem;
  CurrentPlace.minor = g_fakeRow + 1;
}
void RecordFakeBibliography(HWND) { CurrentPlace.minor = 37; }

void RegisterFakeEntries() {
  g_created.clear();
  RegisterRestoreEntry('S', {CreateFake<'S'>, RecordFakeSystem, nullptr, nullptr});
  RegisterRestoreEntry('D', {CreateFake<'D'>, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('E', {CreateFake<'E'>, nullptr, nullptr, nullptr});
  RegisterRestoreEntry('G', {CreateFake<'G'>, RecordFakeBibliography, nullptr, nullptr});
}

// Back from the lookup and the More tab: each case starts the program on a trail (the resume
// replays its last entry), presses Back once and checks what is on screen and in the files.
TEST_F(Replay, BackFromLookupPlaces) {
  struct Case {
    const char* name;
    const char* trail;
    const char* sections;
    const char* trailAfter;
    const char* sectionsAfter;
    int monograph;        // test shown after Back, 0: no monograph
    bool lookup;          // lookup window visible with its list focused
    int moreItem;         // selected More item when the More list shows, -1: More list hidden
    bool back;            // Back button enabled afterwards
    const wchar_t* heading;
  } cases[] = {
      {"lookup monograph back to the lookup", ";M@1@0@0;T@57@3@812;", ";", ";M@1@0@0;", ";", 0, true, -1, false,
       L"Quellix"},
      {"History pick over the lookup: the marker is skipped", ";M@1@0@0;T@57@3@-1;T@0@0@812;", ";", ";M@1@0@0;", ";",
       0, true, -1, false, L"Quellix"},
      {"back to the previous lookup monograph at its section", ";M@3@0@0;T@20@2@700;T@0@0@812;", ";5;7;",
       ";M@3@0@0;T@20@2@700;", ";", 700, false, -1, true, L"Lab or Diagnostic Test (Lookup)"},
      {"monograph from History on the More tab", ";M@2@3@0;T@0@0@812;", ";4;", ";M@2@0@0;", ";", 0, false, 3, false,
       L"Quellix"},
      {"base entry alone: the base tab again", ";M@2@5@0;", ";", ";M@2@0@0;", ";", 0, false, 5, false, L"Quellix"},
      {"unknown code: only removed", ";M@1@0@0;X@1@2@3;", ";", ";M@1@0@0;", ";", 0, true, -1, false, L"Quellix"},
      {"empty trail file", "", ";", "", ";", 0, true, -1, false, L"Quellix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Run(c.trail, c.sections);
    TapToolbar(kCmdBack);
    std::string trailAfter = c.trailAfter;
    if (std::string(c.trail).empty()) trailAfter = ";M@1@0@0;";  // the resume starts an empty trail again
    EXPECT_EQ(ReadFile("Navigation.txt"), trailAfter);
    EXPECT_EQ(ReadFile("Preference.txt"), c.sectionsAfter);
    if (c.monograph) {
      EXPECT_TRUE(MonographShows(c.monograph));
      EXPECT_EQ(currentSection, 5);
    } else {
      EXPECT_FALSE(IsWindow(g_hwndMonograph));
      EXPECT_EQ(currentSection, kDefaultSection);
    }
    EXPECT_EQ(Visible(g_hwndLookup), c.lookup);
    if (c.lookup) {
      EXPECT_EQ(GetFocus(), LookupList());
    }
    EXPECT_EQ(Visible(MoreList()), c.moreItem >= 0);
    if (c.moreItem >= 0) {
      EXPECT_EQ(Rows(MoreList(), LVIS_SELECTED), std::vector<int>{c.moreItem});
    }
    EXPECT_EQ(BackEnabled(), c.back);
    EXPECT_EQ(Heading(), c.heading);
    EXPECT_EQ(g_bTabsHidden, 0);
  }
}

// Browse places through the restore table: the registered creators are called with the
// entry's numbers, and the trail is left as the place records it.
TEST_F(Replay, BackToBrowsePlacesThroughTheRestoreTable) {
  afterRegistration_ = RegisterFakeEntries;
  Run(";M@2@1@0;D@4@2@0;T@0@0@812;");
  ASSERT_TRUE(MonographShows(812)) << "a monograph over an appendix resumes as a monograph";
  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  ASSERT_EQ(g_created.size(), 1u);
  EXPECT_EQ(g_created[0].code, 'D');
  EXPECT_EQ(g_created[0].major, 4);
  EXPECT_EQ(g_created[0].minor, 2);
  EXPECT_TRUE(Visible(g_hwndContent));
  EXPECT_EQ(Rows(MoreList(), LVIS_SELECTED), std::vector<int>{1});
  EXPECT_EQ(Heading(), L"Guidelines for Age-Specific Communication");
  EXPECT_EQ(g_bTabsHidden, 1);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@1@0;");

  // The system window: Back from its monograph shows the system list; a second Back returns to
  // the More tab.
  TearDown();
  SetUp();
  afterRegistration_ = RegisterFakeEntries;
  Run(";M@2@0@-1;S@3@5@812;", ";2;");
  ASSERT_EQ(g_created.size(), 1u) << "the resume re-creates the system window";
  EXPECT_EQ(g_created[0].testNo, 812);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@-1;S@3@5@0;");
  TapToolbar(kCmdBack);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@-1;S@3@5@-1;");
  EXPECT_EQ(Heading(), L"Lab or Diagnostic Test (by System)");
  EXPECT_TRUE(Visible(g_hwndContent));
}

TEST_F(Replay, BackFromTheSystemMonograph) {
  afterRegistration_ = RegisterFakeEntries;
  Run(";M@2@0@-1;");
  // The system window with the monograph of test 812 open from row 4 of system 3.
  CreateBrowseWindow('S', g_hwndMain, 3, 5, -1);
  OpenMonographFor(812, g_hwndContent);
  WriteFile("Navigation.txt", ";M@2@0@-1;S@3@5@812;");
  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_TRUE(Visible(g_hwndContent));
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@-1;S@3@5@-1;");
  TapToolbar(kCmdBack);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@0;");
  EXPECT_FALSE(IsWindow(g_hwndContent));
  EXPECT_TRUE(Visible(MoreList()));
  EXPECT_FALSE(BackEnabled());
}

TEST_F(Replay, Home) {
  // On the More tab with item 6 in the base entry, from a monograph opened by History.
  Run(";M@2@6@0;T@0@0@812;", ";3;");
  ASSERT_TRUE(MonographShows(812));
  TapToolbar(kCmdHome);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_TRUE(Visible(MoreList()));
  EXPECT_FALSE(Visible(g_hwndLookup));
  EXPECT_EQ(Rows(MoreList(), LVIS_SELECTED), std::vector<int>{6});
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@0;");
  EXPECT_EQ(ReadFile("Preference.txt"), ";");
  EXPECT_FALSE(BackEnabled());
  EXPECT_EQ(Heading(), L"Quellix");

  // From a lookup monograph on the Test Name tab: the Test Name list returns.
  TearDown();
  SetUp();
  Run(";M@3@0@0;T@20@2@812;", ";5;");
  TapToolbar(kCmdHome);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_TRUE(Visible(g_hwndLookup));
  EXPECT_EQ(g_nTab, 3);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@3@0@0;");
  EXPECT_EQ(ReadFile("Preference.txt"), ";");

  // With the lookup visible Home closes the sub-index windows and changes no file.
  TearDown();
  SetUp();
  Run(";M@1@0@0;T@57@3@-1;", ";2;");
  ASSERT_TRUE(Visible(g_hwndLookup));
  std::string trail = ReadFile("Navigation.txt"), sections = ReadFile("Preference.txt");
  std::wstring heading = Heading();
  g_hwndSubList = CreateSubListWindow(g_hwndLookup);
  TapToolbar(kCmdHome);
  EXPECT_FALSE(IsWindow(g_hwndSubList));
  EXPECT_EQ(ReadFile("Navigation.txt"), trail);
  EXPECT_EQ(ReadFile("Preference.txt"), sections);
  EXPECT_EQ(Heading(), heading);
}

// The History window on the Main Index tab: newest on top, a pick moves the row to the top,
// rewrites the file with the test last, records the lookup position before the test, and Back
// returns over that marker to the lookup.
TEST_F(Replay, HistoryPickOnTheMainIndex) {
  Run(";M@1@0@0;", ";", HistoryOf({10, 20, 30, 40}).c_str());
  ScrollLookupTo(57);
  TapLookupRow(3);
  ASSERT_TRUE(MonographShows(60));
  TapToolbar(kCmdBack);
  ASSERT_TRUE(Visible(g_hwndLookup));
  EXPECT_EQ(ReadFile("History.txt"), HistoryOf({10, 20, 30, 40}) + "60@Test <sub>60</sub>;");

  TapToolbar(kCmdHistory);
  HWND history = HistoryWindow();
  ASSERT_TRUE(Visible(history));
  RECT rc;
  GetWindowRect(history, &rc);
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.top, 30);
  EXPECT_EQ(rc.right - rc.left, 200);
  EXPECT_EQ(rc.bottom - rc.top, 227);
  EXPECT_EQ(Text(history), L"Quellix");
  HWND list = GetDlgItem(history, kIdHistoryList);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(HFONT(SendMessageW(list, WM_GETFONT, 0, 0)), g_hFontNormal);
  EXPECT_EQ(ListBoxRows(list),
            (std::vector<std::wstring>{L"Test 60", L"Test 40", L"Test 30", L"Test 20", L"Test 10"}));
  EXPECT_TRUE(BackEnabled());

  TapListBoxRow(list, 3);
  EXPECT_FALSE(IsWindow(history));
  EXPECT_TRUE(MonographShows(20));
  EXPECT_STREQ(g_szMonographTitle, L"Test 20");
  EXPECT_FALSE(Visible(g_hwndLookup));
  EXPECT_EQ(Heading(), L"Lab or Diagnostic Test (Lookup)");
  EXPECT_EQ(ReadFile("History.txt"), HistoryOf({10, 30, 40, 60, 20}));
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@1@0@0;T@57@3@-1;T@0@0@20;");
  EXPECT_EQ(ReadFile("Preference.txt"), ";");

  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_TRUE(Visible(g_hwndLookup));
  EXPECT_EQ(LookupTop(), 57);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@1@0@0;");
  EXPECT_FALSE(BackEnabled());
}

TEST_F(Replay, HistoryPickRecordsThePlaceLeft) {
  struct Case {
    const char* name;
    const char* trail;  // the place on screen comes from the resume of this trail
    const char* trailAfter;
    const char* sectionsAfter;
  } cases[] = {
      {"More tab, item 5", ";M@2@5@0;", ";M@2@5@-1;T@0@0@40;", ";"},
      {"appendix D", ";M@2@1@0;D@4@2@0;", ";M@2@1@0;D@4@2@0;T@4@2@40;", ";2;"},
      {"bibliography: its first visible line", ";M@2@7@0;G@9@0@0;", ";M@2@7@0;G@9@37@0;T@9@37@40;", ";2;"},
      {"lookup monograph: the section is pushed", ";M@3@0@0;T@20@2@812;", ";M@3@0@0;T@20@2@812;T@20@2@40;",
       ";2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    afterRegistration_ = RegisterFakeEntries;
    Run(c.trail, ";", HistoryOf({30, 40}).c_str());
    TapToolbar(kCmdHistory);
    TapListBoxRow(GetDlgItem(HistoryWindow(), kIdHistoryList), 0);
    EXPECT_FALSE(IsWindow(HistoryWindow()));
    EXPECT_TRUE(MonographShows(40));
    EXPECT_EQ(ReadFile("Navigation.txt"), c.trailAfter);
    EXPECT_EQ(ReadFile("Preference.txt"), c.sectionsAfter);
    EXPECT_EQ(currentSection, kDefaultSection);
    if (g_hwndContent) {
      EXPECT_FALSE(Visible(g_hwndContent)) << "the browse window hides under the monograph";
    }
  }
  // Back from the appendix case's monograph shows the appendix again.
  TearDown();
  SetUp();
  afterRegistration_ = RegisterFakeEntries;
  Run(";M@2@1@0;D@4@2@0;", ";", HistoryOf({40}).c_str());
  TapToolbar(kCmdHistory);
  TapListBoxRow(GetDlgItem(HistoryWindow(), kIdHistoryList), 0);
  TapToolbar(kCmdBack);
  EXPECT_TRUE(Visible(g_hwndContent));
  EXPECT_EQ(g_created.size(), 1u) << "the hidden appendix is shown, not created again";
  EXPECT_EQ(Heading(), L"Guidelines for Age-Specific Communication");
}

TEST_F(Replay, HistoryWindowLimitsAndClosing) {
  std::string sixteen;
  for (int t = 1; t <= 16; t++) sixteen += HistoryOf({t});
  Run(";M@2@0@0;", ";", sixteen.c_str());
  TapToolbar(kCmdHistory);
  HWND list = GetDlgItem(HistoryWindow(), kIdHistoryList);
  std::vector<std::wstring> rows = ListBoxRows(list);
  ASSERT_EQ(rows.size(), 14u) << "the newest 14 entries";
  EXPECT_EQ(rows.front(), L"Test 16");
  EXPECT_EQ(rows.back(), L"Test 3");
  QxKey("End");  // the last row lies below the window: reached by key
  QxPump();
  std::string kept;
  for (int t = 4; t <= 16; t++) kept += HistoryOf({t});
  EXPECT_EQ(ReadFile("History.txt"), kept + HistoryOf({3}));

  // A tap beside the window deactivates it; moving the focus away closes it too.
  TapToolbar(kCmdHistory);
  ASSERT_TRUE(IsWindow(HistoryWindow()));
  TapMain(230, 10);
  QxPump();
  EXPECT_FALSE(IsWindow(HistoryWindow()));
  TapToolbar(kCmdHistory);
  ASSERT_TRUE(IsWindow(HistoryWindow()));
  SetFocus(g_hwndMain);
  QxPump();
  EXPECT_FALSE(IsWindow(HistoryWindow()));
  EXPECT_TRUE(MonographShows(3)) << "closing picks nothing";
}

// Exit and start again, through the program: the place on screen comes back.
TEST_F(Replay, ResumeAfterExit) {
  // The Main Index at position 57 with row 3 selected (the row of the test just closed).
  Run(nullptr);
  ScrollLookupTo(57);
  TapLookupRow(3);
  TapToolbar(kCmdBack);
  TapToolbar(kCmdExit);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@1@0@0;T@57@3@-1;");
  QxTestReset();
  ResetApplicationState();
  Run(nullptr);
  EXPECT_EQ(LookupTop(), 57);
  EXPECT_EQ(Rows(LookupList(), LVIS_SELECTED), std::vector<int>{3});
  EXPECT_EQ(Rows(LookupList(), LVIS_FOCUSED), std::vector<int>{3});
  EXPECT_TRUE(Visible(g_hwndLookup));
  EXPECT_FALSE(BackEnabled());
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@1@0@0;");
  EXPECT_STREQ(CurrentPlace.code, "M");
  EXPECT_EQ(CurrentPlace.major, 1);

  // Scrolled without opening anything: the scroll keeps the position in `major`, yet the exit
  // save writes the tab shown and the position (a position of 2 or 3 is no tab either).
  for (int tab : {1, 3}) {
    for (int top : {25, 2}) {
      SCOPED_TRACE(std::to_string(tab) + " " + std::to_string(top));
      TearDown();
      SetUp();
      Run(nullptr);
      if (tab == 3) TapMain(120, 32);
      ScrollLookupTo(top);
      ASSERT_EQ(CurrentPlace.major, top);
      TapToolbar(kCmdExit);
      const std::string base = ";M@" + std::to_string(tab) + "@0@0;T@" + std::to_string(top) + "@";
      EXPECT_EQ(ReadFile("Navigation.txt").rfind(base, 0), 0u) << ReadFile("Navigation.txt");
      QxTestReset();
      ResetApplicationState();
      Run(nullptr);
      EXPECT_EQ(g_nTab, tab);
      EXPECT_EQ(LookupTop(), top);
      EXPECT_TRUE(Visible(g_hwndLookup));
    }
  }

  // The More tab with item 5 selected.
  TearDown();
  SetUp();
  Run(";M@2@5@0;");
  ExitAndRestart();
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@0;");
  EXPECT_TRUE(Visible(MoreList()));
  EXPECT_EQ(Rows(MoreList(), LVIS_SELECTED), std::vector<int>{5});
  EXPECT_EQ(Rows(MoreList(), LVIS_FOCUSED), std::vector<int>{5});
  EXPECT_EQ(GetFocus(), MoreList());
  TapToolbar(kCmdExit);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@5@0;");

  // A monograph at section 5, opened from the Test Name tab at position 20, row 2.
  TearDown();
  SetUp();
  Run(nullptr);
  TapMain(120, 32);
  ASSERT_EQ(g_nTab, 3);
  ScrollLookupTo(20);
  TapLookupRow(2);
  ASSERT_TRUE(MonographShows(22));
  PickSection(L"Area of Application");
  ASSERT_EQ(currentSection, 5);
  ExitAndRestart();
  EXPECT_TRUE(MonographShows(22));
  EXPECT_EQ(currentSection, 5);
  EXPECT_STREQ(g_szSectionName, L"Area of Application");
  EXPECT_EQ(g_nTab, 3);
  EXPECT_EQ(g_nTopTestName, 20);
  EXPECT_EQ(g_nRowTestName, 2);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@3@0@0;T@20@2@22;");
  EXPECT_EQ(ReadFile("Preference.txt"), ";");
  // A second exit and start come back to the same monograph.
  ExitAndRestart();
  EXPECT_TRUE(MonographShows(22));
  EXPECT_EQ(currentSection, 5);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@3@0@0;T@20@2@22;");
  TapToolbar(kCmdBack);
  EXPECT_TRUE(Visible(g_hwndLookup));
  EXPECT_EQ(LookupTop(), 20);
  EXPECT_EQ(Rows(LookupList(), LVIS_SELECTED), std::vector<int>{2});
}

// Resumes of stored trails: the offset-9 and offset-3 reads as written, browse places through
// the restore table, and trails no run writes.
TEST_F(Replay, ResumeOfStoredTrails) {
  struct Case {
    const char* name;
    const char* trail;
    const char* trailAfter;
    int monograph;
    char created;  // browse window created, 0: none
    int major, minor;  // the numbers the creator got
    int moreItem;  // selected More item, -1: not checked
  } cases[] = {
      {"monograph from History over the lookup", ";M@1@0@0;T@57@3@-1;T@0@0@812;",
       ";M@1@0@0;T@57@3@-1;T@0@0@812;", 812, 0, 0, 0, -1},
      {"monograph over an appendix: offset 9 is not T", ";M@2@1@0;D@4@2@0;T@0@0@812;",
       ";M@2@1@0;D@4@2@0;T@0@0@812;", 812, 0, 0, 0, -1},
      {"longer base entry: offset 9 read as it is", ";M@2@0@-1;T@5@1@812;", ";M@2@0@-1;T@5@1@812;", 812, 0, 0, 0, -1},
      {"appendix E", ";M@2@2@0;E@4@2@0;", ";M@2@2@0;", 0, 'E', 4, 2, 2},
      {"bibliography", ";M@2@7@0;G@0@37@0;", ";M@2@7@0;", 0, 'G', 0, 37, 7},
      {"unknown code", ";M@1@0@0;Q@1@1@1;", ";M@1@0@0;", 0, 0, 0, 0, -1},
      {"no entry at all", "garbage", ";M@1@0@0;", 0, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    afterRegistration_ = RegisterFakeEntries;
    Run(c.trail);
    EXPECT_EQ(ReadFile("Navigation.txt"), c.trailAfter);
    if (c.monograph) {
      EXPECT_TRUE(MonographShows(c.monograph));
    } else {
      EXPECT_FALSE(IsWindow(g_hwndMonograph));
    }
    if (c.created) {
      ASSERT_EQ(g_created.size(), 1u);
      EXPECT_EQ(g_created[0].code, c.created);
      EXPECT_EQ(g_created[0].major, c.major);
      EXPECT_EQ(g_created[0].minor, c.minor);
      EXPECT_TRUE(BackEnabled());
      EXPECT_EQ(g_bTabsHidden, 1);
    } else {
      EXPECT_TRUE(g_created.empty());
    }
    if (c.moreItem >= 0) {
      EXPECT_EQ(Rows(MoreList(), LVIS_SELECTED), std::vector<int>{c.moreItem});
    }
  }
}
}  // namespace
