// Messages and the loop: synchronous sends, the posted-message queue, WM_PAINT generated only when
// nothing is queued, the default window procedure, accelerators and the routing of stylus and key
// input to windows.
#include <chrono>
#include <cstdio>

#include "platform/core/core.h"

namespace qx::core {
namespace {

std::deque<MSG> g_queue;
bool g_quitPending = false;
int g_quitCode = 0;
IdleHandler g_idle = nullptr;
bool g_keyCtrl = false;
bool g_keyShift = false;

// Stylus state: the window that took the stylus-down keeps it until the stylus-up.
bool g_stylusDown = false;
HWND g_stylusTarget = nullptr;
bool g_stylusNonClient = false;

// User actions taken so far (QxUserActionCount).
DWORD g_userActions = 0;

// Counts an input aimed at `target` as a user action unless it answers a message box.
void CountUserAction(HWND target) {
  // A message box's own windows do not count as user actions, so answering one leaves the count
  // unchanged.
  Window* top = Find(TopLevelOf(target));
  if (top && top->cls && top->cls->name == QX_MESSAGEBOX_CLASS) return;
  ++g_userActions;
}

// A drag of a window scroll bar's thumb.
struct ThumbDrag {
  // The window whose bar was pressed. NonClientMove and NonClientUp act only for this window.
  HWND hwnd = nullptr;
  // True only when the press landed on the thumb. A press on the other parts of the bar only sends
  // a single scroll message.
  bool thumb = false;
  // The stylus point at the press, from which the drag offset is measured.
  POINT grab{};
  // The scroll state at the press, so each drag position is computed from the start rather than
  // built up step by step.
  SCROLLINFO start{};
  // The last position sent, so a move that does not change it sends nothing.
  int pos = 0;
};
ThumbDrag g_drag;

DWORD NowMs() {
  using namespace std::chrono;
  // The start is fixed on the first call, so ticks count from the first use. The DWORD result
  // wraps after about 49.7 days.
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

// A filter window accepts messages for itself and its children. A range of 0..0 accepts every
// message.
bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Sending to the front lets a message overtake input that is already queued. TranslateMessage uses
// this for WM_CHAR.
void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool front = false) {
  MSG m{hwnd, msg, wp, lp, NowMs(), POINT{0, 0}};
  if (front) g_queue.push_front(m);
  else g_queue.push_back(m);
}

// NoteKeyMessage reads these bits back when the message is taken, and GetKeyState then reports
// them.
LPARAM KeyFlags(bool ctrl, bool shift) {
  LPARAM lp = 1;  // repeat count
  if (ctrl) lp |= qx::kKeyFlagCtrl;
  if (shift) lp |= qx::kKeyFlagShift;
  return lp;
}

// The window the keys go to: the focus, else the active window; none while that takes no input.
HWND KeyTarget() {
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  Window* w = Find(target);
  return w && ReallyEnabled(w) ? target : nullptr;
}

// Both coordinates are cut to short before packing. A point more than 32767 pixels from the client
// origin therefore wraps.
LPARAM ClientPoint(HWND hwnd, int x, int y) {
  POINT pt{x, y};
  ScreenToClient(hwnd, &pt);
  return MAKELPARAM(static_cast<short>(pt.x), static_cast<short>(pt.y));
}

// The bar of a WS_VSCROLL window in device-screen coordinates.
RECT ScreenBar(Window* w) {
  RECT bar = VScrollBarInSurface(w);
  RECT s = ScreenRect(w);
  return RECT{bar.left + s.left, bar.top + s.top, bar.right + s.left, bar.bottom + s.top};
}

// A bar whose maximum position equals nMin has nothing to scroll, so it takes no press.
bool BarEnabled(Window* w) {
  return ReallyEnabled(w) && ScrollBarMaxPos(w->vscroll) > w->vscroll.nMin;
}

// A press on the thumb only records the drag. A press on another part of the bar sends that part's
// scroll code at once. g_drag.hwnd is set in both cases, so NonClientUp still sends SB_ENDSCROLL.
void NonClientDown(HWND hwnd, POINT pt) {
  Window* w = Find(hwnd);
  if (!w || !HasVScroll(w) || !BarEnabled(w)) return;
  RECT bar = ScreenBar(w);
  int code = -1, thumbPos = 0;
  if (!ScrollBarHitTest(bar, w->vscroll, pt, &code, &thumbPos)) return;
  g_drag = ThumbDrag{};
  g_drag.hwnd = hwnd;
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    g_drag.thumb = true;
    g_drag.grab = pt;
    g_drag.start = w->vscroll;
    g_drag.pos = w->vscroll.nPos;
    w->vscroll.nTrackPos = w->vscroll.nPos;
    return;
  }
  SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

void NonClientMove(HWND hwnd, POINT pt) {
  Window* w = Find(hwnd);
  if (!w || g_drag.hwnd != hwnd || !g_drag.thumb) return;
  // The position comes from the start state and the distance from the grab point, not from the
  // previous move.
  int pos = ScrollBarDragPos(ScreenBar(w), g_drag.start, g_drag.grab, pt);
  if (pos == g_drag.pos) return;
  g_drag.pos = pos;
  w->vscroll.nTrackPos = pos;
  SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
}

void NonClientUp(HWND hwnd) {
  if (g_drag.hwnd != hwnd) return;
  // The drag is copied and cleared before any message goes out. A handler that presses again then
  // starts from an empty drag.
  ThumbDrag drag = g_drag;
  g_drag = ThumbDrag{};
  if (!IsWindow(hwnd)) return;
  // SB_THUMBPOSITION carries the final drag position and comes before SB_ENDSCROLL. Each send
  // first checks that the window still exists.
  if (drag.thumb) SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, drag.pos), 0);
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

LRESULT DefaultColor(HWND hwnd, UINT msg, HDC dc) {
  (void)hwnd;
  // Edit and list box fields are painted in the window colour. Every other control uses the static
  // colour.
  bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_STATIC));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_STATIC));
}

