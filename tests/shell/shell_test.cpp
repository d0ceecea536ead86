// Start-up, the start-up dialog with the disclaimer, the main window's tab strip, heading band,
// More list, toolbar and the ways out (Exit and Ctrl+Q), driven through the real windows.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>

#include "app_fixture.h"
#include "content_fixture.h"
#include "kill_steps.h"
#include "navigation/trail.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "common/globals.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/startup_dialog.h"

namespace {
class Shell : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Empty index databases: the lookup opens on an empty list without telling of a missing file.
    WriteDatabase(dir_, "QLXIdxMst.pdb", {});
    WriteDatabase(dir_, "QLXTstName.pdb", {});
  }
  // Runs the start-up dialog modally; `answer` is taken when the dialog waits for input.
  void RunStartupDialog(const std::function<void(HWND dlg)>& answer) {
    QxQueueAction([answer] {
      HWND dlg = GetForegroundWindow();
      answer(dlg);
    });
    HRSRC res = FindResourceW(g_hInst, MAKEINTRESOURCE(IDD_STARTUP), RT_DIALOG);
    ASSERT_NE(res, nullptr);
    DialogBoxIndirectParamW(g_hInst, LPCDLGTEMPLATEW(LockResource(LoadResource(g_hInst, res))), g_hwndMain,
                            StartupDlgProc, 0);
    QxPump();
  }
  HWND MoreList() { return GetDlgItem(g_hwndMain, kIdMoreList); }
};

TEST_F(Shell, StartCreatesTheMainWindowHiddenAndTheStateFiles) {
  Start();
  ASSERT_TRUE(IsWindow(g_hwndMain));
  EXPECT_FALSE(IsWindowVisible(g_hwndMain)) << "hidden until the start-up dialog shows it";
  EXPECT_EQ(Text(g_hwndMain), L"Quellix");
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@1@0@0;");
  EXPECT_EQ(ReadFile("Preference.txt"), ";");
  EXPECT_TRUE(FileExists("History.txt"));
  EXPECT_EQ(g_nTab, 1);
  RECT rc;
  GetWindowRect(g_hwndMain, &rc);
  EXPECT_EQ(rc.top, 26) << "the main window fills the work area below the navigation bar";
  EXPECT_EQ(rc.right - rc.left, 240);
}

// Every path through the start-up dialog.
TEST_F(Shell, DisclaimerPaths) {
  struct Case {
    const char* name;
    const char* before;       // Dispref.001, nullptr: missing
    bool disclaimerShown;
    int choice;               // radio button chosen on the disclaimer (0: none)
    const char* after;        // Dispref.001 afterwards, nullptr: missing
    bool mainShown;
    size_t messages;          // "Could not open file." boxes
  } cases[] = {
      {"1 shows the disclaimer, Agree keeps 1", "1", true, 1008, "1", true, 0},
      {"Agree and don't show again writes 2", "1", true, 1009, "2", true, 0},
      {"Exit leaves the main window hidden", "1", true, 1010, "1", false, 0},
      {"2 goes straight on", "2", false, 0, "2", true, 0},
      {"1 and a line break is not 1", "1\n", false, 0, "1\n", true, 0},
      {"missing file: told twice, and the program goes on", nullptr, true, 1008, nullptr, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.before) WriteFile("Dispref.001", c.before);
    Start();
    bool sawDisclaimer = false;
    HWND dialog = nullptr;
    RunStartupDialog([&](HWND dlg) {
      dialog = dlg;
      EXPECT_EQ(Text(dlg), L"Quellix");
      HWND enter = GetDlgItem(dlg, 1002);
      EXPECT_EQ(Text(enter), L"Enter Product");
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 1007)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1006)));
      TapWindow(enter);
      // The dialog has ended unless the disclaimer is up.
      sawDisclaimer = IsWindowVisible(GetDlgItem(dlg, 1006));
      if (!sawDisclaimer) return;
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1007)));
      EXPECT_EQ(Text(enter), L"Done");
      EXPECT_EQ(Text(GetDlgItem(dlg, 1006)), kDisclaimerText);
      EXPECT_EQ(IsDlgButtonChecked(dlg, 1008), UINT(BST_CHECKED));
      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1006));
      TapWindow(GetDlgItem(dlg, c.choice));
      EXPECT_EQ(IsDlgButtonChecked(dlg, c.choice), UINT(BST_CHECKED));
      TapWindow(enter);
    });
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog has ended";
    EXPECT_EQ(sawDisclaimer, c.disclaimerShown);
    if (c.after) {
      EXPECT_EQ(ReadFile("Dispref.001"), c.after);
    } else {
      EXPECT_FALSE(FileExists("Dispref.001")) << "the choice file is never created";
    }
    EXPECT_EQ(IsWindowVisible(g_hwndMain) != 0, c.mainShown);
    if (!c.mainShown) {
      EXPECT_FALSE(IsWindow(g_hwndMain)) << "the posted Exit closed the application";
    }
    EXPECT_EQ(QxMessageBoxes().size(), c.messages);
    for (auto& box : QxMessageBoxes()) {
      EXPECT_EQ(box.text, L"Could not open file.");
      EXPECT_EQ(box.caption, L"");
    }
  }
}

