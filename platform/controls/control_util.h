// Helpers shared by the basic controls (static, button, edit, list box, scroll bar): per-window
// state, parent notifications, colour requests, fonts and text measurement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/win.h"

namespace qx::ctl {

// The control state of type T of a window, created on first use (a message may come before
// WM_CREATE). Null for a dead window.
template <class T>
T* State(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  if (T* existing = GetControl<T>(hwnd)) return existing;
  if (GetControlData(hwnd)) return nullptr;  // another kind of state: not ours
  auto fresh = std::make_unique<T>();
  T* raw = fresh.get();
  SetControlData(hwnd, std::move(fresh));
  return raw;
}

// Sends WM_COMMAND (MAKEWPARAM(id, code), hwnd) to the control's parent. The parent may destroy
// the control while handling it: callers check IsWindow before touching it again.
void NotifyParent(HWND hwnd, WORD code);

// Asks the parent for the colours of a paint (WM_CTLCOLOR*). The DC starts with the given text
// and background colours and opaque mode; the parent may change them on the DC. Returns the
// parent's brush, or fallback when it gives none.
HBRUSH AskParentColors(HWND hwnd, HDC dc, UINT msg, COLORREF text, COLORREF back, HBRUSH fallback);

// The font a control draws with: the one WM_SETFONT gave, else the default UI font.
HFONT EffectiveFont(HFONT font);

// Measures text with a font, through the one memory DC every meter shares.
class TextMeter {
 public:
  explicit TextMeter(HFONT font);
  TextMeter(const TextMeter&) = delete;
  TextMeter& operator=(const TextMeter&) = delete;
  int Width(const wchar_t* text, size_t count) const;
  int Width(const std::wstring& text) const { return Width(text.data(), text.size()); }
  // Worked out on first use: a meter that only measures widths does not ask for the metrics.
  int LineHeight() const;

 private:
  HFONT font_;
  mutable int lineHeight_ = 0;
};

// Control text as shown: "&&" becomes "&", a single "&" (the mnemonic mark) is dropped.
std::wstring WithoutPrefixes(const std::wstring& text);

// The window text as stored by the default window procedure.
std::wstring WindowText(HWND hwnd);

// Client rectangle size.
int ClientWidth(HWND hwnd);
int ClientHeight(HWND hwnd);

}  // namespace qx::ctl
