// Modal dialogs from templates and message boxes, answered by scripted taps while their loop waits.
#include "tests/platform_core/core_fixture.h"

namespace coretest {
namespace {

// Centre of a window in device-screen coordinates.
POINT CentreOf(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

HWND FindTopOfClass(const wchar_t* cls) { return FindWindowW(cls, nullptr); }

const DLGITEMTEMPLATEW kItems[] = {
    {L"STATIC", L"Pick one", WS_VISIBLE, 0, 1, 1, 100, 10, 1001},
    {L"BUTTON", L"Agree", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 1, 132, 31, 10, 1008},
    {L"BUTTON", L"Exit", WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 1, 149, 34, 11, 1010},
    {L"BUTTON", L"Done", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 81, 155, 54, 11, 1002},
    {L"EDIT", L"", ES_MULTILINE, 0, 1, 1, 135, 130, 1006},
};
const DLGTEMPLATEW kTemplate = {WS_POPUP | DS_MODALFRAME, 0, 0, 0, 167, 178, L"", L"System", 8, 5, kItems};

struct DialogRun {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  HWND dlg = nullptr;
};
DialogRun* g_run = nullptr;

INT_PTR CALLBACK StartDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  g_run->messages.push_back(msg);
  switch (msg) {
    case WM_INITDIALOG:
      g_run->dlg = dlg;
      g_run->initParam = lp;
      SetWindowTextW(dlg, L"Quellix");
      CheckRadioButton(dlg, 1008, 1010, 1008);
      SetWindowLongPtrW(dlg, DWL_USER, 77);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == 1002) {
        EndDialog(dlg, IsDlgButtonChecked(dlg, 1010) ? 1010 : 1002);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_STATIC));
    default:
      return FALSE;
  }
}

TEST_F(CoreTest, DialogUnitsFitA167UnitDialogToTheScreenWidth) {
  RECT rc{0, 0, 167, 178};
  MapDialogRect(nullptr, &rc);
  EXPECT_EQ(rc.right, 240);
  EXPECT_LE(rc.bottom, qx::kWorkHeight);
  EXPECT_EQ(rc.bottom, 289);
}

TEST_F(CoreTest, ModalDialogRunsUntilATapEndsItWithItsOwnerDisabled) {
  HWND main = Top();
  HWND list = Child(main, 1000, 0, 0, 240, 100);
  DialogRun run;
  g_run = &run;
  bool ownerDisabled = false;
  int ownerTaps = -1;
  IdleActions().push_back([&] {
    // While the dialog runs: its owner is disabled and a tap on the owner's area reaches nobody.
    ownerDisabled = !IsWindowEnabled(main);
    EXPECT_EQ(GetWindowLongPtrW(run.dlg, DWL_USER), 77);
    EXPECT_EQ(GetActiveWindow(), run.dlg);
    wchar_t title[16];
    GetWindowTextW(run.dlg, title, 16);
    EXPECT_STREQ(title, L"Quellix");
    // Choose "Exit", then press "Done".
    POINT exit = CentreOf(GetDlgItem(run.dlg, 1010));
    Tap(exit.x, exit.y);
  });
  IdleActions().push_back([&] {
    EXPECT_TRUE(IsDlgButtonChecked(run.dlg, 1010));
    EXPECT_FALSE(IsDlgButtonChecked(run.dlg, 1008));
    POINT done = CentreOf(GetDlgItem(run.dlg, 1002));
    Tap(done.x, done.y);
  });
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &kTemplate, list, StartDialogProc, 1234);
  ownerTaps = Count(list, WM_LBUTTONDOWN) + Count(main, WM_LBUTTONDOWN);
  EXPECT_EQ(r, 1010);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(ownerTaps, 0);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_FALSE(IsWindow(run.dlg));
  EXPECT_EQ(run.initParam, 1234);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(IdleActions().empty());
  // WM_INITDIALOG came first; the dialog's controls asked it for their colours.
  ASSERT_FALSE(run.messages.empty());
  EXPECT_EQ(run.messages.front(), static_cast<UINT>(WM_INITDIALOG));
  g_run = nullptr;
}

