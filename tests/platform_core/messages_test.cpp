// Messages and the loop: synchronous sends, posted order, quit, keys, accelerators and focus.
#include "tests/platform_core/core_fixture.h"

namespace coretest {
namespace {

// The hook for a posts to b and then sends to b. The send runs b's handler at once, inside a's
// handler, and returns 41 before a goes on. The posted message waits in the queue until
// PumpPending, so the order shows "b answers" before "b gets the posted one".
TEST_F(CoreTest, SendIsHandledBeforeTheSenderGoesOnAndPostWaitsForTheLoop) {
  HWND a = Top();
  HWND b = Child(a, 1, 0, 0, 10, 10);
  std::vector<std::string> order;
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (h == a && msg == WM_USER) {
      order.push_back("a begins");
      PostMessageW(b, WM_USER + 2, 0, 0);
      *r = SendMessageW(b, WM_USER + 1, 0, 0);
      order.push_back("a ends with " + std::to_string(*r));
      return true;
    }
    if (h == b && msg == WM_USER + 1) {
      order.push_back("b answers");
      *r = 41;
      return true;
    }
    if (h == b && msg == WM_USER + 2) order.push_back("b gets the posted one");
    return false;
  };
  EXPECT_EQ(SendMessageW(a, WM_USER, 0, 0), 41);
  EXPECT_EQ(order, (std::vector<std::string>{"a begins", "b answers", "a ends with 41"}));
  // The WM_USER + 2 posted inside a's handler is still queued here, so HasPendingWork must report
  // it.
  EXPECT_TRUE(qx::HasPendingWork());
  qx::PumpPending();
  EXPECT_EQ(order.back(), "b gets the posted one");
}

// Four entries are queued in this order: 1 to a, 2 to dies, 3 to a, then a quit with code 5. dies
// is destroyed before the loop runs, so its message must be dropped rather than delivered to a
// dead handle.
TEST_F(CoreTest, LoopTakesPostedInOrderThenQuitAndDropsMessagesOfDeadWindows) {
  HWND a = Top();
  HWND dies = Child(a, 1, 0, 0, 10, 10);
  PostMessageW(a, WM_USER, 1, 0);
  PostMessageW(dies, WM_USER, 2, 0);
  PostMessageW(a, WM_USER, 3, 0);
  PostQuitMessage(5);
  DestroyWindow(dies);
  MSG m;
  std::vector<WPARAM> got;
  // GetMessageW returns zero on WM_QUIT, so the loop ends with m holding the quit and its exit
  // code in wParam.
  while (GetMessageW(&m, nullptr, 0, 0)) {
    got.push_back(m.wParam);
    DispatchMessageW(&m);
  }
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 5u);
  // Paints of the shown window come only after the posted messages; the quit ends the loop first.
  EXPECT_EQ(got, (std::vector<WPARAM>{1, 3}));
  EXPECT_EQ(Count(dies, WM_USER), 0);
}

// PumpPending dispatches what is queued but leaves the quit, so the next GetMessageW still finds
// it and returns FALSE.
TEST_F(CoreTest, PumpLeavesTheQuitForTheLoop) {
  Top();
  PostQuitMessage(0);
  qx::PumpPending();
  MSG m;
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
}

