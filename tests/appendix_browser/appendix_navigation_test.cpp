// The appendix members in Back, the History pick, the exit save and the start-up resume, driven
// through the real windows: taps on the More list, the strips, the lists and the toolbar, then the
// windows on screen and the bytes of "Navigation.txt".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appendix/browser.h"
#include "appendix_browser/appendix_fixture.h"
#include "content_fixture.h"
#include "monograph/monograph.h"
#include "shell/history_window.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "common/globals.h"

namespace {
class AppendixNavigation : public AppendixTest {
 protected:
  void SetUp() override {
    AppendixTest::SetUp();
    // Row 4 of D and E has three sub-items (records 5 to 7); the other rows one each.
    std::vector<std::string> categories, items;
    for (uint32_t i = 0; i < 5; i++)
      categories.push_back(CategoryBytes(i + 1, i + 1, i == 4 ? 7 : i + 1, "Cat " + std::to_string(i)));
    for (uint32_t r = 1; r <= 7; r++)
      items.push_back(ItemBytes(r, "Item " + std::to_string(r), "<p>body " + std::to_string(r) + "</p>"));
    for (const char* code : {"D", "E"}) {
      WriteDatabase(dir_, std::string("QLX") + code + "CtMst.pdb", categories);
      WriteDatabase(dir_, std::string("QLX") + code + "ScDtl.pdb", items);
    }
    std::vector<std::string> tests;
    for (int n = 1; n <= 812; n++) tests.push_back(TestRecordBytes(uint32_t(n), "Test " + std::to_string(n), {"S"}));
    WriteDatabase(dir_, "QLXest.pdb", tests);
    WriteDatabase(dir_, "QLXIdxMst.pdb", {IndexRecordBytes(1, "Entry", "1")});
  }
  void Run(const char* trail, const char* history = "") {
    if (trail) WriteFile("Navigation.txt", trail);
    if (history) WriteFile("History.txt", history);
    StartShown();
  }
  void ExitAndRestart() {
    TapToolbar(kCmdExit);
    EXPECT_FALSE(IsWindow(g_hwndMain));
    QxTestReset();
    ResetApplicationState();
    Run(nullptr, nullptr);
  }
  // Chooses category `category` and sub-item `item` of the open member by taps.
  void Choose(int category, int item) {
    TapBrowser(100, 8);
    TapRow(CategoryList(), category);
    TapBrowser(100, 30);
    TapRow(SubItemList(), item);
  }
  static std::vector<int> SelectedMoreItems() {
    HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
    std::vector<int> rows;
    for (int row = 0; row < 8; row++)
      if (SendMessageW(more, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) rows.push_back(row);
    return rows;
  }
  static void ExpectMemberAt(char code, const wchar_t* className, const wchar_t* header, const wchar_t* sub,
                             const char* html) {
    ASSERT_TRUE(Browser());
    wchar_t cls[32] = {};
    GetClassNameW(Browser(), cls, 32);
    EXPECT_STREQ(cls, className);
    EXPECT_TRUE(IsWindowVisible(Browser()));
    EXPECT_EQ(AppendixHeaderText(code), header);
    EXPECT_EQ(AppendixSubHeaderText(code), sub);
    EXPECT_EQ(DisplayHtml(code), std::string("<html><body>") + html + "</body></html>");
    EXPECT_TRUE(IsChild(Display(code), GetFocus()) || GetFocus() == Display(code));
  }
  static std::string Place() {
    return std::string(CurrentPlace.code) + "@" + std::to_string(CurrentPlace.major) + "@" +
           std::to_string(CurrentPlace.minor) + "@" + std::to_string(CurrentPlace.testNo);
  }
};

TEST_F(AppendixNavigation, BackFromAMonographReCreatesTheAppendix) {
  Run(";M@2@1@0;D@4@2@0;T@0@0@812;");
  ASSERT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  ExpectMemberAt('D', L"APPENDIXD", L"Cat 4", L"Item 7", "<p>body 7</p>");
  EXPECT_EQ(Place(), "D@4@2@0");
  EXPECT_EQ(SelectedMoreItems(), std::vector<int>{1});
  EXPECT_EQ(g_bTabsHidden, 1);
  EXPECT_STREQ(g_szHeading, L"Guidelines for Age-Specific Communication");
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@1@0;");
}

TEST_F(AppendixNavigation, HistoryPickWhileAnAppendixIsShown) {
  Run(";M@2@0@0;", "40@Test 40;");
  OpenFromMoreList(1);
  const std::string base = ReadFile("Navigation.txt");  // the More list's base entry for row 1
  ASSERT_EQ(base.rfind(";M@2@1@", 0), 0u);
  Choose(4, 2);
  ASSERT_EQ(Place(), "D@4@2@0");
  ASSERT_EQ(ReadFile("Navigation.txt"), base);  // the appendix does not append by itself
  TapToolbar(kCmdHistory);
  HWND history = FindWindowW(L"HistoryClass", nullptr);
  ASSERT_TRUE(history);
  TapRow(GetDlgItem(history, kIdHistoryList), 0);
  QxPump();
  EXPECT_TRUE(g_hwndMonograph && IsWindowVisible(g_hwndMonograph));
  EXPECT_EQ(ReadFile("Navigation.txt"), base + "D@4@2@0;T@4@2@40;");
  // Back from that monograph returns to the appendix as it was.
  TapToolbar(kCmdBack);
  EXPECT_FALSE(IsWindow(g_hwndMonograph));
  ExpectMemberAt('D', L"APPENDIXD", L"Cat 4", L"Item 7", "<p>body 7</p>");
  EXPECT_EQ(ReadFile("Navigation.txt"), base);
}

TEST_F(AppendixNavigation, ExitAndTheNextStartReturnToTheAppendix) {
  Run(";M@2@0@0;");
  OpenFromMoreList(2);
  const std::string base = ReadFile("Navigation.txt");
  Choose(4, 2);
  TapToolbar(kCmdExit);
  EXPECT_EQ(ReadFile("Navigation.txt"), base + "E@4@2@0;");
  QxTestReset();
  ResetApplicationState();
  Run(nullptr, nullptr);
  ExpectMemberAt('E', L"APPENDIXE", L"Cat 4", L"Item 7", "<p>body 7</p>");
  EXPECT_EQ(Place(), "E@4@2@0");
  EXPECT_EQ(SelectedMoreItems(), std::vector<int>{2});
  EXPECT_STREQ(g_szHeading, L"Natural Products (Effects on Tests)");
  // A second exit at once records the same place again.
  ExitAndRestart();
  ExpectMemberAt('E', L"APPENDIXE", L"Cat 4", L"Item 7", "<p>body 7</p>");
}
}  // namespace
