// The body-system window, opened from the More list and driven by taps and typed text on content
// made for the cases: a single-test system, unreadable category and test-row records, a test whose
// name cannot be read, and ranges that run past the database or backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "browse/lookup_box.h"
#include "browse/system_browser.h"
#include "content_fixture.h"
#include "monograph/monograph.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "common/globals.h"
#include "shell/main_window.h"

namespace {

std::string SystemRecordBytes(uint32_t a, uint32_t b, uint32_t c, const std::string& name) {
  return BigEndian(a) + BigEndian(b) + BigEndian(c) + name + '\0';
}

class SystemTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WriteDatabase(dir_, "QLXSCtMst.pdb",
                  {
                      SystemRecordBytes(1, 1, 4, "Cardiovascular Lab Tests"),
                      SystemRecordBytes(2, 5, 5, "Endocrine Lab Tests"),  // one test
                      "short",                                            // unreadable: too short
                      SystemRecordBytes(4, 6, 10, "Renal Tests"),
                      SystemRecordBytes(5, 1, 0xFFFFFFFF, "Every Row"),   // runs past the database
                      SystemRecordBytes(6, 10, 6, "Backwards"),           // lists nothing
                  });
    WriteDatabase(dir_, "QLXSScDtl.pdb",
                  {
                      SystemRecordBytes(1, 1, 11, "Troponin I"),
                      SystemRecordBytes(2, 1, 12, "B-Type <fg>N</fg>atriuretic Peptide"),
                      SystemRecordBytes(3, 1, 13, "Creatine Kinase"),
                      SystemRecordBytes(4, 1, 14, "Digoxin"),
                      SystemRecordBytes(5, 2, 15, "Hemoglobin A<sub>1c</sub>"),
                      SystemRecordBytes(6, 4, 16, "Creatinine"),
                      SystemRecordBytes(7, 4, 99, "Orphan Row"),  // test 99 does not exist
                      "",                                         // unreadable: empty record
                      SystemRecordBytes(9, 4, 19, "Urea <sub>N</sub>itrogen"),
                      SystemRecordBytes(10, 4, 20, "Uric Acid"),
                      SystemRecordBytes(11, 5, 17, "Sodium"),
                      SystemRecordBytes(12, 5, 18, "Potassium"),
                  });
    std::vector<std::string> tests;
    for (uint32_t n = 1; n <= 20; n++) {
      std::string name = "Test " + std::to_string(n);
      if (n == 11) name = "Troponin I (cardiac)";
      if (n == 15) name = "Hemoglobin A<sub>1c</sub> (glycated)";
      tests.push_back(TestRecordBytes(n, name, {"Synonyms of " + std::to_string(n), "Specimen of " + std::to_string(n)}));
    }
    WriteDatabase(dir_, "QLXest.pdb", tests);
    WriteFile("Dispref.001", "2");
  }

  // Starts the application and opens the body-system window from row 0 of the More list.
  void OpenFromMoreList() {
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
    TapMain(200, 32);  // the More tab
    HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
    ASSERT_TRUE(IsWindowVisible(more));
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(more, LVM_GETITEMRECT, 0, LPARAM(&row));
    MapWindowPoints(more, g_hwndMain, reinterpret_cast<POINT*>(&row), 2);
    TapMain((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    ASSERT_TRUE(g_hwndContent && IsWindowVisible(g_hwndContent));
  }

  static HWND Tests() { return GetDlgItem(g_hwndContent, kIdSystemTestList); }
  static HWND Systems() { return GetDlgItem(g_hwndContent, kIdSystemCategoryList); }
  static HWND Box() { return GetDlgItem(g_hwndContent, kIdLookupBox); }

  static std::vector<std::wstring> Rows(HWND list) {
    std::vector<std::wstring> rows;
    int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
      wchar_t buf[256] = {};
      SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
      rows.push_back(buf);
    }
    return rows;
  }
  static int Selected(HWND list) { return int(SendMessageW(list, LB_GETCURSEL, 0, 0)); }
  static int Top(HWND list) { return int(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); }

  // Taps row `row` of a list box (it must be scrolled into view).
  static void TapListRow(HWND list, int row) {
    RECT rc;
    ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rc)), LB_ERR);
    POINT pt = {rc.left + 20, (rc.top + rc.bottom) / 2};
    ClientToScreen(list, &pt);
    QxTap(pt.x, pt.y);
  }
  // Taps a point of the body-system window's client area.
  static void TapContent(int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(g_hwndContent, &pt);
    QxTap(pt.x, pt.y);
  }
  // Chooses a body system by its row, through the title band and the drop-down list.
  void ChooseSystem(int row) {
    TapContent(100, 10);
    ASSERT_TRUE(IsWindowVisible(Systems()));
    TapListRow(Systems(), row);
    EXPECT_FALSE(IsWindowVisible(Systems()));
  }
  std::string Trail() { return ReadFile("Navigation.txt"); }

  // Starts the program on a stored trail (nullptr: as the previous run left it) and shows it.
  void Run(const char* trail) {
    if (trail) WriteFile("Navigation.txt", trail);
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
  }
  // A new run on the same folder, after the previous one has ended.
  void Restart() {
    QxTestReset();
    QxSetAutoAnswerMessageBoxes(true);  // the lookup's databases are not part of this content
    ResetApplicationState();
    Run(nullptr);
  }
  static void TapCommand(int command) {
    RECT rc = {};
    ASSERT_TRUE(SendMessageW(g_hwndToolbar, TB_GETITEMRECT, WPARAM(command - kCmdBack), LPARAM(&rc)));
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(g_hwndToolbar, &pt);
    QxTap(pt.x, pt.y);
    QxPump();
  }
  static bool Shown(HWND hwnd) { return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd); }
  // The system window over the More tab with test row `row` of system `system` selected.
  void ExpectSystemList(int system, int row) {
    EXPECT_FALSE(IsWindow(g_hwndMonograph));
    EXPECT_TRUE(Shown(g_hwndContent) && Shown(Tests()));
    EXPECT_EQ(Selected(Systems()), system);
    EXPECT_EQ(Selected(Tests()), row);
    EXPECT_STREQ(g_szHeading, L"Lab or Diagnostic Test (by System)");
    EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0), TBSTATE_ENABLED);
  }
};