// Each case presses one key on the focused window and pumps. Exactly one WM_KEYDOWN must arrive,
// plus a WM_CHAR only when ch is nonzero. For example, 'A' gives 'a', shift+'A' gives 'A', and
// Ctrl+Q gives none.
TEST_F(CoreTest, TranslateMakesCharactersOfPrintableKeysEnterAndBackspace) {
  struct Case {
    UINT vk;
    bool ctrl, shift;
    wchar_t ch;  // 0: no character
  } cases[] = {
      {'A', false, false, L'a'}, {'A', false, true, L'A'}, {'7', false, false, L'7'},  {VK_SPACE, false, false, L' '},
      {VK_RETURN, false, false, L'\r'}, {VK_BACK, false, false, L'\b'}, {'Q', true, false, 0},
      {VK_DOWN, false, false, 0}, {VK_DELETE, false, false, 0},
  };
  HWND a = Top();
  // Key messages go to the focused window, so the test needs the new top window to have taken
  // focus when it was created.
  ASSERT_EQ(GetFocus(), a);
  for (const Case& c : cases) {
    Log().clear();
    qx::KeyDown(c.vk, c.ctrl, c.shift);
    qx::PumpPending();
    auto downs = Got(a, WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wp, c.vk);
    auto chars = Got(a, WM_CHAR);
    if (c.ch) {
      ASSERT_EQ(chars.size(), 1u) << c.vk;
      EXPECT_EQ(static_cast<wchar_t>(chars[0].wp), c.ch);
    } else {
      EXPECT_TRUE(chars.empty()) << c.vk;
    }
  }
  Log().clear();
  // CharTyped delivers a character with no key behind it; U+00E9 must arrive as a single WM_CHAR
  // with wParam 0xE9.
  qx::CharTyped(L'\u00e9');
  qx::PumpPending();
  ASSERT_EQ(Count(a, WM_CHAR), 1);
  EXPECT_EQ(Got(a, WM_CHAR)[0].wp, 0xE9u);
}

// Table entry 1 is Ctrl+Q and entry 2 is Escape. A key matches only with exactly its entry's
// modifiers, so plain Q and Ctrl+Escape are not translated. A key addressed to the focused list is
// not translated either, even for main's table.
TEST_F(CoreTest, AcceleratorsTranslateOnlyForTheAddressedWindow) {
  const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Q', 1}, {FVIRTKEY, VK_ESCAPE, 2}};
  HACCEL accel = CreateAcceleratorTableW(table, 2);
  HWND main = Top();
  HWND list = Child(main, 1000, 0, 0, 100, 100);
  struct Case {
    HWND focus;
    UINT vk;
    bool ctrl;
    int command;  // 0: not translated
  } cases[] = {
      {main, 'Q', true, 1}, {main, 'Q', false, 0}, {main, VK_ESCAPE, false, 2}, {main, VK_ESCAPE, true, 0},
      {list, 'Q', true, 0},  // the focused list gets the key, and the command does not happen
  };
  for (const Case& c : cases) {
    SetFocus(c.focus);
    Log().clear();
    qx::KeyDown(c.vk, c.ctrl, false);
    MSG m;
    // KeyDown only queues the key for the focused window; taking it off here lets the test choose
    // between translating and dispatching it.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(m.hwnd, c.focus);
    EXPECT_EQ((GetKeyState(VK_CONTROL) & 0x8000) != 0, c.ctrl);
    int translated = TranslateAcceleratorW(main, accel, &m);
    // Like an accelerator-aware loop, only an untranslated key is translated to characters and
    // dispatched; a translated key is used up.
    if (!translated) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    qx::PumpPending();
    auto commands = Got(main, WM_COMMAND);
    if (c.command) {
      EXPECT_EQ(translated, 1);
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(LOWORD(commands[0].wp), c.command);
      // A high word of 1 marks a WM_COMMAND that came from an accelerator.
      EXPECT_EQ(HIWORD(commands[0].wp), 1);
    } else {
      EXPECT_EQ(translated, 0);
      EXPECT_TRUE(commands.empty());
      EXPECT_EQ(Count(c.focus, WM_KEYDOWN), 1);
    }
  }
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  // The Ctrl flag in lParam would match entry 1 if the table still existed.
  MSG m{main, WM_KEYDOWN, 'Q', qx::kKeyFlagCtrl, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorW(main, accel, &m), 0);  // a destroyed table translates nothing
}

