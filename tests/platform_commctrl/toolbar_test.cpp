// The toolbar: made from a bitmap strip by CreateToolbarEx, its size, taps on enabled and greyed
// buttons, button states, tooltips on press-and-hold and the window dump.
#include <gtest/gtest.h>

#include <string>

#include "platform/commctrl.h"
#include "platform/resources.h"
#include "tests/platform_commctrl/recorder.h"

namespace {

// This is the bitmap resource id passed to CreateToolbarEx; StripBitmap answers only for this id.
constexpr UINT kStripId = 161;

// Builds five solid-colour 18 × 18 images side by side, one per button; any other id gets null.
HBITMAP StripBitmap(UINT id) { return id == kStripId ? MakeStrip(5, 18, 18) : nullptr; }
// Only the bitmap slot of the resource table is filled; the other entries stay null.
const QxResourceTable kResources = {nullptr, nullptr, nullptr, StripBitmap, nullptr};

// The main window's toolbar: five 18 × 18 buttons, Back greyed, placed by its parent at the
// bottom of the work area.
struct MainToolbar {
  HWND parent = nullptr;
  HWND toolbar = nullptr;
  int height = 0;

  // The resource table is installed after ResetWithRecorder, so CreateToolbarEx can load the strip
  // by kStripId. Button i uses image i. Only Back (index 0) starts indeterminate, which is the
  // state that greys it.
  MainToolbar() {
    parent = ResetWithRecorder();
    QxSetResources(&kResources);
    TBBUTTON buttons[5] = {};
    const int commands[5] = {500, 501, 502, 503, 511};
    for (int i = 0; i < 5; ++i) {
      buttons[i].iBitmap = i;
      buttons[i].idCommand = commands[i];
      buttons[i].fsState = i == 0 ? TBSTATE_INDETERMINATE : TBSTATE_ENABLED;
      buttons[i].fsStyle = TBSTYLE_BUTTON;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    // The toolbar gets id 121, the strip's five bitmaps, and 18 × 18 buttons and images.
    // CCS_NOPARENTALIGN and CCS_NORESIZE leave its size and position to the MoveWindow below.
    toolbar = CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_TRANSPARENT |
                                          CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER,
                              121, 5, AppInstance(), kStripId, buttons, 5, 18, 18, 18, 18, sizeof(TBBUTTON));
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELONG(18, 18));
    // static keeps the strings alive for the whole program, whatever the toolbar keeps of these
    // pointers; tip i belongs to button i.
    static LPCWSTR tips[] = {L"Back", L"Home", L"History", L"Exit", L"Legend"};
    SendMessageW(toolbar, TB_SETTOOLTIPS, 5, (LPARAM)tips);
    RECT rc{};
    GetClientRect(toolbar, &rc);
    // The client height right after creation is the toolbar's own height, 24, which the first test
    // checks; it is used to place the toolbar.
    height = rc.bottom;
    // This places the toolbar at the bottom of the 294-pixel work area: parent y 294 − 24 = 270,
    // which is device-screen 26 + 270 = 296. The width of 130 leaves 110 pixels free on the right.
    MoveWindow(toolbar, 0, 294 - height, 240 - 110, height, TRUE);
    QxPump();
  }

  static HINSTANCE AppInstance() { return GetModuleHandleW(nullptr); }

  // Device-screen centre of button i.
  POINT Centre(int i) const {
    // TB_GETITEMRECT gives toolbar client coordinates. ClientToScreen turns the centre into the
    // device-screen point that the QxCommand strings expect.
    RECT rc{};
    SendMessageW(toolbar, TB_GETITEMRECT, i, (LPARAM)&rc);
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(toolbar, &pt);
    return pt;
  }
  // Formats the centre as "x y" for the "down" and "up" commands.
  std::string At(int i) const {
    POINT p = Centre(i);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
};

TEST(Toolbar, MadeFromTheStripWithTheDeviceHeight) {
  MainToolbar t;
  EXPECT_EQ(t.height, 24);
  EXPECT_EQ(GetDlgCtrlID(t.toolbar), 121);
  EXPECT_EQ(SendMessageW(t.toolbar, TB_BUTTONCOUNT, 0, 0), 5);
  RECT first{}, second{};
  SendMessageW(t.toolbar, TB_GETITEMRECT, 0, (LPARAM)&first);
  SendMessageW(t.toolbar, TB_GETITEMRECT, 1, (LPARAM)&second);
  EXPECT_EQ(first.bottom - first.top, 24);
  // The buttons sit edge to edge, with no gap between the first and the second.
  EXPECT_EQ(second.left, first.right);
  RECT screen{};
  GetWindowRect(t.toolbar, &screen);
  // 26 (the work area's top) + 294 − 24 = 296.
  EXPECT_EQ(screen.top, 26 + 294 - 24);
}

TEST(Toolbar, TapOnEnabledButtonSendsItsCommandAndGreyedSendsNothing) {
  MainToolbar t;
  struct Case {
    int button;
    int command;  // 0: nothing
    const char* what;
  };
  const Case cases[] = {{1, 501, "Home"}, {4, 511, "Legend"}, {0, 0, "Back, greyed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    ASSERT_TRUE(QxCommand("down " + t.At(c.button)));
    EXPECT_TRUE(LogOf(WM_COMMAND).empty()) << "a command comes at the release";
    ASSERT_TRUE(QxCommand("up " + t.At(c.button)));
    auto commands = LogOf(WM_COMMAND);
    if (!c.command) {
      EXPECT_TRUE(commands.empty());
      continue;
    }
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].item, c.command);
    // The notification code in HIWORD(wParam) is 0, and lParam carries the toolbar's handle.
    EXPECT_EQ(commands[0].sub, 0);
    EXPECT_EQ(commands[0].lParam, (LPARAM)t.toolbar);
  }