TEST_F(SystemTest, FreshOpenShowsTheFirstSystem) {
  OpenFromMoreList();
  EXPECT_STREQ(g_szHeading, L"Lab or Diagnostic Test (by System)");
  EXPECT_STREQ(g_szSystemTitle, L"Cardiovascular Lab Tests");
  EXPECT_EQ(Rows(Tests()), (std::vector<std::wstring>{L"Troponin I", L"B-Type Natriuretic Peptide",
                                                      L"Creatine Kinase", L"Digoxin"}))
      << "markup is stripped from the listed names";
  EXPECT_EQ(Rows(Systems()), (std::vector<std::wstring>{L"Cardiovascular Lab Tests", L"Endocrine Lab Tests",
                                                        L"Renal Tests", L"Every Row", L"Backwards"}))
      << "the unreadable category is left out";
  EXPECT_EQ(Selected(Tests()), 0);
  EXPECT_EQ(Selected(Systems()), 0);
  EXPECT_FALSE(IsWindowVisible(Systems()));
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@0@1@-1;");
  // The title band shows the system's name on the band colour.
  EXPECT_NE(QxDump().find("\"class\":\"SYSTEMTABLES\""), std::string::npos);
  POINT band = {5, 3};
  ClientToScreen(g_hwndContent, &band);
  EXPECT_EQ(QxScreenPixel(band.x, band.y), kBandColour);
}