// The dialog fills the work area below the navigation bar whatever its template size (a 178-unit
// template is only 289 pixels high); its controls keep their dialog-unit positions.
TEST_F(CoreTest, DialogFillsTheWorkAreaAndLaysOutItsControlsInDialogUnits) {
  HWND main = Top();
  DialogRun run;
  g_run = &run;
  IdleActions().push_back([&] {
    RECT dlg, done;
    GetWindowRect(run.dlg, &dlg);
    GetWindowRect(GetDlgItem(run.dlg, 1002), &done);
    EXPECT_EQ(dlg.left, 0);
    EXPECT_EQ(dlg.top, qx::kWorkTop);
    EXPECT_EQ(dlg.right - dlg.left, 240);
    EXPECT_EQ(dlg.bottom, 320);
    EXPECT_EQ(done.left - dlg.left, 81 * 23 / 16);
    EXPECT_EQ(done.top - dlg.top, 155 * 13 / 8);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(run.dlg, 1006)));  // no WS_VISIBLE in the template
    EndDialog(run.dlg, 5);
  });
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kTemplate, main, StartDialogProc, 0), 5);
  g_run = nullptr;
}

TEST_F(CoreTest, EndDialogDuringInitialisationEndsAtOnce) {
  static INT_PTR (*proc)(HWND, UINT, WPARAM, LPARAM) = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) EndDialog(d, 3);
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kTemplate, Top(), proc, 0), 3);
  EXPECT_EQ(FindTopOfClass(QX_DIALOG_CLASS), nullptr);
}

TEST_F(CoreTest, MessageBoxIsAnOrdinaryWindowAnsweredByATapOnOk) {
  HWND main = Top();
  SetWindowTextW(main, L"Quellix");
  HWND box = nullptr;
  IdleActions().push_back([&] {
    box = FindTopOfClass(QX_MESSAGEBOX_CLASS);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    wchar_t buf[64];
    GetWindowTextW(box, buf, 64);
    EXPECT_STREQ(buf, L"Error");
    GetWindowTextW(GetDlgItem(box, qx::kMessageBoxTextId), buf, 64);
    EXPECT_STREQ(buf, L"Database could not be opened");
    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    GetWindowTextW(ok, buf, 64);
    EXPECT_STREQ(buf, L"OK");
    std::string dump = qx::DumpWindows();
    EXPECT_NE(dump.find("\"class\":\"MessageBox\""), std::string::npos);
    EXPECT_NE(dump.find("\"text\":\"Database could not be opened\""), std::string::npos);
    POINT c = CentreOf(ok);
    Tap(c.x, c.y);
  });
  EXPECT_EQ(MessageBoxW(main, L"Database could not be opened", L"Error", MB_OK), IDOK);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
}

// A word wider than the box (a long test name without spaces) wraps at a character: the box is
// measured by the rule its text is drawn with, and nothing of the text is cut.
TEST_F(CoreTest, MessageBoxWrapsAWordWiderThanItsLine) {
  HWND main = Top();
  const std::wstring word = L"Pseudohypoparathyroidismfamilialtypeoneandtwovariants";
  for (const std::wstring& text : {word, L"Short words, then " + word + L" and more"}) {
    qx::TakeCutTexts();
    int textHeight = 0, lineHeight = 0;
    IdleActions().push_back([&] {
      HWND box = FindTopOfClass(QX_MESSAGEBOX_CLASS);
      HWND message = GetDlgItem(box, qx::kMessageBoxTextId);
      RECT rc;
      GetClientRect(message, &rc);
      textHeight = rc.bottom;
      HDC dc = GetDC(message);
      TEXTMETRICW tm;
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      GetTextMetricsW(dc, &tm);
      lineHeight = tm.tmHeight;
      ReleaseDC(message, dc);
      UpdateWindow(box);
      UpdateWindow(message);
      qx::KeyDown(VK_RETURN, false, false);
    });
    EXPECT_EQ(MessageBoxW(main, text.c_str(), L"", MB_OK), IDOK);
    EXPECT_EQ(qx::TakeCutTexts(), std::vector<std::wstring>{}) << "nothing of the message is cut";
    EXPECT_GE(textHeight, 2 * lineHeight) << "the word goes on on a second line";
  }
}

