// The Information dialog opened by the Legend button: its painted tabs and their tap areas, the
// support notice, and the About window (reused, closing the dialog, ending the program).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app_fixture.h"
#include "content_fixture.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "common/globals.h"
#include "shell/features.h"
#include "shell/information.h"

namespace {
constexpr int kLegendIds[] = {1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
                              1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028};

class Information : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WriteDatabase(dir_, "QLXIdxMst.pdb", {});
    WriteDatabase(dir_, "QLXTstName.pdb", {});
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    QxPump();
  }
  // Opens the dialog with the Legend command and runs `inside` once it waits for input; when
  // `inside` leaves the dialog open, OK ends it. Returns the dialog's result.
  INT_PTR Run(const std::function<void(HWND dlg)>& inside) {
    QxQueueAction([this, inside] {
      HWND dlg = GetForegroundWindow();
      dialog_ = dlg;
      inside(dlg);
      if (IsWindow(dlg)) QxQueueAction([dlg] { SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0); });
    });
    HRSRC res = FindResourceW(g_hInst, MAKEINTRESOURCE(IDD_INFORMATION), RT_DIALOG);
    INT_PTR result = DialogBoxIndirectParamW(g_hInst, LPCDLGTEMPLATEW(LockResource(LoadResource(g_hInst, res))),
                                             g_hwndMain, InformationDlgProc, 0);
    QxPump();
    return result;
  }
  // A tap at a point of the dialog's client area.
  static void TapDialog(HWND dlg, int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(dlg, &pt);
    QxTap(pt.x, pt.y);
  }
  static bool LegendShown(HWND dlg) {
    for (int id : kLegendIds)
      if (!IsWindowVisible(GetDlgItem(dlg, id))) return false;
    return true;
  }
  static bool LegendHidden(HWND dlg) {
    for (int id : kLegendIds)
      if (IsWindowVisible(GetDlgItem(dlg, id))) return false;
    return true;
  }
  static int AboutWindows() {
    std::string dump = QxDump();
    int n = 0;
    for (size_t at = dump.find("\"class\":\"Abt\""); at != std::string::npos; at = dump.find("\"class\":\"Abt\"", at + 1)) n++;
    return n;
  }
  HWND dialog_ = nullptr;
};

TEST_F(Information, OpensOnTheLegendTabAndOkEndsIt) {
  bool checked = false;
  INT_PTR result = Run([&](HWND dlg) {
    EXPECT_EQ(Text(dlg), L"Quellix");
    EXPECT_EQ(g_nInfoTab, kInfoTabLegend);
    EXPECT_TRUE(LegendShown(dlg));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1029)));
    // The active tab is painted in the light band colour with dark text, the others darker.
    POINT icon = {40, 4}, help = {200, 4};
    ClientToScreen(dlg, &icon);
    ClientToScreen(dlg, &help);
    EXPECT_EQ(QxScreenPixel(icon.x, icon.y), RGB(214, 224, 242));
    EXPECT_EQ(QxScreenPixel(help.x, help.y), RGB(166, 182, 222));
    checked = true;
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(result, 1004);
  EXPECT_FALSE(IsWindow(dialog_));
}

// Taps on the tab strip, inside and just outside each tab's area, starting on the legend.
TEST_F(Information, TabTapAreas) {
  struct Case {
    int x, y;
    int state;  // tab state afterwards; 1 is also "nothing happened"
  } cases[] = {
      {164, 3, kInfoTabHelp},   {239, 20, kInfoTabHelp},  {163, 10, kInfoTabLegend}, {200, 21, kInfoTabLegend},
      {200, 2, kInfoTabLegend}, {78, 10, kInfoTabLegend}, {120, 19, kInfoTabLegend}, {1, 3, kInfoTabLegend},
  };
  Run([&](HWND dlg) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
      TapDialog(dlg, c.x, c.y);
      EXPECT_EQ(g_nInfoTab, c.state);
      bool help = c.state == kInfoTabHelp;
      EXPECT_EQ(IsWindowVisible(GetDlgItem(dlg, 1029)) != 0, help);
      EXPECT_TRUE(help ? LegendHidden(dlg) : LegendShown(dlg));
      if (help) {
        EXPECT_EQ(Text(GetDlgItem(dlg, 1029)), kSupportNotice);
        POINT tab = {200, 4};
        ClientToScreen(dlg, &tab);
        EXPECT_EQ(QxScreenPixel(tab.x, tab.y), RGB(214, 224, 242)) << "Help is painted as the active tab";
      }
      TapDialog(dlg, 40, 10);  // back to the legend
      EXPECT_EQ(g_nInfoTab, kInfoTabLegend);
      EXPECT_TRUE(LegendShown(dlg));
    }
    EXPECT_EQ(AboutWindows(), 0) << "none of these taps is on the About tab";
  });
}

TEST_F(Information, AboutTappedTwiceReusesTheWindowAndOkClosesBoth) {
  INT_PTR result = Run([&](HWND dlg) {
    TapDialog(dlg, 79, 3);
    HWND about = AboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(g_nInfoTab, kInfoTabAbout);
    EXPECT_TRUE(LegendHidden(dlg));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1029)));
    EXPECT_EQ(Text(about), L"Quellix");
    HWND text = GetDlgItem(about, 105);
    std::wstring about_text = Text(text);
    for (const wchar_t* part : {L"Quellix Version", L"sample content", L"not for clinical use", L"report a problem"})
      EXPECT_NE(about_text.find(part), std::wstring::npos) << Utf8(part);
    RECT rc, dc;
    GetWindowRect(about, &rc);
    GetClientRect(dlg, &dc);
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.top, 46);
    EXPECT_EQ(rc.right - rc.left, dc.right);
    EXPECT_EQ(rc.bottom - rc.top, dc.bottom - 37);

    // The edit's focus goes back to the About window, so no caret shows in the text.
    SetFocus(text);
    EXPECT_EQ(GetFocus(), about);
    // Down scrolls the text a line, Up back.
    SendMessageW(about, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    SendMessageW(about, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    TapDialog(dlg, 40, 10);
    TapDialog(dlg, 161, 18);
    EXPECT_EQ(AboutWindow(), about) << "the existing window is shown again";
    EXPECT_EQ(AboutWindows(), 1);
    TapWindow(GetDlgItem(about, 106));
    EXPECT_EQ(AboutWindow(), nullptr);
  });
  EXPECT_EQ(result, 0) << "closing the About window ended the dialog";
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_TRUE(IsWindow(g_hwndMain));
}

TEST_F(Information, MinimisingTheAboutWindowEndsTheProgramWithoutTheExitSave) {
  std::string trail = ReadFile("Navigation.txt");
  INT_PTR result = Run([&](HWND dlg) {
    TapDialog(dlg, 120, 10);
    ASSERT_NE(AboutWindow(), nullptr);
    SendMessageW(AboutWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(AboutWindow(), nullptr);
  MSG m = {};
  bool quit = false;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quit = true;
  EXPECT_TRUE(quit) << "the quit message ends the main loop";
  EXPECT_TRUE(IsWindow(g_hwndMain)) << "no Exit command ran";
  EXPECT_EQ(ReadFile("Navigation.txt"), trail);
}
}  // namespace