wchar_t CharOfKey(UINT vk, bool shift) {
  // Letters are upper case only with shift. For example, 'A' without shift gives 'a'. Digits
  // ignore shift.
  if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<wchar_t>(vk);
  switch (vk) {
    case VK_SPACE:
      return L' ';
    case VK_RETURN:
      return L'\r';
    case VK_BACK:
      return L'\b';
    default:
      return 0;
  }
}

}  // namespace

bool QuitPending() { return g_quitPending; }

// Queued messages are searched first, and messages for dead windows are pruned along the way. Then
// a pending quit is returned. WM_PAINT is made up only when neither of these matched, and it is
// never queued, so the remove flag has no effect on it.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  for (auto it = g_queue.begin(); it != g_queue.end();) {
    // Messages for windows that died while they waited are dropped.
    if (it->hwnd && !IsWindow(it->hwnd)) {
      it = g_queue.erase(it);
      continue;
    }
    if (Matches(*it, filter, first, last)) {
      *msg = *it;
      if (remove) {
        g_queue.erase(it);
        // Key state is noted only on removal, so peeking at a key message does not change what
        // GetKeyState reports.
        NoteKeyMessage(*msg);
      }
      return true;
    }
    ++it;
  }
  if (g_quitPending) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, NowMs(), POINT{0, 0}};
    // A peek leaves the quit pending, so the next GetMessageW still ends the loop.
    if (remove) g_quitPending = false;
    return true;
  }
  if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last)) {
    HWND h = NextWindowToPaint();
    if (h && (!filter || IsAncestorOrSelf(filter, h))) {
      *msg = MSG{h, WM_PAINT, 0, 0, NowMs(), POINT{0, 0}};
      return true;
    }
  }
  return false;
}

void NoteKeyMessage(const MSG& msg) {
  if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) {
    g_keyCtrl = (msg.lParam & qx::kKeyFlagCtrl) != 0;
    g_keyShift = (msg.lParam & qx::kKeyFlagShift) != 0;
  }
}

bool HasIdleHandler() { return g_idle != nullptr; }

void RunIdleHandler() {
  if (g_idle) g_idle();
}

void ResetMessageState() {
  g_queue.clear();
  g_quitPending = false;
  g_quitCode = 0;
  g_keyCtrl = g_keyShift = false;
  g_stylusDown = false;
  g_stylusTarget = nullptr;
  g_stylusNonClient = false;
  g_drag = ThumbDrag{};
}

}  // namespace qx::core

using namespace qx::core;

// ---- Sending, posting, the loop ----

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wp, lp);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc || !IsWindow(hwnd)) return 0;
  return proc(hwnd, msg, wp, lp);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  Post(hwnd, msg, wp, lp);
  return TRUE;
}