TEST_F(Shell, DisclaimerChoiceFileReadsAtMostSevenBytesUpToAZero) {
  std::string choice;
  WriteFile("Dispref.001", std::string("12\0" "34", 5));
  ASSERT_TRUE(ReadDisclaimerChoice(&choice));
  EXPECT_EQ(choice, "12");
  WriteFile("Dispref.001", "123456789");
  ASSERT_TRUE(ReadDisclaimerChoice(&choice));
  EXPECT_EQ(choice, "1234567");
}

TEST_F(Shell, TabStripHitTestIsStrict) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  struct {
    int x, y;
    int tab;                  // g_nTab afterwards
    const char* trail;
  } cases[] = {
      {84, 30, 1, ";M@1@0@0;"},   // between Main Index and Test Name
      {120, 24, 1, ";M@1@0@0;"},  // on the top edge
      {120, 41, 1, ";M@1@0@0;"},  // on the bottom edge
      {120, 30, 3, ";M@3@0@0;"},  // Test Name
      {200, 25, 2, ";M@2@0@0;"},  // More
      {237, 30, 2, ";M@2@0@0;"},  // right edge of More: nothing
      {40, 40, 1, ";M@1@0@0;"},   // Main Index
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    TapMain(c.x, c.y);
    EXPECT_EQ(g_nTab, c.tab);
    EXPECT_EQ(ReadFile("Navigation.txt"), c.trail);
    EXPECT_EQ(IsWindowVisible(MoreList()) != 0, c.tab == 2);
  }
}

TEST_F(Shell, HeadingBandHeightFollowsTheTitleLength) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  const COLORREF heading = kHeadingColour;
  struct {
    const wchar_t* title;
    bool twoLines;
  } cases[] = {
      {L"Natural Products (Effects on Tests)", false},        // 35 characters
      {L"Guidelines for Age-Specific Communication", true},   // 41 characters
      {L"Quellix", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << wcslen(c.title));
    wcscpy(g_szHeading, c.title);
    InvalidateRect(g_hwndMain, nullptr, TRUE);
    // Screen y = client y + 26. Row 21 is always band; row 23 only in the two-line band, and x 1
    // lies left of every tab.
    EXPECT_EQ(QxScreenPixel(1, 26 + 21), heading);
    EXPECT_EQ(QxScreenPixel(1, 26 + 23) == heading, c.twoLines);
    EXPECT_EQ(QxScreenPixel(1, 26 + 36) == heading, c.twoLines);
    EXPECT_NE(QxScreenPixel(1, 26 + 38), heading);
  }
}