TEST_F(SystemTest, ChoosingASystemListsItsTests) {
  OpenFromMoreList();
  struct {
    int row;
    const wchar_t* title;
    std::vector<std::wstring> tests;
    std::vector<int32_t> records;
  } cases[] = {
      {1, L"Endocrine Lab Tests", {L"Hemoglobin A1c"}, {15}},  // first == last: one test
      // The empty row record is skipped and the test numbers stay one per listed row.
      {2, L"Renal Tests", {L"Creatinine", L"Orphan Row", L"Urea Nitrogen", L"Uric Acid"}, {16, 99, 19, 20}},
      {4, L"Backwards", {}, {}},
      {3, L"Every Row", {}, {}},  // checked below by count
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "system row " << c.row);
    ChooseSystem(c.row);
    EXPECT_STREQ(g_szSystemTitle, c.title);
    if (c.row != 3) {
      EXPECT_EQ(Rows(Tests()), c.tests);
      EXPECT_EQ(g_systemTests, c.records);
    }
    EXPECT_EQ(Trail(), ";M@2@0@-1;S@" + std::to_string(c.row) + "@1@-1;") << "the system's entry is replaced";
  }
  // The range running past the database lists every readable row: 12 records, one empty.
  EXPECT_EQ(Rows(Tests()).size(), 11u);
  EXPECT_EQ(g_systemTests.size(), 11u);
  EXPECT_FALSE(IsWindow(g_hwndMonograph)) << "choosing a system opens no test";
  EXPECT_EQ(Selected(Tests()), 0);
}

TEST_F(SystemTest, TypingSelectsAndScrollsWithoutOpening) {
  OpenFromMoreList();
  ChooseSystem(3);  // eleven rows, more than the list shows
  SetFocus(Box());
  // The list scrolls no further than to show its last row at the bottom.
  SendMessageW(Tests(), LB_SETTOPINDEX, 10, 0);
  int lastTop = Top(Tests());
  struct {
    const wchar_t* typed;
    int row;
  } cases[] = {
      {L"sod", 9},  {L"SODIUM", 9}, {L"pot", 10}, {L"cre", 2},
      {L"crx", 2},  // no row begins with it: the selection stays
      {L"", 0},     // an empty box selects row 0
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed " << Utf8(c.typed));
    SetWindowTextW(Box(), L"");
    QxType(c.typed);
    EXPECT_EQ(Selected(Tests()), c.row);
    EXPECT_EQ(Top(Tests()), std::min(c.row, lastTop)) << "the selected row is scrolled to the top";
  }
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_TRUE(IsWindowVisible(g_hwndContent));
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@3@1@-1;");
  // The row found is the row a tap on it opens, although the tap takes the focus from the box
  // and the list grows back to its normal length.
  SetWindowTextW(Box(), L"");
  QxType(L"sod");
  ASSERT_EQ(g_bSystemSearch, 1);
  TapListRow(Tests(), Selected(Tests()));
  ASSERT_TRUE(IsWindow(g_hwndMonograph));
  EXPECT_EQ(g_nMonographRecord, 17);
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@3@10@17;");
}

TEST_F(SystemTest, KeyboardIconRaisesAndLowersTheLookupBox) {
  OpenFromMoreList();
  RECT rc;
  GetClientRect(g_hwndContent, &rc);
  auto BoxTop = [] {
    RECT box;
    GetWindowRect(Box(), &box);
    POINT pt = {box.left, box.top};
    ScreenToClient(g_hwndContent, &pt);
    return pt.y;
  };
  EXPECT_EQ(BoxTop(), rc.bottom - 21);
  // The icon is drawn right of the box; the tap areas are fixed: (220, 230) and (220, 150) lie
  // in them, the first one under the test list's last pixels, so it is sent to the window.
  TapContent(229, 238);
  EXPECT_EQ(g_bSystemSearch, 1);
  TapContent(229, 152);
  EXPECT_EQ(g_bSystemSearch, 0);
  SendMessageW(g_hwndContent, WM_LBUTTONDOWN, 0, MAKELPARAM(220, 230));
  EXPECT_EQ(g_bSystemSearch, 1);
  EXPECT_EQ(BoxTop(), rc.bottom - 105);
  EXPECT_EQ(GetFocus(), Box());
  EXPECT_NE(QxDump().find("\"sip\":{\"up\":true"), std::string::npos);
  TapContent(220, 150);
  EXPECT_EQ(g_bSystemSearch, 0);
  EXPECT_EQ(BoxTop(), rc.bottom - 21);
  EXPECT_NE(QxDump().find("\"sip\":{\"up\":false"), std::string::npos);
  // The box's own focus switches the layout too (the raised icon leaves the focus in the box).
  EXPECT_EQ(GetFocus(), Box());
  SetFocus(g_hwndMain);
  TapWindow(Box());
  EXPECT_EQ(BoxTop(), rc.bottom - 105);
  SetFocus(g_hwndMain);
  QxPump();
  EXPECT_EQ(BoxTop(), rc.bottom - 21);
}

