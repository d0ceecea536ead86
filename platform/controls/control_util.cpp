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

TextMeter::TextMeter(HFONT font) {
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return;
  oldFont_ = SelectObject(dc_, EffectiveFont(font));
}

int TextMeter::LineHeight() const {
  if (lineHeight_ > 0) return lineHeight_;
  TEXTMETRICW tm{};
  if (dc_ && GetTextMetricsW(dc_, &tm)) lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
  if (lineHeight_ <= 0 && dc_) {
    SIZE size{};
    GetTextExtentPoint32W(dc_, L"Ag", 2, &size);
    lineHeight_ = size.cy;
  }
  if (lineHeight_ <= 0) lineHeight_ = 13;
  return lineHeight_;
}

TextMeter::~TextMeter() {
  if (!dc_) return;
  if (oldFont_) SelectObject(dc_, oldFont_);
  DeleteDC(dc_);
}

int TextMeter::Width(const wchar_t* text, size_t count) const {
  if (!dc_ || count == 0) return 0;
  SIZE size{};
  if (!GetTextExtentPoint32W(dc_, text, (int)count, &size)) return 0;
  return size.cx;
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
