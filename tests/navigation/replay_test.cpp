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
#include "navigation/history_window.h"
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

  static void TapToolbar(int command) {
    int index = command - kCmdBack;  // Back, Home, History, Exit are buttons 0 to 3
    RECT rc = {};
    ASSERT_TRUE(SendMessageW(g_hwndToolbar, TB_GETITEMRECT, WPARAM(index), LPARAM(&rc)));
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(g_hwndToolbar, &pt);
    QxTap(pt.x, pt.y);
    QxPump();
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
}  // namespace