TEST_F(CoreTest, MessageBoxKeysAnswerIt) {
  HWND main = Top();
  struct Case {
    UINT type;
    UINT vk;
    int expected;
  } cases[] = {{MB_OK, VK_RETURN, IDOK}, {MB_OK, VK_ESCAPE, IDOK}, {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
               {MB_YESNO, VK_RETURN, IDYES}};
  for (const Case& c : cases) {
    IdleActions().push_back([&] { qx::KeyDown(c.vk, false, false); });
    EXPECT_EQ(MessageBoxW(main, L"text", L"", c.type), c.expected) << c.type << " " << c.vk;
  }
}

TEST_F(CoreTest, TheOwnerOfAMessageBoxCannotTakeTheKeysWhileItIsUp) {
  // Code of the disabled owner that runs inside the box's loop (a paint, a timer) and moves the
  // focus to one of its children must not take the keys from the box: Enter then reached the
  // child and acted behind the box, which could stay up hidden under what the child opened.
  HWND main = Top();
  HWND list = Child(main, 1, 0, 0, 100, 100);
  SetFocus(list);
  HWND focusInLoop = nullptr;
  IdleActions().push_back([&] {
    EXPECT_EQ(SetFocus(list), nullptr) << "refused";
    focusInLoop = GetFocus();
    Log().clear();
    qx::KeyDown(VK_RETURN, false, false);
  });
  EXPECT_EQ(MessageBoxW(main, L"Record No. : 2", L"Error", MB_OK), IDOK);
  EXPECT_EQ(Count(list, WM_KEYDOWN), 0);
  ASSERT_NE(focusInLoop, nullptr);
  EXPECT_NE(focusInLoop, list) << "the focus stayed in the box";
  // Once the box is answered the owner takes input again.
  SetFocus(list);
  EXPECT_EQ(GetFocus(), list);
}

TEST_F(CoreTest, NestedModalLoopsUnwindInOrder) {
  HWND main = Top();
  std::vector<std::string> order;
  IdleActions().push_back([&] {
    // Inside the dialog's loop, a message box opens its own loop.
    HWND dlg = FindTopOfClass(QX_DIALOG_CLASS);
    IdleActions().push_front([&] {
      EXPECT_EQ(qx::ModalLoopDepth(), 2);
      qx::KeyDown(VK_RETURN, false, false);
    });
    order.push_back("box opens");
    EXPECT_EQ(MessageBoxW(dlg, L"inner", L"", MB_OK), IDOK);
    EXPECT_FALSE(IsWindowEnabled(main));  // still disabled by the dialog
    EXPECT_TRUE(IsWindowEnabled(dlg));
    order.push_back("box closed");
    EndDialog(dlg, 9);
  });
  static INT_PTR (*proc)(HWND, UINT, WPARAM, LPARAM) = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
    return m == WM_INITDIALOG;
  };
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kTemplate, main, proc, 0), 9);
  EXPECT_EQ(order, (std::vector<std::string>{"box opens", "box closed"}));
  EXPECT_EQ(qx::ModalLoopDepth(), 0);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(CoreTest, DestroyingTheOwnerEndsItsModalDialog) {
  HWND main = Top();
  IdleActions().push_back([&] { PostMessageW(main, WM_CLOSE, 0, 0); });
  static INT_PTR (*proc)(HWND, UINT, WPARAM, LPARAM) = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
    return m == WM_INITDIALOG;
  };
  DialogBoxIndirectParamW(nullptr, &kTemplate, main, proc, 0);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(FindTopOfClass(QX_DIALOG_CLASS), nullptr);
}

}  // namespace
}  // namespace coretest