TEST_F(SystemTest, ChoosingATestOpensItsMonograph) {
  OpenFromMoreList();
  struct {
    int system, row;
    int record;
    const wchar_t* title;
  } cases[] = {
      {0, 0, 11, L"Troponin I (cardiac)"},            // the name from the test's record
      {1, 0, 15, L"Hemoglobin A1c (glycated)"},       // its markup removed
      {2, 1, 99, L"Orphan Row"},                      // name unreadable: the row's text
      {2, 2, 19, L"Test 19"},                         // after the skipped row record
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "system " << c.system << " row " << c.row);
    ShowWindow(g_hwndContent, SW_SHOW);
    if (g_hwndMonograph) ShowWindow(g_hwndMonograph, SW_HIDE);
    ChooseSystem(c.system);
    SetFocus(Box());  // search mode ends when a test is chosen
    TapListRow(Tests(), c.row);
    ASSERT_TRUE(IsWindow(g_hwndMonograph));
    EXPECT_EQ(g_nMonographRecord, c.record);
    EXPECT_STREQ(g_szMonographTitle, c.title);
    EXPECT_FALSE(IsWindowVisible(g_hwndContent)) << "hidden, not destroyed";
    EXPECT_TRUE(IsWindow(g_hwndContent));
    EXPECT_EQ(g_bSystemSearch, 0);
    EXPECT_EQ(Trail(), ";M@2@0@-1;S@" + std::to_string(c.system) + "@" + std::to_string(c.row + 1) + "@" +
                           std::to_string(c.record) + ";");
  }
  EXPECT_EQ(ReadFile("History.txt"), "") << "tests opened here are not added to the history";
}

TEST_F(SystemTest, RestoringAPlace) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  struct {
    int major, minor, testNo;
    int record;  // monograph expected, 0 for none
    const char* trail;
  } cases[] = {
      {2, 3, -1, 0, ";M@2@0@-1;S@2@1@-1;"},   // lists only
      {2, 3, 812, 19, ";M@2@0@-1;S@2@3@19;"},  // opens row 3's test, whatever testNo was
      {3, 5, 0, 15, ";M@2@0@-1;S@3@5@15;"},    // 0 restores with the test open as well
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "/" << c.minor << "/" << c.testNo);
    WriteFile("Navigation.txt", ";M@2@0@-1;");
    if (g_hwndMonograph) DestroyWindow(g_hwndMonograph);
    g_hwndMonograph = nullptr;
    CurrentPlace = Place{"S", c.major, c.minor, c.testNo};
    ASSERT_TRUE(OpenSystemBrowser(g_hwndMain, c.major, c.minor, c.testNo));
    EXPECT_EQ(Selected(Systems()), c.major);
    EXPECT_EQ(Selected(Tests()), c.minor - 1);
    EXPECT_EQ(IsWindow(g_hwndMonograph) != FALSE, c.record != 0);
    if (c.record) {
      EXPECT_EQ(g_nMonographRecord, c.record);
    }
    EXPECT_EQ(IsWindowVisible(g_hwndContent) != FALSE, c.record == 0);
    EXPECT_EQ(Trail(), c.trail);
  }
  // A place that no longer fits the content restores what it can and opens nothing.
  WriteFile("Navigation.txt", ";M@2@0@-1;");
  DestroyWindow(g_hwndMonograph);
  g_hwndMonograph = nullptr;
  CurrentPlace = Place{"S", 9, 40, 7};
  ASSERT_TRUE(OpenSystemBrowser(g_hwndMain, 9, 40, 7));
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_EQ(Rows(Tests()).size(), 4u) << "the first system stays listed";
}

