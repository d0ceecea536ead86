// Helpers shared by the basic controls: notifications, colour requests, fonts, measuring text.
#include "platform/controls/control_util.h"

namespace qx::ctl {

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

HBRUSH AskParentColors(HWND hwnd, HDC dc, UINT msg, COLORREF text, COLORREF back, HBRUSH fallback) {
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SetBkMode(dc, OPAQUE);
  HWND parent = GetParent(hwnd);
  HBRUSH brush = parent ? (HBRUSH)SendMessageW(parent, msg, (WPARAM)dc, (LPARAM)hwnd) : nullptr;
  return brush ? brush : fallback;
}

HFONT EffectiveFont(HFONT font) {
  return font ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

namespace {

// One memory DC measures for every meter: making a DC for each meter cost more than the
// measuring (the list view measures every row it adds). Each measurement selects its meter's
// font and then the DC's own again, so the DC is as new for the next one.
HDC MeasuringDc() {
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace

TextMeter::TextMeter(HFONT font) : font_(EffectiveFont(font)) {}

int TextMeter::LineHeight() const {
  if (lineHeight_ > 0) return lineHeight_;
  HDC dc = MeasuringDc();
  if (dc) {
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
    if (lineHeight_ <= 0) {
      SIZE size{};
      GetTextExtentPoint32W(dc, L"Ag", 2, &size);
      lineHeight_ = size.cy;
    }
    if (old) SelectObject(dc, old);
  }
  if (lineHeight_ <= 0) lineHeight_ = 13;
  return lineHeight_;
}

int TextMeter::Width(const wchar_t* text, size_t count) const {
  HDC dc = MeasuringDc();
  if (!dc || count == 0) return 0;
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  BOOL ok = GetTextExtentPoint32W(dc, text, (int)count, &size);
  if (old) SelectObject(dc, old);
  return ok ? size.cx : 0;
}

std::wstring WithoutPrefixes(const std::wstring& text) {
  std::wstring shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "&x" shows x (the mnemonic is not underlined on this device); "&&" shows one "&".
    if (text[i] == L'&' && ++i >= text.size()) break;
    shown += text[i];
  }
  return shown;
}

std::wstring WindowText(HWND hwnd) {
  int len = GetWindowTextLengthW(hwnd);
  if (len <= 0) return std::wstring();
  std::wstring text(len + 1, L'\0');
  int got = GetWindowTextW(hwnd, text.data(), len + 1);
  text.resize(got > 0 ? got : 0);
  return text;
}

int ClientWidth(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc.right - rc.left;
}

int ClientHeight(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc.bottom - rc.top;
}

}  // namespace qx::ctl