void PostQuitMessage(int code) {
  g_quitPending = true;
  g_quitCode = code;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return FALSE;
  for (;;) {
    // A WM_QUIT taken here makes the result FALSE, which ends the caller's loop.
    if (TakeMessage(msg, hwnd, first, last, true)) return msg->message != WM_QUIT;
    // With no idle handler, nothing can ever queue more input. The loop ends with a made-up
    // WM_QUIT instead of spinning.
    if (!HasIdleHandler()) {
      std::fprintf(stderr, "message loop: nothing is queued and nothing can produce input; ending the loop\n");
      *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, POINT{0, 0}};
      return FALSE;
    }
    RunIdleHandler();
  }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  return TakeMessage(msg, hwnd, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // Control combinations are commands (accelerators), not text.
  if (msg->lParam & qx::kKeyFlagCtrl) return FALSE;
  wchar_t ch = CharOfKey(static_cast<UINT>(msg->wParam), (msg->lParam & qx::kKeyFlagShift) != 0);
  if (!ch) return FALSE;
  // Posting at the front makes the WM_CHAR the next message after this WM_KEYDOWN, ahead of input
  // that was queued earlier.
  Post(msg->hwnd, WM_CHAR, ch, msg->lParam, true);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // WM_PAINT goes through PaintNow instead of straight to the window procedure.
  if (msg->message == WM_PAINT) {
    PaintNow(msg->hwnd);
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetTickCount() { return NowMs(); }

DWORD QxUserActionCount() { return g_userActions; }

short GetKeyState(int vk) {
  // Reflects the flags of the last removed key message, not a live keyboard. Only Ctrl and Shift
  // are tracked. The high bit 0x8000 marks a key as down.
  bool down = (vk == VK_CONTROL && g_keyCtrl) || (vk == VK_SHIFT && g_keyShift);
  return down ? static_cast<short>(0x8000) : 0;
}

// ---- The default window procedure ----

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      LPCWSTR text = reinterpret_cast<LPCWSTR>(lp);
      // A null pointer or an integer resource id leaves the text empty.
      w->text = (text && !IS_INTRESOURCE(text)) ? text : L"";
      BumpScreenSerial();  // the navigation bar may show it
      return TRUE;
    }
    case WM_GETTEXT: {
      LPWSTR buf = reinterpret_cast<LPWSTR>(lp);
      int max = static_cast<int>(wp);
      if (!buf || max <= 0) return 0;
      int n = static_cast<int>(w->text.size());
      // Truncates the text to leave room for the terminator. For example, with max 5 and text
      // "hello", 4 characters are copied and 4 is returned.
      if (n > max - 1) n = max - 1;
      w->text.copy(buf, static_cast<size_t>(n));
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      if (!brush) return 0;
      // A class brush may be a system colour index plus one.
      uintptr_t value = reinterpret_cast<uintptr_t>(brush);
      // Values up to 64 are read as a system colour index plus one. For example, 6 selects colour
      // 5.
      if (value <= 64) brush = GetSysColorBrush(static_cast<int>(value) - 1);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, brush);
      return 1;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return DefaultColor(hwnd, msg, reinterpret_cast<HDC>(wp));
    case WM_ACTIVATE:
      // ActivationSetsFocus is false while ActivateTopLevel is on its way to focusing a child. In
      // that case the top-level window does not take the focus first.
      if (LOWORD(wp) != WA_INACTIVE && ActivationSetsFocus()) {
        HWND focus = GetFocus();
        if (!focus || !IsAncestorOrSelf(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off before comparing.
      if ((wp & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      else if ((wp & 0xFFF0) == SC_MINIMIZE) ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case kNcLButtonDown:
      if (wp == kHitVScroll) NonClientDown(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case kNcMouseMove:
      NonClientMove(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case kNcLButtonUp:
      NonClientUp(hwnd);
      return 0;
    default:
      return 0;
  }
}

// ---- Accelerators ----

namespace {
struct AccelTable {
  std::vector<ACCEL> entries;
};
// The tables are owned here. A handle is the address of its table, and DestroyAcceleratorTable
// frees it.
std::vector<std::unique_ptr<AccelTable>> g_accels;

AccelTable* FindAccel(HACCEL h) {
  for (auto& t : g_accels) {
    if (reinterpret_cast<HACCEL>(t.get()) == h) return t.get();
  }
  return nullptr;
}
}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  auto t = std::make_unique<AccelTable>();
  t->entries.assign(entries, entries + count);
  HACCEL h = reinterpret_cast<HACCEL>(t.get());
  g_accels.push_back(std::move(t));
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL accel) {
  for (auto it = g_accels.begin(); it != g_accels.end(); ++it) {
    if (reinterpret_cast<HACCEL>(it->get()) == accel) {
      g_accels.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

namespace qx::core {
void ForgetAccelerators() { g_accels.clear(); }
}  // namespace qx::core

int TranslateAcceleratorW(HWND hwnd, HACCEL accel, LPMSG msg) {
  // Only a key message addressed to the window itself is translated: a focused child that gets
  // the key keeps it.
  if (!msg || !hwnd || msg->hwnd != hwnd || !IsWindow(hwnd)) return 0;
  AccelTable* table = FindAccel(accel);
  if (!table) return 0;
  bool ctrl = (msg->lParam & qx::kKeyFlagCtrl) != 0;
  bool shift = (msg->lParam & qx::kKeyFlagShift) != 0;
  // Virtual-key entries need an exact Ctrl and Shift match and never match with Alt. Other entries
  // match the WM_CHAR code. The first match sends WM_COMMAND with high word 1 and stops.
  for (const ACCEL& a : table->entries) {
    bool match = false;
    if (a.fVirt & FVIRTKEY) {
      match = msg->message == WM_KEYDOWN && a.key == msg->wParam && ((a.fVirt & FCONTROL) != 0) == ctrl &&
              ((a.fVirt & FSHIFT) != 0) == shift && !(a.fVirt & FALT);
    } else {
      match = msg->message == WM_CHAR && a.key == msg->wParam;
    }
    if (match) {
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}

// ---- Input routing ----

namespace qx {

void SetIdleHandler(IdleHandler handler) { core::g_idle = handler; }

void PumpPending() {
  // Bounded, so that a window that posts itself a message for every message it gets cannot keep
  // the caller here for ever.
  for (long n = 0; n < 1000000; ++n) {
    MSG m;
    // Peeking before removing keeps a WM_QUIT in place for the owning loop.
    if (!TakeMessage(&m, nullptr, 0, 0, false)) return;
    if (m.message == WM_QUIT) return;  // left for the loop that owns it
    TakeMessage(&m, nullptr, 0, 0, true);
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

bool HasPendingWork() {
  for (const MSG& m : core::g_queue) {
    // Messages for dead windows do not count, because TakeMessage would only drop them.
    if (!m.hwnd || IsWindow(m.hwnd)) return true;
  }
  return core::NextWindowToPaint() != nullptr;
}

void StylusDown(int x, int y) {
  using namespace core;
  POINT pt{x, y};
  // The action is counted before the enabled check, so a tap on a disabled window still counts.
  CountUserAction(GetCapture() ? GetCapture() : HitTest(pt));
  g_stylusDown = true;
  g_stylusNonClient = false;
  HWND target = GetCapture();
  if (!target) target = HitTest(pt);
  Window* w = Find(target);
  if (!w || !ReallyEnabled(w)) {
    // A disabled window (the owner of a modal dialog, say) gets nothing, nor do its children.
    g_stylusTarget = nullptr;
    return;
  }
  g_stylusTarget = target;
  HWND top = TopLevelOf(target);
  if (top != GetActiveWindow()) {
    ActivateTopLevel(top, true);
    // Activation runs window code that may destroy the target, so the target is looked up again.
    if (!(w = Find(target))) {
      g_stylusTarget = nullptr;
      return;
    }
  }
  // A press on a scroll bar is routed as a non-client press only when no window holds the capture.
  // The following moves and the up then stay non-client for the same target.
  if (!GetCapture() && HasVScroll(w) && RectContains(ScreenBar(w), pt)) {
    g_stylusNonClient = true;
    Post(target, kNcLButtonDown, kHitVScroll, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
    return;
  }
  Post(target, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(target, x, y));
}

void StylusMove(int x, int y) {
  using namespace core;
  if (!g_stylusDown) return;
  // The capture, when set, takes moves away from the window that took the press.
  HWND target = GetCapture() ? GetCapture() : g_stylusTarget;
  if (!target || !IsWindow(target)) return;
  if (g_stylusNonClient && target == g_stylusTarget) {
    Post(target, kNcMouseMove, kHitVScroll, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
    return;
  }
  Post(target, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(target, x, y));
}

void StylusUp(int x, int y) {
  using namespace core;
  if (!g_stylusDown) return;
  g_stylusDown = false;
  HWND target = GetCapture() ? GetCapture() : g_stylusTarget;
  // The up is non-client only if the capture has not redirected it to another window.
  bool nonClient = g_stylusNonClient && target == g_stylusTarget;
  g_stylusTarget = nullptr;
  g_stylusNonClient = false;
  if (!target || !IsWindow(target)) return;
  if (nonClient) {
    Post(target, kNcLButtonUp, kHitVScroll, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
    return;
  }
  Post(target, WM_LBUTTONUP, 0, ClientPoint(target, x, y));
}

bool StylusIsDown() { return core::g_stylusDown; }

void KeyDown(UINT vk, bool ctrl, bool shift) {
  HWND target = core::KeyTarget();
  // A key press counts as a user action even when no window takes it. KeyUp is never counted.
  core::CountUserAction(target);
  if (target) core::Post(target, WM_KEYDOWN, vk, core::KeyFlags(ctrl, shift));
}

void KeyUp(UINT vk) {
  HWND target = core::KeyTarget();
  if (target) core::Post(target, WM_KEYUP, vk, core::KeyFlags(false, false));
}

void CharTyped(wchar_t ch) {
  HWND target = core::KeyTarget();
  core::CountUserAction(target);
  if (target) core::Post(target, WM_CHAR, static_cast<WPARAM>(ch), core::KeyFlags(false, false));
}

}  // namespace qx