// Back from a monograph opened here shows the system and row it came from; a second Back
// returns to the More tab.
TEST_F(SystemTest, BackReturnsToTheSystemList) {
  OpenFromMoreList();
  ChooseSystem(3);
  TapListRow(Tests(), 4);
  ASSERT_EQ(g_nMonographRecord, 15);
  ASSERT_EQ(Trail(), ";M@2@0@-1;S@3@5@15;");
  TapCommand(kCmdBack);
  ExpectSystemList(3, 4);
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@3@5@-1;");
  TapCommand(kCmdBack);
  EXPECT_EQ(Trail(), ";M@2@0@0;");
  EXPECT_FALSE(IsWindow(g_hwndContent));
  EXPECT_TRUE(Shown(GetDlgItem(g_hwndMain, kIdMoreList)));
  EXPECT_NE(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0), TBSTATE_ENABLED);

  // The same place from a stored trail: the start-up resume reopens row 4's test of system 3,
  // and Back leaves the trail as above.
  TearDown();
  SetUp();
  Run(";M@2@0@-1;S@3@5@812;");
  ASSERT_TRUE(Shown(g_hwndMonograph));
  EXPECT_EQ(g_nMonographRecord, 15) << "the row's test, as the window lists it";
  EXPECT_FALSE(IsWindowVisible(g_hwndContent));
  TapCommand(kCmdBack);
  ExpectSystemList(3, 4);
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@3@5@-1;");
  TapCommand(kCmdBack);
  EXPECT_EQ(Trail(), ";M@2@0@0;");
  EXPECT_TRUE(Shown(GetDlgItem(g_hwndMain, kIdMoreList)));
}

// Exit and start again: a monograph opened here comes back at its section over the same system
// and row, and the system list alone comes back as it was.
TEST_F(SystemTest, ExitAndResume) {
  OpenFromMoreList();
  ChooseSystem(2);
  TapListRow(Tests(), 2);
  ASSERT_EQ(g_nMonographRecord, 19);
  POINT bar = {50, 28};  // the section bar drops the section list down
  ClientToScreen(g_hwndMonograph, &bar);
  QxTap(bar.x, bar.y);
  TapListRow(GetDlgItem(g_hwndMonograph, kIdSectionList), 1);
  ASSERT_STREQ(g_szSectionName, L"Specimen");
  TapCommand(kCmdExit);
  EXPECT_FALSE(IsWindow(g_hwndMain));
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@2@3@19;");
  EXPECT_EQ(ReadFile("Preference.txt"), ";3;");

  Restart();
  ASSERT_TRUE(Shown(g_hwndMonograph));
  EXPECT_EQ(g_nMonographRecord, 19);
  EXPECT_STREQ(g_szSectionName, L"Specimen");
  EXPECT_STREQ(g_szMonographTitle, L"Test 19");
  EXPECT_STREQ(g_szHeading, L"Lab or Diagnostic Test (by System)");
  EXPECT_EQ(Selected(Systems()), 2);
  EXPECT_EQ(Selected(Tests()), 2);
  EXPECT_EQ(ReadFile("Preference.txt"), ";");
  TapCommand(kCmdBack);
  ExpectSystemList(2, 2);
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@2@3@-1;");

  // Exit with the system list on screen: the next start shows it again, no test open.
  TapCommand(kCmdExit);
  Restart();
  ExpectSystemList(2, 2);
  EXPECT_EQ(Trail(), ";M@2@0@-1;S@2@1@-1;");
}

}  // namespace