TEST_F(Shell, MoreRowCoversTheTabs) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  TapMain(200, 30);
  ASSERT_TRUE(IsWindowVisible(MoreList()));
  ASSERT_EQ(SendMessageW(MoreList(), LVM_GETITEMCOUNT, 0, 0), 8);
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0), TBSTATE_INDETERMINATE);

  // Third row of the list: "Natural Products (Effects on Tests)".
  RECT row;
  row.left = LVIR_BOUNDS;
  SendMessageW(MoreList(), LVM_GETITEMRECT, 2, LPARAM(&row));
  POINT pt = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  ClientToScreen(MoreList(), &pt);
  QxTap(pt.x, pt.y);

  EXPECT_EQ(g_bTabsHidden, 1);
  EXPECT_STREQ(g_szHeading, L"Natural Products (Effects on Tests)");
  EXPECT_FALSE(IsWindowVisible(MoreList()));
  // The start-up resume leaves testNo -1 on the Main Index tab; the row's entry carries it.
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@2@-1;");
  EXPECT_STREQ(CurrentPlace.code, "E");
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0), TBSTATE_ENABLED);
  // The appendix window covers the tabs with its header strip, and taps there do not reach them.
  EXPECT_EQ(QxScreenPixel(120, 26 + 32), kBandColour);
  TapMain(120, 30);
  EXPECT_EQ(g_nTab, 2);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@2@-1;");
}

TEST_F(Shell, ToolbarButtonsAndTooltips) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  std::string dump = QxDump();
  for (const char* tip : {"Back", "Home", "History", "Exit", "Legend"})
    EXPECT_NE(dump.find(std::string("\"tooltip\":\"") + tip + "\""), std::string::npos) << tip;
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdBack, 0), TBSTATE_INDETERMINATE);
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHome, 0), TBSTATE_ENABLED);
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_INDETERMINATE)
      << "an empty history greys the History button";
  RECT tb;
  GetWindowRect(g_hwndToolbar, &tb);
  EXPECT_EQ(tb.bottom, 320);
  EXPECT_EQ(tb.right - tb.left, 130);
}

TEST_F(Shell, HistoryButtonFollowsTheHistoryFile) {
  WriteFile("History.txt", "812@Hemoglobin;");
  Start();
  EXPECT_EQ(SendMessageW(g_hwndToolbar, TB_GETSTATE, kCmdHistory, 0), TBSTATE_ENABLED);
}

// Exit and Ctrl+Q end the run; Ctrl+Q only while the key is addressed to the main window.
TEST_F(Shell, ExitAndCtrlQ) {
  struct {
    const char* name;
    std::function<void()> act;
    bool ends;
  } cases[] = {
      {"Exit button", [] { PostMessageW(g_hwndMain, WM_COMMAND, kCmdExit, 0); }, true},
      {"Ctrl+Q to the main window",
       [] {
         // With the lookup hidden nothing takes the focus back to its list.
         ShowWindow(g_hwndLookup, SW_HIDE);
         SetFocus(g_hwndMain);
         QxQueueCommands("key Ctrl+Q");
       },
       true},
      {"Ctrl+Q while the lookup list has the focus", [] { QxQueueCommands("key Ctrl+Q"); }, false},
      {"Ctrl+Q while the More list has the focus",
       [] {
         SendMessageW(g_hwndMain, WM_COMMAND, kCmdMore, 0);
         QxQueueCommands("key Ctrl+Q");
       },
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    c.act();
    QxQueueCommands("quit");  // ends the loop when the run did not end by itself
    RunMessageLoop(LoadAcceleratorsW(g_hInst, MAKEINTRESOURCE(IDR_ACCELERATORS)));
    EXPECT_EQ(!IsWindow(g_hwndMain), c.ends);
  }
}
}  // namespace