  // A release away from the pressed button sends nothing.
  Log().clear();
  ASSERT_TRUE(QxCommand("down " + t.At(2)));
  // (200, 100) is far from the toolbar, which starts at y 296.
  ASSERT_TRUE(QxCommand("up 200 100"));
  EXPECT_TRUE(LogOf(WM_COMMAND).empty());

  // Enabled again, Back works; TB_GETSTATE tells the state.
  EXPECT_EQ(SendMessageW(t.toolbar, TB_GETSTATE, 500, 0), TBSTATE_INDETERMINATE);
  // MAKELONG puts the new state in the low word, so Back becomes enabled and no longer greyed.
  EXPECT_TRUE(SendMessageW(t.toolbar, TB_SETSTATE, 500, MAKELONG(TBSTATE_ENABLED, 0)));
  EXPECT_EQ(SendMessageW(t.toolbar, TB_GETSTATE, 500, 0), TBSTATE_ENABLED);
  // For an unknown command id, TB_GETSTATE returns -1 and TB_SETSTATE fails.
  EXPECT_EQ(SendMessageW(t.toolbar, TB_GETSTATE, 999, 0), -1);
  EXPECT_FALSE(SendMessageW(t.toolbar, TB_SETSTATE, 999, MAKELONG(TBSTATE_ENABLED, 0)));
  // The log was last cleared before the release away from the button, and that release logged
  // nothing. So the single command here is Back's 500.
  QxTap(t.Centre(0).x, t.Centre(0).y);
  auto commands = LogOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].item, 500);
}

TEST(Toolbar, TooltipAppearsWhileHeldAndGoesAtTheRelease) {
  MainToolbar t;
  for (int button : {2, 0}) {  // History, and the greyed Back: a tooltip tells what a button is
    SCOPED_TRACE(button);
    HWND focusBefore = GetFocus();
    ASSERT_TRUE(QxCommand("down " + t.At(button)));
    std::string dump = FlatDump();
    const char* text = button == 2 ? "\"text\":\"History\"" : "\"text\":\"Back\"";
    // The text and visible flag are searched from the tooltip's entry onward, so only that entry
    // or something after it can match.
    size_t at = dump.find("\"class\":\"QxToolTip\"");
    ASSERT_NE(at, std::string::npos) << dump;
    EXPECT_NE(dump.find(text, at), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"visible\":true", at), std::string::npos);
    EXPECT_EQ(GetFocus(), focusBefore) << "the tooltip takes no focus";
    ASSERT_TRUE(QxCommand("up " + t.At(button)));
    // After the release the dump holds no tooltip entry at all, not merely a hidden one.
    EXPECT_EQ(FlatDump().find("QxToolTip"), std::string::npos);
  }
}

TEST(Toolbar, DumpListsButtonsWithStatesTooltipsAndRects) {
  MainToolbar t;
  // Hiding button 502 takes it out of the row, so Exit moves to x 50, where History sat, as the
  // last check shows.
  SendMessageW(t.toolbar, TB_SETSTATE, 502, MAKELONG(TBSTATE_HIDDEN, 0));
  std::string dump = FlatDump();
  // Each rect reads [x, y, width, height] on the device screen. x runs 2, 26 and 50 in steps of
  // the 24-pixel width, and y 296 is the toolbar's top. The hidden button's entry is matched only
  // up to its tooltip, so its rect is not pinned.
  EXPECT_NE(dump.find("\"buttons\":[{\"command\":500,\"state\":\"indeterminate\",\"tooltip\":\"Back\",\"rect\":[2,296,24,24]},"
                      "{\"command\":501,\"state\":\"enabled\",\"tooltip\":\"Home\",\"rect\":[26,296,24,24]},"
                      "{\"command\":502,\"state\":\"hidden\",\"tooltip\":\"History\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("{\"command\":503,\"state\":\"enabled\",\"tooltip\":\"Exit\",\"rect\":[50,296,24,24]}"),
            std::string::npos)
      << dump;
}

}  // namespace