// SetFocus returns the previous focus. WM_KILLFOCUS goes to the old window first, with the new one
// in wParam; then WM_SETFOCUS goes to the new one, with the old one in wParam.
TEST_F(CoreTest, FocusChangesTellTheOldWindowFirst) {
  HWND main = Top();
  HWND a = Child(main, 1, 0, 0, 10, 10);
  HWND b = Child(main, 2, 0, 20, 10, 10);
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hwnd, a);
  EXPECT_EQ(Log()[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(Log()[0].wp, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(Log()[1].hwnd, b);
  EXPECT_EQ(Log()[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(Log()[1].wp, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), b);
  // Focusing the focused window again says nothing.
  Log().clear();
  SetFocus(b);
  EXPECT_TRUE(Log().empty());
}

// victim is a child of a. Hiding or destroying it moves focus up to a, while disabling it leaves
// no focus at all. In each case victim gets exactly one WM_KILLFOCUS.
TEST_F(CoreTest, FocusLeavesHiddenDisabledAndDestroyedWindows) {
  HWND main = Top();
  HWND a = Child(main, 1, 0, 0, 10, 10);
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    bool toParent;
  } cases[] = {
      {"hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }, true},
      {"disabled", [](HWND h) { EnableWindow(h, FALSE); }, false},
      {"destroyed", [](HWND h) { DestroyWindow(h); }, true},
  };
  for (const Case& c : cases) {
    HWND victim = Child(a, 5, 0, 0, 5, 5);
    SetFocus(victim);
    Log().clear();
    c.act(victim);
    EXPECT_EQ(Count(victim, WM_KILLFOCUS), 1) << c.what;
    EXPECT_EQ(GetFocus(), c.toParent ? a : nullptr) << c.what;
    DestroyWindow(victim);
  }
}

// Creating a visible popup owned by main activates it and takes focus from list, and main gets
// WM_ACTIVATE with WA_INACTIVE. Destroying the popup returns activation and focus to the owner
// itself.
TEST_F(CoreTest, PopupTakesActivationAndGivesItBackToItsOwner) {
  HWND main = Top();
  HWND list = Child(main, 1, 0, 0, 10, 10);
  SetFocus(list);
  HWND popup = CreateWindowExW(0, L"Rec", L"pop", WS_POPUP | WS_VISIBLE | WS_BORDER, 15, 70, 200, 100, main, nullptr,
                               nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_EQ(GetFocus(), popup);
  EXPECT_EQ(Count(list, WM_KILLFOCUS), 1);
  auto activations = Got(main, WM_ACTIVATE);
  ASSERT_FALSE(activations.empty());
  EXPECT_EQ(LOWORD(activations.back().wp), WA_INACTIVE);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
}

// other is created last, so it starts in the foreground. Passing main's handle with bit 0 set must
// still bring main forward, together with its owned popup.
TEST_F(CoreTest, ForegroundWithLowBitRaisesOwnerAndOwned) {
  HWND main = Top();
  HWND owned = CreateWindowExW(0, L"Rec", L"pop", WS_POPUP | WS_VISIBLE, 15, 70, 100, 100, main, nullptr, nullptr,
                               nullptr);
  HWND other = Top();
  ASSERT_EQ(GetForegroundWindow(), other);
  HWND withBit = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(main) | 1);
  EXPECT_TRUE(SetForegroundWindow(withBit));
  EXPECT_EQ(GetForegroundWindow(), main);
  // The owned pop-up floats over its owner, which floats over the other window.
  EXPECT_EQ(WindowFromPoint(POINT{50, 100}), owned);
  EXPECT_EQ(WindowFromPoint(POINT{5, 40}), main);
  // Handles of no window of ours go to the hook (another process).
  static HWND asked;
  // A lambda without captures converts to the hook's function pointer, which is why it records
  // into a static.
  qx::SetForeignForegroundHook([](HWND h) -> BOOL {
    asked = h;
    return TRUE;
  });
  EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(uintptr_t(0x777771))));
  EXPECT_EQ(asked, reinterpret_cast<HWND>(uintptr_t(0x777771)));
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// Destroying main also destroys its owned popup, which was active. Activation and focus must then
// pass to the remaining window, other.
TEST_F(CoreTest, ActivationMovesOnWhenTheActivePopupGoesWithItsOwner) {
  HWND other = Top();
  HWND main = Top();
  HWND popup = CreateWindowExW(0, L"Rec", L"pop", WS_POPUP | WS_VISIBLE, 15, 70, 100, 100, main, nullptr, nullptr,
                               nullptr);
  ASSERT_EQ(GetActiveWindow(), popup);
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), other);
}

}  // namespace
}  // namespace coretest