// Every label of the built screens shows whole at its own size: the start-up dialog's two
// screens, the tab strip, the More list and the legend dialog. Drawing reports any text it had to
// cut (ellipsis or clipping).
TEST_F(Shell, LabelsOfTheBuiltScreensShowWhole) {
  WriteFile("Dispref.001", "1");
  Start();
  auto cutTexts = [] {
    QxScreenPixels();  // everything pending is painted
    std::vector<std::wstring> cut = QxTakeCutTexts();
    std::wstring all;
    for (const std::wstring& t : cut) all += L"\"" + t + L"\" ";
    return Utf8(all);
  };
  QxTakeCutTexts();
  RunStartupDialog([&](HWND dlg) {
    EXPECT_EQ(cutTexts(), "") << "title screen";
    TapWindow(GetDlgItem(dlg, 1002));
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(dlg, 1009)));
    EXPECT_EQ(cutTexts(), "") << "disclaimer screen";
    TapWindow(GetDlgItem(dlg, 1002));
  });
  ASSERT_TRUE(IsWindowVisible(g_hwndMain));
  EXPECT_EQ(cutTexts(), "") << "Main Index tab";
  TapMain(200, 30);
  ASSERT_TRUE(IsWindowVisible(MoreList()));
  EXPECT_EQ(cutTexts(), "") << "More list";

  QxQueueAction([&] {
    HWND dlg = GetForegroundWindow();
    EXPECT_EQ(cutTexts(), "") << "legend dialog";
    EndDialog(dlg, 1004);
  });
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdLegend, 0);
}

// A kill at any moment of opening a More row leaves the trail as it was (the More tab's base
// entry) or as the row makes it, never without a base entry.
TEST_F(Shell, KillWhileOpeningAMoreRowLeavesTheOldOrTheNewTrail) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  TapMain(200, 30);
  ASSERT_TRUE(IsWindowVisible(MoreList()));
  RECT row;
  row.left = LVIR_BOUNDS;
  SendMessageW(MoreList(), LVM_GETITEMRECT, 6, LPARAM(&row));
  POINT pt = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  ClientToScreen(MoreList(), &pt);
  // The start-up resume on the Main Index tab leaves testNo -1, which the row's base entry carries.
  int kills = killsteps::KillAtEveryStep([&] { WriteFile("Navigation.txt", ";M@2@0@0;"); },
                                         [&] { QxTap(pt.x, pt.y); }, [&] { return ReadFile("Navigation.txt"); },
                                         {";M@2@0@0;", ";M@2@6@-1;"});
  EXPECT_GT(kills, 0);
  QxTap(pt.x, pt.y);
  EXPECT_EQ(ReadFile("Navigation.txt"), ";M@2@6@-1;");
}

// On the Main Index and Test Name tabs no window covers the toolbar: every pixel of every button
// answers as the toolbar, and the rule the main window draws at y 271 shows beside it.
TEST_F(Shell, LookupLeavesTheToolbarUncovered) {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  for (int tabX : {40, 120}) {
    SCOPED_TRACE(tabX == 40 ? "Main Index" : "Test Name");
    TapMain(tabX, 30);
    ASSERT_TRUE(IsWindowVisible(g_hwndLookup));
    RECT toolbar, lookup;
    GetWindowRect(g_hwndToolbar, &toolbar);
    GetWindowRect(g_hwndLookup, &lookup);
    EXPECT_LE(lookup.bottom, toolbar.top);
    int missed = 0;
    for (int i = 0; i < 5; i++) {
      RECT b;
      ASSERT_TRUE(SendMessageW(g_hwndToolbar, TB_GETITEMRECT, WPARAM(i), LPARAM(&b)));
      for (int y = b.top; y < b.bottom; y++)
        for (int x = b.left; x < b.right; x++) {
          POINT pt = {x, y};
          ClientToScreen(g_hwndToolbar, &pt);
          if (WindowFromPoint(pt) != g_hwndToolbar) missed++;
        }
    }
    EXPECT_EQ(missed, 0) << "button pixels that answer as another window";
    QxScreenPixels();
    POINT rule = {200, 271};
    ClientToScreen(g_hwndMain, &rule);
    EXPECT_EQ(QxScreenPixel(rule.x, rule.y), RGB(0, 75, 151));
  }
}
