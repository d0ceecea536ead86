// Keyboard focus, the active (foreground) top-level window and the stylus capture.
#include "platform/core/core.h"

namespace qx::core {
namespace {

HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
ForeignForegroundHook g_foreignForeground = nullptr;
bool g_activationSetsFocus = true;

// The top-level window that should become active when `leaving` goes: its owner when that can
// take it, otherwise the highest shown, enabled top-level window.
HWND SuccessorOf(HWND leaving) {
  Window* w = Find(leaving);
  if (w && w->owner) {
    Window* o = Find(w->owner);
    if (o && !o->destroying && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return o->handle;
  }
  auto& z = TopLevelZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    if (*it == leaving) continue;
    Window* o = Find(*it);
    if (!o || o->destroying || !(o->style & WS_VISIBLE) || (o->style & WS_DISABLED)) continue;
    if (IsAncestorOrSelf(leaving, o->owner)) continue;  // owned by the leaving window: goes too
    return o->handle;
  }
  return nullptr;
}

}  // namespace

HWND CurrentCapture() { return g_capture; }

void ActivateTopLevel(HWND top, bool setFocus) {
  Window* w = Find(top);
  // A disabled window (the owner of a running modal dialog) is never activated.
  if (!w || w->parent || (w->exStyle & WS_EX_NOACTIVATE) || (w->style & WS_DISABLED)) return;
  if (g_active == top) {
    if (setFocus && !(g_focus && IsAncestorOrSelf(top, g_focus))) SetFocus(top);
    return;
  }
  HWND old = g_active;
  g_active = top;
  BumpScreenSerial();
  if (old && IsWindow(old)) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  if (g_active != top || !IsWindow(top)) return;
  // Activation on the way to giving a child the focus: the default handling must not move the
  // focus to the top-level window first.
  bool saved = g_activationSetsFocus;
  g_activationSetsFocus = setFocus;
  SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  g_activationSetsFocus = saved;
}

bool ActivationSetsFocus() { return g_activationSetsFocus; }

void FocusLeavesSubtree(HWND root) {
  if (g_focus && IsAncestorOrSelf(root, g_focus)) {
    Window* w = Find(root);
    HWND parent = w ? w->parent : nullptr;
    // The focus moves up to the parent of a child that leaves; a top-level window's focus goes
    // with its activation.
    HWND to = nullptr;
    if (parent) {
      Window* p = Find(parent);
      if (p && !p->destroying) to = parent;
    }
    SetFocus(to);
  }
  if (g_capture && IsAncestorOrSelf(root, g_capture)) g_capture = nullptr;
}

void ActivationLeaves(HWND top) {
  if (g_active != top) return;
  HWND next = SuccessorOf(top);
  if (next) {
    ActivateTopLevel(next, true);
  } else {
    g_active = nullptr;
    BumpScreenSerial();
    if (IsWindow(top)) SendMessageW(top, WM_ACTIVATE, WA_INACTIVE, 0);
    if (g_focus && IsAncestorOrSelf(top, g_focus)) SetFocus(nullptr);
  }
}

void RecoverActivation() {
  if (Find(g_active)) return;
  g_active = nullptr;
  auto& z = TopLevelZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    Window* o = Find(*it);
    if (!o || o->destroying || !(o->style & WS_VISIBLE) || (o->style & (WS_DISABLED)) ||
        (o->exStyle & WS_EX_NOACTIVATE)) {
      continue;
    }
    ActivateTopLevel(o->handle, true);
    return;
  }
}

void ResetFocusState() {
  g_focus = nullptr;
  g_active = nullptr;
  g_capture = nullptr;
  g_foreignForeground = nullptr;
}

}  // namespace qx::core

namespace qx {
void SetForeignForegroundHook(ForeignForegroundHook hook) { core::g_foreignForeground = hook; }
}  // namespace qx

using namespace qx::core;

HWND SetFocus(HWND hwnd) {
  HWND old = g_focus;
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying) return nullptr;
    if (hwnd == old) return old;
    // A window that takes no input (disabled, or inside a disabled window such as the owner of a
    // running message box) cannot take the keyboard either: the keys stay with the modal window.
    if (!ReallyEnabled(w)) return nullptr;
    HWND top = TopLevelOf(hwnd);
    if (top != g_active) ActivateTopLevel(top, false);
    if (!IsWindow(hwnd)) return nullptr;
    old = g_focus;
    if (hwnd == old) return old;
  } else if (!old) {
    return nullptr;
  }
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The old window may have moved the focus itself, or destroyed the new one.
    if (g_focus != old) return old;
    if (hwnd && !IsWindow(hwnd)) return old;
  }
  g_focus = hwnd;
  BumpScreenSerial();
  if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  if (g_focus && !IsWindow(g_focus)) g_focus = nullptr;
  return g_focus;
}

HWND GetActiveWindow() {
  if (g_active && !IsWindow(g_active)) g_active = nullptr;
  return g_active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  HWND top = TopLevelOf(hwnd);
  if (top) ActivateTopLevel(top, true);
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  // The lowest bit asks for the owned windows too; they always float over their owner here.
  HWND plain = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) & ~uintptr_t(1));
  Window* w = Find(plain);
  if (!w) return g_foreignForeground ? g_foreignForeground(hwnd) : FALSE;
  HWND top = TopLevelOf(plain);
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ActivateTopLevel(top, true);
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  HWND old = g_capture;
  if (Find(hwnd)) g_capture = hwnd;
  return old;
}

BOOL ReleaseCapture() {
  g_capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  if (g_capture && !IsWindow(g_capture)) g_capture = nullptr;
  return g_capture;
}
