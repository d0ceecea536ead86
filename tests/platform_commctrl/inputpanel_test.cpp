// The input panel: raised and lowered by SHSipPreference, its keys typing into the focused window
// without taking the focus, the physical keyboard working alongside, and SHFullScreen's button.
#include <gtest/gtest.h>

#include <string>

#include "platform/internal.h"
#include "platform/shell.h"
#include "tests/platform_commctrl/recorder.h"

namespace {

// Device-screen centre of a key: row 0 digits and Backspace, row 1 q..p - ., row 2 a..l Enter,
// row 3 Shift z..m Space (rows of 20 pixels from y 214).
std::string Key(int x, int row) { return std::to_string(x) + " " + std::to_string(214 + row * 20 + 10); }

TEST(InputPanel, UpAndDownByPreference) {
  HWND recorder = ResetWithRecorder();
  SetFocus(recorder);
  EXPECT_FALSE(qx::InputPanelUp());
  for (SIPSTATE up : {SIP_UP, SIP_FORCEUP}) {
    for (SIPSTATE down : {SIP_DOWN, SIP_FORCEDOWN}) {
      EXPECT_TRUE(SHSipPreference(recorder, up));
      QxPump();
      EXPECT_TRUE(qx::InputPanelUp());
      EXPECT_EQ(GetFocus(), recorder) << "raising the panel leaves the focus alone";
      std::string dump = FlatDump();
      size_t at = dump.find("\"class\":\"QxInputPanel\"");
      ASSERT_NE(at, std::string::npos) << dump;
      EXPECT_NE(dump.find("\"rect\":[0,214,240,80]", at), std::string::npos) << dump;
      EXPECT_NE(dump.find("\"sip\":{\"up\":true"), std::string::npos) << dump;
      EXPECT_TRUE(SHSipPreference(recorder, down));
      QxPump();
      EXPECT_FALSE(qx::InputPanelUp());
      EXPECT_NE(FlatDump().find("\"sip\":{\"up\":false"), std::string::npos);
    }
  }
  // A second raise keeps one panel on top of everything.
  SHSipPreference(recorder, SIP_UP);
  SHSipPreference(recorder, SIP_UP);
  HWND panel = WindowFromPoint(POINT{120, 250});
  ASSERT_NE(panel, nullptr);
  wchar_t cls[32] = {};
  GetClassNameW(panel, cls, 32);
  EXPECT_STREQ(cls, L"QxInputPanel");
}

TEST(InputPanel, KeysTypeIntoTheFocusedWindow) {
  HWND recorder = ResetWithRecorder();
  SetFocus(recorder);
  SHSipPreference(recorder, SIP_UP);
  QxPump();
  Log().clear();
  // h e, Shift m (upper case once), m again (lower), 7, Space, Backspace, Enter, "-".
  const std::string taps[] = {Key(110, 2), Key(50, 1), Key(20, 3), Key(170, 3), Key(170, 3),
                              Key(130, 0), Key(210, 3), Key(220, 0), Key(210, 2), Key(210, 1)};
  for (const std::string& at : taps) ASSERT_TRUE(QxCommand("tap " + at));
  EXPECT_EQ(GetFocus(), recorder) << "taps on the panel leave the focus where it was";
  std::wstring typed;
  std::vector<int> keys;
  for (const Recorded& r : Log()) {
    if (r.msg == WM_CHAR) typed += static_cast<wchar_t>(r.item);
    if (r.msg == WM_KEYDOWN) keys.push_back(r.item);
  }
  // Backspace and Enter are key presses, translated into their characters as the keyboard's are.
  EXPECT_EQ(typed, L"heMm7 \b\r-");
  EXPECT_EQ(keys, (std::vector<int>{VK_BACK, VK_RETURN}));

  // The physical keyboard goes on working while the panel is up, and after it is down.
  Log().clear();
  QxKey("Down");
  SHSipPreference(recorder, SIP_FORCEDOWN);
  QxType(L"x");
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].msg, (UINT)WM_KEYDOWN);
  EXPECT_EQ(Log()[0].item, VK_DOWN);
  EXPECT_EQ(Log()[1].msg, (UINT)WM_CHAR);
  EXPECT_EQ(Log()[1].item, L'x');
}

TEST(InputPanel, FullScreenHidesAndShowsTheButton) {
  HWND recorder = ResetWithRecorder();
  EXPECT_FALSE(qx::InputPanelButtonHidden());
  EXPECT_TRUE(SHFullScreen(recorder, SHFS_HIDESIPBUTTON));
  EXPECT_TRUE(qx::InputPanelButtonHidden());
  EXPECT_NE(FlatDump().find("\"buttonHidden\":true"), std::string::npos);
  EXPECT_TRUE(SHFullScreen(recorder, SHFS_SHOWSIPBUTTON));
  EXPECT_FALSE(qx::InputPanelButtonHidden());
  // A fresh platform starts with the panel down and the button shown.
  SHFullScreen(recorder, SHFS_HIDESIPBUTTON);
  SHSipPreference(recorder, SIP_UP);
  ResetWithRecorder();
  EXPECT_FALSE(qx::InputPanelButtonHidden());
  EXPECT_FALSE(qx::InputPanelUp());
}

}  // namespace
