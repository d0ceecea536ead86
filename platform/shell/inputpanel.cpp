// The shell's input panel: a 240 × 80 on-screen keyboard over the bottom of the work area
// (device-screen y 214 to 294) raised and lowered by SHSipPreference, and SHFullScreen's input
// panel button state.
//
// The panel is a topmost top-level window that never takes the focus: a tap on a key types into
// whatever window has the focus, through the same paths as the physical keyboard (characters as
// typed characters, Backspace and Enter as key presses), which keeps working all the while.
// Keys act at the stylus-down. Shift applies to the next letter only.
//
// Layout, four rows of 20 pixels:
//   1 2 3 4 5 6 7 8 9 0 [Bksp]      digits 20 wide, Backspace 40
//   q w e r t y u i o p - .         20 each
//   a s d f g h j k l [Enter]       letters 20, Enter 60
//   [Shift] z x c v b n m [Space]   Shift 40, letters 20, Space 60
#include <string>
#include <vector>

#include "platform/controls/control_util.h"
#include "platform/internal.h"
#include "platform/shell.h"

namespace qx {
namespace {

constexpr wchar_t kPanelClass[] = L"QxInputPanel";
constexpr int kKeyHeight = 20;
constexpr COLORREF kPanelBack = RGB(198, 198, 206);
constexpr COLORREF kKeyFace = RGB(255, 255, 255);
constexpr COLORREF kKeyDown = RGB(121, 141, 199);
constexpr COLORREF kKeyFrame = RGB(112, 112, 120);

enum class KeyKind { Char, Backspace, Enter, Shift };

struct Key {
  RECT rc;  // panel client coordinates
  KeyKind kind;
  wchar_t ch;
  const wchar_t* label;
};

std::vector<Key> BuildKeys() {
  std::vector<Key> keys;
  auto row = [&](int y, int x, const wchar_t* chars) {
    for (const wchar_t* p = chars; *p; ++p, x += 20)
      keys.push_back(Key{RECT{x, y, x + 20, y + kKeyHeight}, KeyKind::Char, *p, nullptr});
    return x;
  };
  int x = row(0, 0, L"1234567890");
  keys.push_back(Key{RECT{x, 0, kScreenWidth, kKeyHeight}, KeyKind::Backspace, 0, L"Bksp"});
  row(20, 0, L"qwertyuiop-.");
  x = row(40, 0, L"asdfghjkl");
  keys.push_back(Key{RECT{x, 40, kScreenWidth, 40 + kKeyHeight}, KeyKind::Enter, 0, L"Enter"});
  keys.push_back(Key{RECT{0, 60, 40, 60 + kKeyHeight}, KeyKind::Shift, 0, L"Shift"});
  x = row(60, 40, L"zxcvbnm");
  keys.push_back(Key{RECT{x, 60, kScreenWidth, 60 + kKeyHeight}, KeyKind::Char, L' ', L"Space"});
  return keys;
}

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = BuildKeys();
  return keys;
}

HWND g_panel = nullptr;
bool g_buttonHidden = false;
bool g_shift = false;
int g_pressedKey = -1;

bool PanelAlive() { return g_panel && IsWindow(g_panel); }

wchar_t Shifted(wchar_t ch) { return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - 32) : ch; }

void PressKey(const Key& key) {
  switch (key.kind) {
    case KeyKind::Char: {
      bool letter = key.ch >= L'a' && key.ch <= L'z';
      wchar_t ch = g_shift ? Shifted(key.ch) : key.ch;
      if (letter && g_shift) g_shift = false;
      CharTyped(ch);
      break;
    }
    case KeyKind::Backspace:
      KeyDown(VK_BACK, false, false);
      KeyUp(VK_BACK);
      break;
    case KeyKind::Enter:
      KeyDown(VK_RETURN, false, false);
      KeyUp(VK_RETURN);
      break;
    case KeyKind::Shift:
      g_shift = !g_shift;
      break;
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(kPanelBack);
  HBRUSH face = CreateSolidBrush(kKeyFace);
  HBRUSH down = CreateSolidBrush(kKeyDown);
  HBRUSH frame = CreateSolidBrush(kKeyFrame);
  FillRect(dc, &client, back);
  HGDIOBJ oldFont = SelectObject(dc, ctl::EffectiveFont(nullptr));
  SetBkMode(dc, TRANSPARENT);
  const std::vector<Key>& keys = Keys();
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    const Key& key = keys[i];
    RECT rc{key.rc.left + 1, key.rc.top + 1, key.rc.right - 1, key.rc.bottom - 1};
    bool lit = i == g_pressedKey || (key.kind == KeyKind::Shift && g_shift);
    FillRect(dc, &rc, lit ? down : face);
    FrameRect(dc, &rc, frame);
    std::wstring label = key.label ? key.label : std::wstring(1, g_shift ? Shifted(key.ch) : key.ch);
    SetTextColor(dc, lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &rc,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  DeleteObject(back);
  DeleteObject(face);
  DeleteObject(down);
  DeleteObject(frame);
  EndPaint(hwnd, &ps);
}

int KeyAt(POINT pt) {
  const std::vector<Key>& keys = Keys();
  for (int i = 0; i < static_cast<int>(keys.size()); ++i)
    if (PtInRect(&keys[i].rc, pt)) return i;
  return -1;
}

LRESULT CALLBACK InputPanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_LBUTTONDOWN: {
      int index = KeyAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      g_pressedKey = index;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (index >= 0) PressKey(Keys()[index]);
      return 0;
    }
    case WM_LBUTTONUP:
      g_pressedKey = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      if (hwnd == g_panel) g_panel = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RaisePanel() {
  if (!PanelAlive()) {
    g_pressedKey = -1;
    g_panel = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPanelClass, L"", WS_POPUP, 0, kSipTop, kScreenWidth,
                              kSipHeight, nullptr, nullptr, nullptr, nullptr);
    if (!g_panel) return;
  }
  if (!IsWindowVisible(g_panel)) ShowWindow(g_panel, SW_SHOWNA);
  SetWindowPos(g_panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void LowerPanel() {
  if (PanelAlive() && IsWindowVisible(g_panel)) ShowWindow(g_panel, SW_HIDE);
  g_pressedKey = -1;
}

}  // namespace

void RegisterInputPanelClass() {
  // Runs at every platform start: the panel of an earlier platform is gone with its windows.
  g_panel = nullptr;
  g_buttonHidden = false;
  g_shift = false;
  g_pressedKey = -1;
  WNDCLASSW wc{};
  wc.lpfnWndProc = InputPanelProc;
  wc.lpszClassName = kPanelClass;
  RegisterClassW(&wc);
}

bool InputPanelUp() { return PanelAlive() && IsWindowVisible(g_panel); }

bool InputPanelButtonHidden() { return g_buttonHidden; }

}  // namespace qx

BOOL SHSipPreference(HWND hwnd, SIPSTATE state) {
  (void)hwnd;
  switch (state) {
    case SIP_UP:
    case SIP_FORCEUP:
      qx::RaisePanel();
      return TRUE;
    case SIP_DOWN:
    case SIP_FORCEDOWN:
      qx::LowerPanel();
      return TRUE;
    case SIP_UNCHANGED:
      return TRUE;
  }
  return FALSE;
}

BOOL SHFullScreen(HWND hwnd, DWORD state) {
  (void)hwnd;
  if (state & SHFS_HIDESIPBUTTON) qx::g_buttonHidden = true;
  else if (state & SHFS_SHOWSIPBUTTON) qx::g_buttonHidden = false;
  return TRUE;
}
