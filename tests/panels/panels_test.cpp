// The organ/disease panels window driven through the More list, its rows, its Lookup box, the
// keyboard picture's taps and the restore of a recorded place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "appendix/panels.h"
#include "more_fixture.h"
#include "navigation/trail.h"
#include "platform/shell.h"
#include "platform/testing.h"

namespace {
std::string Panel(uint32_t number, const std::string& name, const std::string& cpt, const std::string& specimen,
                  const std::string& numbers) {
  return BigEndian(number) + name + '\0' + cpt + '\0' + specimen + '\0' + numbers + '\0';
}

class Panels : public MoreTest {
 protected:
  void SetUp() override {
    MoreTest::SetUp();
    std::vector<std::string> records = {
        Panel(1, "Acute Hepatitis Panel", "80074", "Serum, 3 mL", "~1~2~3~"),
        Panel(2, "Albumin", "82040", "", "~2~"),
        Panel(3, "Alanine Aminotransferase", "84460", "", "~3~"),
    };
    for (uint32_t r = 4; r <= 20; r++) records.push_back(Panel(r, "Sample Test " + std::to_string(r), "1", "", "~1~"));
    records.push_back(Panel(21, "Renal Function Panel", "80069", "Serum", "~21~2~"));
    records.push_back(Panel(22, "Left out", "0", "", "~22~"));
    records.push_back(Panel(23, "Thyroid Panel", "84443", "Serum", "~23~2~99~"));
    // Short forms of exactly 420 and 421 characters: the name, "\r\nCPT Code = " and "1".
    records.push_back(Panel(24, std::string(406, 'a'), "1", "", "~24~"));
    records.push_back(Panel(25, std::string(407, 'b'), "1", "", "~25~"));
    std::string many = "~26~";
    for (int i = 0; i < 40; i++) many += "2~";
    records.push_back(Panel(26, "Zinc Panel", "84630", "Serum", many));
    WriteDatabase(dir_, "QLXAppBOD.pdb", records);
  }
  void OpenFromMore() {
    StartShown();
    TapMoreRow(4);
    panels_ = g_hwndContent;
    ASSERT_NE(panels_, nullptr);
  }
  HWND List() { return GetDlgItem(panels_, kIdPanelList); }
  HWND TextBox() { return GetDlgItem(panels_, kIdPanelText); }
  HWND Box() { return GetDlgItem(panels_, 1003); }
  int Selected() { return int(SendMessageW(List(), LB_GETCURSEL, 0, 0)); }
  int TopRow() { return int(SendMessageW(List(), LB_GETTOPINDEX, 0, 0)); }
  // Brings a row into view and taps it.
  void TapRow(int row) {
    SendMessageW(List(), LB_SETTOPINDEX, WPARAM(row), 0);
    RECT rc;
    SendMessageW(List(), LB_GETITEMRECT, WPARAM(row), LPARAM(&rc));
    TapClient(List(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  int LabelTop() {
    RECT rc;
    GetWindowRect(GetDlgItem(panels_, 1002), &rc);
    POINT pt = {rc.left, rc.top};
    ScreenToClient(panels_, &pt);
    return pt.y;
  }
  int ClientHeight() {
    RECT rc;
    GetClientRect(panels_, &rc);
    return rc.bottom;
  }
  HWND panels_ = nullptr;
};

TEST_F(Panels, OpensFromTheMoreListOnTheListWithRowZero) {
  OpenFromMore();
  wchar_t cls[32];
  GetClassNameW(panels_, cls, 32);
  EXPECT_STREQ(cls, L"ODWndClass");
  EXPECT_STREQ(g_szHeading, L"Organ/Disease Panels");
  EXPECT_TRUE(IsWindowVisible(List()));
  EXPECT_FALSE(IsWindowVisible(TextBox()));
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(TopRow(), 0);
  EXPECT_STREQ(CurrentPlace.code, "B");
  EXPECT_EQ(CurrentPlace.major, 0);
  EXPECT_EQ(CurrentPlace.minor, -1);
  EXPECT_EQ(CurrentPlace.testNo, -1);
  EXPECT_EQ(ReadFile("Navigation.txt").rfind(";M@2@4@", 0), 0u) << "the More list recorded row 4";
  EXPECT_EQ(g_bCreatePanels, 0);
  ASSERT_EQ(SendMessageW(List(), LB_GETCOUNT, 0, 0), 25) << "26 records, 22 left out";
  wchar_t row[64];
  SendMessageW(List(), LB_GETTEXT, 20, LPARAM(row));
  EXPECT_STREQ(row, L"Renal Function Panel");
  SendMessageW(List(), LB_GETTEXT, 21, LPARAM(row));
  EXPECT_STREQ(row, L"Thyroid Panel");
  EXPECT_EQ(PanelRecordOfRow(20), 21);
  EXPECT_EQ(PanelRecordOfRow(21), 23);

  // Placed below the heading band, down to 18 pixels above the toolbar.
  RECT main, toolbar, rc;
  GetClientRect(g_hwndMain, &main);
  GetClientRect(g_hwndToolbar, &toolbar);
  GetWindowRect(panels_, &rc);
  POINT origin = {0, 21};
  ClientToScreen(g_hwndMain, &origin);
  EXPECT_EQ(rc.top, origin.y);
  EXPECT_EQ(rc.right - rc.left, main.right);
  EXPECT_EQ(rc.bottom - rc.top, main.bottom - toolbar.bottom - 18);
  EXPECT_EQ(LabelTop(), ClientHeight() - 21);
}

TEST_F(Panels, ChoosingARowShowsItsTextAndRecordsIt) {
  OpenFromMore();
  const std::wstring a420(406, L'a'), b421(407, L'b');
  struct {
    int row;
    std::wstring text;
    bool scrollBar;
  } cases[] = {
      {0,
       L"Acute Hepatitis Panel\r\nCPT Code = 80074\r\nSpecimen is Serum, 3 mL\r\n\r\nThis panel includes:\r\n"
       L"Albumin [82040]\r\nAlanine Aminotransferase [84460]\r\n",
       false},
      {1, L"Albumin\r\nCPT Code = 82040", false},
      {20, L"Renal Function Panel\r\nCPT Code = 80069\r\nSpecimen is Serum\r\n\r\nThis panel includes:\r\n"
           L"Albumin [82040]\r\n",
       false},
      {21, L"Thyroid Panel\r\nCPT Code = 84443\r\nSpecimen is Serum\r\n\r\nThis panel includes:\r\n"
           L"Albumin [82040]\r\nTest 99 (not available)\r\n",
       false},
      {22, a420 + L"\r\nCPT Code = 1", false},
      {23, b421 + L"\r\nCPT Code = 1", true},
  };
  std::string trail = ReadFile("Navigation.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    OpenPanels(g_hwndMain, -1);  // back on the list, the window reused
    ASSERT_EQ(g_hwndContent, panels_);
    ASSERT_TRUE(IsWindowVisible(List()));
    TapRow(c.row);
    EXPECT_FALSE(IsWindowVisible(List()));
    ASSERT_TRUE(IsWindowVisible(TextBox()));
    EXPECT_EQ(Text(TextBox()), c.text);
    EXPECT_EQ((GetWindowLongW(TextBox(), GWL_STYLE) & WS_VSCROLL) != 0, c.scrollBar);
    EXPECT_EQ(CurrentPlace.major, c.row);
    EXPECT_EQ(CurrentPlace.minor, 0);
    EXPECT_EQ(CurrentPlace.testNo, 0);
    trail += "B@" + std::to_string(c.row) + "@0@0;";
    EXPECT_EQ(ReadFile("Navigation.txt"), trail);
    EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0), TBSTATE_ENABLED);
  }
  // Down and Up page through a long text while it is shown.
  OpenPanels(g_hwndMain, -1);
  TapRow(24);
  SetFocus(panels_);
  QxKey("Down");
  EXPECT_GT(SendMessageW(TextBox(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  QxKey("Up");
  EXPECT_EQ(SendMessageW(TextBox(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(Panels, LookupSelectsWithoutOpening) {
  OpenFromMore();
  std::string trail = ReadFile("Navigation.txt");
  TapWindow(Box());
  EXPECT_EQ(g_bPanelsRaised, 1);
  EXPECT_EQ(GetFocus(), Box());
  EXPECT_EQ(LabelTop(), ClientHeight() - 105);
  // The list cannot scroll its last page away: the row at the top is at most this one.
  SendMessageW(List(), LB_SETTOPINDEX, 24, 0);
  int lastTop = TopRow();
  SendMessageW(List(), LB_SETTOPINDEX, 0, 0);
  struct {
    const wchar_t* typed;  // typed in addition
    int backspaces;        // then removed
    int row;
  } steps[] = {
      {L"thy", 0, 21},    // first row that begins with the text, case aside
      {L"q", 0, 21},      // no row begins with "thyq": the selection stays
      {L"", 4, 0},        // an empty box selects row 0
      {L"ALB", 0, 1},
      {L"", 2, 0},        // "A": the first row from the top
  };
  for (const auto& s : steps) {
    QxType(s.typed);
    for (int i = 0; i < s.backspaces; i++) QxKey("Backspace");
    SCOPED_TRACE(Utf8(Text(Box())));
    EXPECT_EQ(Selected(), s.row);
    EXPECT_EQ(TopRow(), std::min(s.row, lastTop));
    EXPECT_TRUE(IsWindowVisible(List()));
    EXPECT_FALSE(IsWindowVisible(TextBox()));
  }
  EXPECT_EQ(ReadFile("Navigation.txt"), trail) << "looking up opens nothing";
}

TEST_F(Panels, KeyboardPictureTaps) {
  OpenFromMore();
  int h = ClientHeight();
  struct {
    int x, y;
    int raised;  // state afterwards
  } taps[] = {
      {240, 230, 0},  // x = 240 is outside
      {215, 230, 0},  // so is x = 215
      {216, 226, 1},  // raises
      {230, 150, 0},  // lowers
      {216, 245, 0},  // y = 245 is outside
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(std::to_string(t.x) + "," + std::to_string(t.y));
    SendMessageW(panels_, WM_LBUTTONDOWN, 0, MAKELPARAM(t.x, t.y));
    QxPump();
    EXPECT_EQ(g_bPanelsRaised, t.raised);
    EXPECT_EQ(LabelTop(), h - (t.raised ? 105 : 21));
    RECT list;
    GetClientRect(List(), &list);
    EXPECT_EQ(list.bottom, h - (t.raised ? 100 : 20));
    EXPECT_NE(QxDump().find(t.raised ? "\"sip\":{\"up\":true" : "\"sip\":{\"up\":false"), std::string::npos);
    if (t.raised) {
      EXPECT_EQ(GetFocus(), Box());
    }
  }
}

// A recorded place reopens the list on its row, or that row's panel when one was shown.
TEST_F(Panels, OpenOnARow) {
  StartShown();
  for (int testNo : {-1, 0}) {
    SCOPED_TRACE(testNo);
    ResetTrail(2);
    g_bCreatePanels = 1;
    CurrentPlace.testNo = testNo;
    panels_ = OpenPanels(g_hwndMain, 2);
    ASSERT_NE(panels_, nullptr);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(IsWindowVisible(TextBox()) != 0, testNo >= 0);
    EXPECT_EQ(IsWindowVisible(List()) != 0, testNo < 0);
    if (testNo >= 0) {
      EXPECT_EQ(Text(TextBox()), L"Alanine Aminotransferase\r\nCPT Code = 84460");
      EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@0;B@2@0@0;");
    } else {
      EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@0@0;");
    }
  }
  // A row the list does not hold opens nothing.
  std::string trail = ReadFile("Navigation.txt");
  CurrentPlace.testNo = 0;
  OpenPanels(g_hwndMain, 400);
  EXPECT_TRUE(IsWindowVisible(List()));
  EXPECT_FALSE(IsWindowVisible(TextBox()));
  EXPECT_EQ(ReadFile("Navigation.txt"), trail);
}

// A trail ending on a shown panel resumes on it; Back removes the panel's entry and shows the
// list on the panel's row; an Exit there records the list and the next start shows it again.
TEST_F(Panels, ResumeOnAPanelBackToItsRowAndExitOnTheList) {
  WriteFile("Navigation.txt", ";M@2@4@-1;B@2@0@0;");
  StartShown();
  panels_ = g_hwndContent;
  ASSERT_NE(panels_, nullptr);
  EXPECT_TRUE(IsWindowVisible(TextBox()));
  EXPECT_EQ(Text(TextBox()), L"Alanine Aminotransferase\r\nCPT Code = 84460");
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@4@-1;B@2@0@0;");

  TapToolbar(kCmdBack);
  EXPECT_EQ(g_hwndContent, panels_);
  EXPECT_FALSE(IsWindowVisible(TextBox()));
  EXPECT_TRUE(IsWindowVisible(List()));
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@4@-1;");
  EXPECT_EQ(CurrentPlace.testNo, -1);
  EXPECT_EQ(GetFocus(), g_hwndMain);

  TapToolbar(kCmdExit);
  EXPECT_FALSE(IsWindow(g_hwndMain));
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@4@-1;B@2@0@-1;");
  QxTestReset();
  ResetApplicationState();
  StartShown();
  panels_ = g_hwndContent;
  ASSERT_NE(panels_, nullptr);
  EXPECT_TRUE(IsWindowVisible(List()));
  EXPECT_FALSE(IsWindowVisible(TextBox()));
  EXPECT_EQ(Selected(), 2);
}

// An Exit while a panel is shown appends nothing: the panel's entry is already the last one.
TEST_F(Panels, ExitOnAShownPanelKeepsTheTrail) {
  OpenFromMore();
  TapRow(21);
  const std::string trail = ReadFile("Navigation.txt");
  ASSERT_EQ(trail.substr(trail.size() - 9), "B@21@0@0;");
  TapToolbar(kCmdExit);
  EXPECT_EQ(ReadFile("Navigation.txt"), trail);
  QxTestReset();
  ResetApplicationState();
  StartShown();
  panels_ = g_hwndContent;
  ASSERT_NE(panels_, nullptr);
  EXPECT_TRUE(IsWindowVisible(TextBox()));
  EXPECT_EQ(Selected(), 21);
  EXPECT_EQ(ReadFile("Navigation.txt"), trail);
}

// A History pick over a shown panel records the panel once; Back from the monograph shows the
// panel again and leaves its entry last.
TEST_F(Panels, HistoryPickOverAPanelAndBack) {
  WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Sample Test", {"S"})});
  WriteFile("History.txt", "1@Sample Test;");
  OpenFromMore();
  TapRow(21);
  const std::string trail = ReadFile("Navigation.txt");
  TapToolbar(kCmdHistory);
  ASSERT_TRUE(TapHistoryRow(0));
  ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  const std::string picked = ReadFile("Navigation.txt");
  ASSERT_EQ(picked.rfind(trail, 0), 0u) << picked;
  EXPECT_EQ(picked.substr(trail.size(), 2), "T@") << picked;  // the panel's entry is not doubled
  EXPECT_EQ(picked.substr(picked.size() - 3), "@1;") << picked;

  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  EXPECT_TRUE(IsWindowVisible(panels_));
  EXPECT_TRUE(IsWindowVisible(TextBox()));
  EXPECT_EQ(Selected(), 21);
  EXPECT_EQ(ReadFile("Navigation.txt"), trail);
  EXPECT_STREQ(g_szHeading, L"Organ/Disease Panels");
}

TEST_F(Panels, MissingDatabaseLeavesTheListEmpty) {
  std::filesystem::remove(dir_ / "QLXAppBOD.pdb");
  OpenFromMore();
  EXPECT_EQ(SendMessageW(List(), LB_GETCOUNT, 0, 0), 0);
  ASSERT_FALSE(QxMessageBoxes().empty());
  EXPECT_EQ(QxMessageBoxes().back().text, L"Database could not be opened");
  TapClient(List(), 50, 10);
  EXPECT_TRUE(IsWindowVisible(List()));
  EXPECT_FALSE(IsWindowVisible(TextBox()));
}
}  // namespace
