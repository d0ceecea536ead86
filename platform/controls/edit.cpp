// The "EDIT" control: a single-line box with a caret and the editing keys, or a multi-line text
// (usually read-only) that wraps at word boundaries and scrolls by lines. Both select with the
// stylus or Shift with the arrows and copy the selection into the clipboard (Ctrl+C).
//
// Without ES_AUTOHSCROLL a single-line box refuses a change that makes its text wider than its
// client area. EN_CHANGE goes to the parent after every change of the text, by the user or by
// WM_SETTEXT; EN_SETFOCUS and EN_KILLFOCUS when the focus comes and goes.
#include <algorithm>
#include <climits>

#include "platform/controls/control_util.h"

namespace qx {
namespace {

constexpr int kMargin = 2;                  // text inset from the left and right client edges
constexpr size_t kDefaultLimit = 0x7FFFFFFE;

using Line = TextLine;  // without the line break

struct EditData : ControlData {
  std::wstring text;
  size_t caret = 0;
  size_t anchor = 0;  // the other end of the selection
  size_t limit = kDefaultLimit;
  HFONT font = nullptr;
  int firstLine = 0;  // multi-line: first visible line
  int scrollX = 0;    // single-line with ES_AUTOHSCROLL: pixels scrolled to the left
  int goalX = -1;     // x kept while moving up and down through lines
  bool tracking = false;

  // Line layout, rebuilt when the text, the width, the height (with a vertical bar) or the font
  // change.
  std::vector<Line> lines;
  unsigned version = 1;
  unsigned layoutVersion = 0;
  int layoutWidth = -1;
  int layoutHeight = -1;
  HFONT layoutFont = nullptr;
  int lineHeight = 13;

  size_t SelStart() const { return std::min(caret, anchor); }
  size_t SelEnd() const { return std::max(caret, anchor); }
  void DumpFields(Json& json) const override { json.Int("firstVisibleLine", firstLine); }
};

EditData* Data(HWND hwnd) { return ctl::State<EditData>(hwnd); }
DWORD Style(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_STYLE); }
bool IsMultiLine(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }
int TextWidthAvailable(HWND hwnd) { return std::max(0, ctl::ClientWidth(hwnd) - 2 * kMargin); }

// ---- Layout ----

// The text width of a window with a vertical bar when the bar is hidden: the client area is the
// window less its border (the bar, when shown, takes kScrollBarWidth of it).
int TextWidthWithoutBar(HWND hwnd) {
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  int border = (Style(hwnd) & WS_BORDER) ? 1 : 0;
  return std::max(0, rc.right - rc.left - 2 * border - 2 * kMargin);
}

void EnsureLayout(HWND hwnd, EditData* d) {
  bool multi = IsMultiLine(hwnd);
  bool bar = multi && (Style(hwnd) & WS_VSCROLL);
  // A text with a vertical bar is laid out for its window, whether the bar is shown or not: the
  // bar shows when the lines are more than the page holds, and takes its width from the text.
  int width = !multi ? -2 : bar ? TextWidthWithoutBar(hwnd) : TextWidthAvailable(hwnd);
  int height = bar ? ctl::ClientHeight(hwnd) : -1;
  if (d->layoutVersion == d->version && d->layoutWidth == width && d->layoutHeight == height &&
      d->layoutFont == d->font)
    return;
  d->lineHeight = std::max(1, ctl::TextMeter(d->font).LineHeight());
  d->lines.clear();
  if (!multi) {
    d->lines.push_back({0, d->text.size()});
  } else if (!bar) {
    d->lines = WrapText(ctl::EffectiveFont(d->font), d->text, width);
  } else {
    // Whether the text needs the bar is found by wrapping it at the full width only until it
    // passes the page (a short text is then wrapped whole); a longer one is wrapped once, beside
    // the bar. Wrapping it whole at the full width first and again once the bar appeared took
    // twice as long for a long text. (Narrower lines are never fewer, so a text that passes the
    // page at the full width passes it beside the bar too.)
    size_t page = size_t(std::max(1, height / d->lineHeight));  // VisibleLines
    d->lines = WrapText(ctl::EffectiveFont(d->font), d->text, width, page);
    if (d->lines.size() > page)
      d->lines = WrapText(ctl::EffectiveFont(d->font), d->text, std::max(0, width - kScrollBarWidth));
  }
  d->layoutVersion = d->version;
  d->layoutWidth = width;
  d->layoutHeight = height;
  d->layoutFont = d->font;
}

int LineOf(const EditData* d, size_t index) {
  auto it = std::upper_bound(d->lines.begin(), d->lines.end(), index,
                             [](size_t i, const Line& line) { return i < line.start; });
  return it == d->lines.begin() ? 0 : (int)(it - d->lines.begin()) - 1;
}

int VisibleLines(HWND hwnd, const EditData* d) {
  return std::max(1, ctl::ClientHeight(hwnd) / std::max(1, d->lineHeight));
}

int MaxFirstLine(HWND hwnd, const EditData* d) {
  return std::max(0, (int)d->lines.size() - VisibleLines(hwnd, d));
}

int SingleLineTop(HWND hwnd, const EditData* d) {
  return std::max(0, (ctl::ClientHeight(hwnd) - d->lineHeight) / 2);
}

// Client x of the boundary before text[index] on its line.
int XOf(HWND hwnd, EditData* d, size_t index) {
  const Line& line = d->lines[LineOf(d, index)];
  size_t count = std::min(index, line.start + line.length) - line.start;
  ctl::TextMeter meter(d->font);
  int x = kMargin + meter.Width(d->text.data() + line.start, count);
  return IsMultiLine(hwnd) ? x : x - d->scrollX;
}

// The character boundary of a line nearest to client x.
size_t IndexAtX(HWND hwnd, EditData* d, int lineNo, int x) {
  const Line& line = d->lines[std::clamp(lineNo, 0, (int)d->lines.size() - 1)];
  int target = x - kMargin + (IsMultiLine(hwnd) ? 0 : d->scrollX);
  ctl::TextMeter meter(d->font);
  size_t best = line.start;
  int bestDistance = INT_MAX;
  for (size_t n = 0; n <= line.length; ++n) {
    int distance = std::abs(meter.Width(d->text.data() + line.start, n) - target);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = line.start + n;
    }
    if (distance > bestDistance) break;  // widths only grow from here
  }
  return best;
}

size_t IndexAtPoint(HWND hwnd, EditData* d, POINT pt) {
  EnsureLayout(hwnd, d);
  if (!IsMultiLine(hwnd)) return IndexAtX(hwnd, d, 0, pt.x);
  int lineNo = d->firstLine + (pt.y < 0 ? -1 : pt.y / d->lineHeight);
  return IndexAtX(hwnd, d, lineNo, pt.x);
}

// ---- Scrolling ----

void UpdateScrollBar(HWND hwnd, EditData* d) {
  if (!IsMultiLine(hwnd) || !(Style(hwnd) & WS_VSCROLL)) return;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, (int)d->lines.size() - 1),
                (UINT)VisibleLines(hwnd, d), d->firstLine, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Scrolls a multi-line control so that `line` is the first visible line (as far as the text
// allows); returns the number of lines moved.
int ScrollToLine(HWND hwnd, EditData* d, int line) {
  EnsureLayout(hwnd, d);
  int target = std::clamp(line, 0, MaxFirstLine(hwnd, d));
  int moved = target - d->firstLine;
  if (moved != 0) {
    d->firstLine = target;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  UpdateScrollBar(hwnd, d);
  return moved;
}

void ScrollCaretIntoView(HWND hwnd, EditData* d) {
  EnsureLayout(hwnd, d);
  if (IsMultiLine(hwnd)) {
    int line = LineOf(d, d->caret);
    int visible = VisibleLines(hwnd, d);
    if (line < d->firstLine) ScrollToLine(hwnd, d, line);
    else if (line >= d->firstLine + visible) ScrollToLine(hwnd, d, line - visible + 1);
    return;
  }
  if (!(Style(hwnd) & ES_AUTOHSCROLL)) {
    d->scrollX = 0;
    return;
  }
  ctl::TextMeter meter(d->font);
  int caretX = meter.Width(d->text.data(), d->caret);
  int avail = TextWidthAvailable(hwnd);
  int old = d->scrollX;
  if (caretX - d->scrollX > avail) d->scrollX = caretX - avail;
  if (caretX < d->scrollX) d->scrollX = caretX;
  d->scrollX = std::clamp(d->scrollX, 0, std::max(0, meter.Width(d->text) - avail));
  if (d->scrollX != old) InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- Changing the text ----

void TextChanged(HWND hwnd, EditData* d) {
  ++d->version;
  DefWindowProcW(hwnd, WM_SETTEXT, 0, (LPARAM)d->text.c_str());  // keep the window text in step
  EnsureLayout(hwnd, d);
  d->firstLine = std::min(d->firstLine, MaxFirstLine(hwnd, d));
  UpdateScrollBar(hwnd, d);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Replaces the selection with `insert` as the user's edit; false when refused.
bool ReplaceSelection(HWND hwnd, EditData* d, const std::wstring& insert) {
  size_t start = d->SelStart(), end = d->SelEnd();
  if (insert.empty() && start == end) return false;
  if (d->text.size() - (end - start) + insert.size() > d->limit) return false;
  std::wstring changed = d->text.substr(0, start) + insert + d->text.substr(end);
  if (!IsMultiLine(hwnd) && !(Style(hwnd) & ES_AUTOHSCROLL)) {
    ctl::TextMeter meter(d->font);
    if (!insert.empty() && meter.Width(changed) > TextWidthAvailable(hwnd)) return false;
  }
  d->text.swap(changed);
  d->caret = d->anchor = start + insert.size();
  d->goalX = -1;
  TextChanged(hwnd, d);
  ScrollCaretIntoView(hwnd, d);
  ctl::NotifyParent(hwnd, EN_CHANGE);
  return true;
}

size_t NextIndex(const std::wstring& text, size_t i) {
  if (i >= text.size()) return text.size();
  if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') return i + 2;
  return i + 1;
}

size_t PrevIndex(const std::wstring& text, size_t i) {
  if (i == 0) return 0;
  if (i >= 2 && text[i - 1] == L'\n' && text[i - 2] == L'\r') return i - 2;
  return i - 1;
}

void Copy(EditData* d) {
  if (d->SelStart() == d->SelEnd()) return;
  std::wstring selected = d->text.substr(d->SelStart(), d->SelEnd() - d->SelStart());
  SetClipboardTextW(selected.c_str());
}

void Cut(HWND hwnd, EditData* d) {
  if (IsReadOnly(hwnd) || d->SelStart() == d->SelEnd()) return;
  Copy(d);
  ReplaceSelection(hwnd, d, std::wstring());
}

void Paste(HWND hwnd, EditData* d) {
  if (IsReadOnly(hwnd)) return;
  std::wstring clip = ClipboardText();
  if (!IsMultiLine(hwnd)) clip = clip.substr(0, clip.find_first_of(L"\r\n"));
  if (!clip.empty()) ReplaceSelection(hwnd, d, clip);
}

void SetText(HWND hwnd, EditData* d, const wchar_t* text) {
  d->text = text ? text : L"";
  d->caret = d->anchor = 0;
  d->firstLine = 0;
  d->scrollX = 0;
  d->goalX = -1;
  TextChanged(hwnd, d);
}

// ---- Keys ----

void MoveCaret(HWND hwnd, EditData* d, size_t to, bool extend) {
  d->caret = std::min(to, d->text.size());
  if (!extend) d->anchor = d->caret;
  InvalidateRect(hwnd, nullptr, TRUE);
  ScrollCaretIntoView(hwnd, d);
}

void SelectAll(HWND hwnd, EditData* d) {
  d->anchor = 0;
  MoveCaret(hwnd, d, d->text.size(), true);
}

void MoveLines(HWND hwnd, EditData* d, int delta, bool extend) {
  int line = LineOf(d, d->caret);
  int target = std::clamp(line + delta, 0, (int)d->lines.size() - 1);
  if (d->goalX < 0) d->goalX = XOf(hwnd, d, d->caret);
  int goal = d->goalX;
  MoveCaret(hwnd, d, IndexAtX(hwnd, d, target, goal), extend);
  d->goalX = goal;
}

void OnKeyDown(HWND hwnd, UINT vk, LPARAM flags) {
  EditData* d = Data(hwnd);
  if (!d) return;
  EnsureLayout(hwnd, d);
  bool shift = (flags & kKeyFlagShift) != 0;
  bool multi = IsMultiLine(hwnd);
  if (flags & kKeyFlagCtrl) {
    if (vk == 'C') Copy(d);
    else if (vk == 'X') Cut(hwnd, d);
    else if (vk == 'V') Paste(hwnd, d);
    else if (vk == 'A') SelectAll(hwnd, d);
    return;
  }
  Line line = d->lines[LineOf(d, d->caret)];
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT) d->goalX = -1;
  switch (vk) {
    case VK_LEFT:
      if (!shift && d->SelStart() != d->SelEnd()) MoveCaret(hwnd, d, d->SelStart(), false);
      else MoveCaret(hwnd, d, PrevIndex(d->text, d->caret), shift);
      break;
    case VK_RIGHT:
      if (!shift && d->SelStart() != d->SelEnd()) MoveCaret(hwnd, d, d->SelEnd(), false);
      else MoveCaret(hwnd, d, NextIndex(d->text, d->caret), shift);
      break;
    case VK_HOME:
      MoveCaret(hwnd, d, line.start, shift);
      break;
    case VK_END:
      MoveCaret(hwnd, d, line.start + line.length, shift);
      break;
    case VK_UP:
    case VK_DOWN:
      if (multi) MoveLines(hwnd, d, vk == VK_UP ? -1 : 1, shift);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (multi) {
        int page = VisibleLines(hwnd, d);
        ScrollToLine(hwnd, d, d->firstLine + (vk == VK_PRIOR ? -page : page));
        MoveLines(hwnd, d, vk == VK_PRIOR ? -page : page, shift);
      }
      break;
    case VK_DELETE:
      if (IsReadOnly(hwnd)) break;
      if (d->SelStart() == d->SelEnd()) d->anchor = NextIndex(d->text, d->caret);
      ReplaceSelection(hwnd, d, std::wstring());
      break;
  }
}

void OnChar(HWND hwnd, wchar_t ch) {
  EditData* d = Data(hwnd);
  if (!d) return;
  switch (ch) {
    case 0x01:  // Ctrl+A
      SelectAll(hwnd, d);
      return;
    case 0x03:  // Ctrl+C
      Copy(d);
      return;
    case 0x16:  // Ctrl+V
      Paste(hwnd, d);
      return;
    case 0x18:  // Ctrl+X
      Cut(hwnd, d);
      return;
  }
  if (IsReadOnly(hwnd)) return;
  if (ch == VK_BACK) {
    if (d->SelStart() == d->SelEnd()) d->anchor = PrevIndex(d->text, d->caret);
    ReplaceSelection(hwnd, d, std::wstring());
  } else if (ch == L'\r') {
    if (IsMultiLine(hwnd)) ReplaceSelection(hwnd, d, L"\r\n");
  } else if (ch >= 0x20 && ch != 0x7F) {
    ReplaceSelection(hwnd, d, std::wstring(1, ch));
  }
}

// ---- Stylus ----

void OnStylusDown(HWND hwnd, POINT pt) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  EditData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;  // EN_SETFOCUS may have closed it
  if (!d) return;
  d->goalX = -1;
  d->tracking = true;
  MoveCaret(hwnd, d, IndexAtPoint(hwnd, d, pt), false);
}

void OnStylusMove(HWND hwnd, POINT pt) {
  EditData* d = Data(hwnd);
  if (d && d->tracking) MoveCaret(hwnd, d, IndexAtPoint(hwnd, d, pt), true);
}

// ---- Messages ----

LRESULT OnScroll(HWND hwnd, int code, int pos) {
  EditData* d = Data(hwnd);
  if (!d || !IsMultiLine(hwnd)) return 0;
  EnsureLayout(hwnd, d);
  int page = VisibleLines(hwnd, d);
  switch (code) {
    case SB_LINEUP: return ScrollToLine(hwnd, d, d->firstLine - 1);
    case SB_LINEDOWN: return ScrollToLine(hwnd, d, d->firstLine + 1);
    case SB_PAGEUP: return ScrollToLine(hwnd, d, d->firstLine - page);
    case SB_PAGEDOWN: return ScrollToLine(hwnd, d, d->firstLine + page);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return ScrollToLine(hwnd, d, pos);
    case SB_TOP: return ScrollToLine(hwnd, d, 0);
    case SB_BOTTOM: return ScrollToLine(hwnd, d, INT_MAX);
  }
  return 0;
}

LRESULT OnGetSel(EditData* d, DWORD* start, DWORD* end) {
  if (start) *start = (DWORD)d->SelStart();
  if (end) *end = (DWORD)d->SelEnd();
  return MAKELONG(std::min<size_t>(d->SelStart(), 0xFFFF), std::min<size_t>(d->SelEnd(), 0xFFFF));
}

void OnSetSel(HWND hwnd, EditData* d, long start, long end) {
  size_t size = d->text.size();
  if (start == -1) {
    d->anchor = d->caret;  // removes the selection, the caret stays
  } else {
    d->anchor = std::min<size_t>(start < 0 ? size : (size_t)start, size);
    d->caret = std::min<size_t>(end < 0 ? size : (size_t)end, size);
  }
  d->goalX = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnGetText(EditData* d, size_t max, wchar_t* buf) {
  if (!buf || max == 0) return 0;
  size_t count = std::min(max - 1, d->text.size());
  std::copy(d->text.begin(), d->text.begin() + count, buf);
  buf[count] = L'\0';
  return (LRESULT)count;
}

void PaintLine(HWND hwnd, HDC dc, EditData* d, const ctl::TextMeter& meter, const Line& line, int x0, int y,
               bool showSelection) {
  const wchar_t* base = d->text.data();
  size_t selStart = std::clamp(d->SelStart(), line.start, line.start + line.length);
  size_t selEnd = std::clamp(d->SelEnd(), line.start, line.start + line.length);
  if (!showSelection) selStart = selEnd = line.start;
  int right = ctl::ClientWidth(hwnd);
  auto draw = [&](size_t from, size_t to, int x) {
    RECT box{x, y, right, y + d->lineHeight};
    if (to > from) DrawTextW(dc, base + from, (int)(to - from), &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  };
  if (selEnd == selStart) {
    draw(line.start, line.start + line.length, x0);  // one piece, as it was measured
    return;
  }
  int xs = x0 + meter.Width(base + line.start, selStart - line.start);
  int xe = x0 + meter.Width(base + line.start, selEnd - line.start);
  draw(line.start, selStart, x0);
  RECT band{xs, y, xe, y + d->lineHeight};
  FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
  COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  draw(selStart, selEnd, xs);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  draw(selEnd, line.start + line.length, xe);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  bool quiet = IsReadOnly(hwnd) || !IsWindowEnabled(hwnd);
  COLORREF back = GetSysColor(quiet ? COLOR_STATIC : COLOR_WINDOW);
  HBRUSH brush = ctl::AskParentColors(hwnd, dc, quiet ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, GetSysColor(COLOR_WINDOWTEXT),
                                      back, GetSysColorBrush(quiet ? COLOR_STATIC : COLOR_WINDOW));
  EditData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;
  if (d) {
    FillRect(dc, &rc, brush);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, ctl::EffectiveFont(d->font));
    EnsureLayout(hwnd, d);
    ctl::TextMeter meter(d->font);
    bool focused = GetFocus() == hwnd;
    bool showSelection = focused || (GetWindowLongW(hwnd, GWL_STYLE) & ES_NOHIDESEL);
    bool multi = IsMultiLine(hwnd);
    int first = multi ? d->firstLine : 0;
    int top = multi ? 0 : SingleLineTop(hwnd, d);
    int x0 = multi ? kMargin : kMargin - d->scrollX;
    int count = multi ? VisibleLines(hwnd, d) + 1 : 1;
    for (int i = first; i < (int)d->lines.size() && i < first + count; ++i) {
      PaintLine(hwnd, dc, d, meter, d->lines[i], x0, top + (i - first) * d->lineHeight, showSelection);
    }
    int caretLine = LineOf(d, d->caret);
    if (focused && caretLine >= first && caretLine < first + count) {
      int x = XOf(hwnd, d, d->caret);
      int y = top + (caretLine - first) * d->lineHeight;
      RECT caret{x, y, x + 1, y + d->lineHeight};
      FillRect(dc, &caret, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

void OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
  EditData* d = Data(hwnd);
  if (!d) return;
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) d->text = cs->lpszName;
  ++d->version;
  EnsureLayout(hwnd, d);
  UpdateScrollBar(hwnd, d);
}

void OnFocus(HWND hwnd, WORD code) {
  if (EditData* d = Data(hwnd)) d->tracking = false;
  InvalidateRect(hwnd, nullptr, TRUE);
  ctl::NotifyParent(hwnd, code);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  EditData* d = Data(hwnd);
  if (!d) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd, (const CREATESTRUCTW*)lp); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      EnsureLayout(hwnd, d);
      d->firstLine = std::min(d->firstLine, MaxFirstLine(hwnd, d));
      UpdateScrollBar(hwnd, d);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFONT:
      d->font = (HFONT)wp;
      EnsureLayout(hwnd, d);
      UpdateScrollBar(hwnd, d);
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)d->font;
    case WM_SETTEXT:
      SetText(hwnd, d, (const wchar_t*)lp);
      ctl::NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    case WM_GETTEXT: return OnGetText(d, wp, (wchar_t*)lp);
    case WM_GETTEXTLENGTH: return (LRESULT)d->text.size();
    case WM_SETFOCUS: OnFocus(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: OnFocus(hwnd, EN_KILLFOCUS); return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, (UINT)wp, lp); return 0;
    case WM_CHAR: OnChar(hwnd, (wchar_t)wp); return 0;
    case WM_LBUTTONDOWN: OnStylusDown(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_MOUSEMOVE: OnStylusMove(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_LBUTTONUP: d->tracking = false; return 0;
    case WM_VSCROLL: OnScroll(hwnd, LOWORD(wp), HIWORD(wp)); return 0;
    case WM_COPY: Copy(d); return 0;
    case WM_CUT: Cut(hwnd, d); return 0;
    case WM_PASTE: Paste(hwnd, d); return 0;
    case WM_CLEAR:
      if (!IsReadOnly(hwnd)) ReplaceSelection(hwnd, d, std::wstring());
      return 0;
    case EM_GETSEL: return OnGetSel(d, (DWORD*)wp, (DWORD*)lp);
    case EM_SETSEL: OnSetSel(hwnd, d, (long)(int)wp, (long)(int)lp); return 0;
    case EM_SCROLLCARET: ScrollCaretIntoView(hwnd, d); return TRUE;
    case EM_LINESCROLL:
      if (!IsMultiLine(hwnd)) return FALSE;
      ScrollToLine(hwnd, d, d->firstLine + (int)lp);
      return TRUE;
    case EM_SCROLL: {
      if (!IsMultiLine(hwnd) || wp > SB_PAGEDOWN) return FALSE;
      int moved = (int)OnScroll(hwnd, (int)wp, 0);
      return MAKELONG((WORD)(short)moved, TRUE);
    }
    case EM_GETFIRSTVISIBLELINE: return IsMultiLine(hwnd) ? d->firstLine : 0;
    case EM_GETLINECOUNT:
      EnsureLayout(hwnd, d);
      return (LRESULT)d->lines.size();
    case EM_LIMITTEXT: d->limit = wp ? (size_t)wp : kDefaultLimit; return 0;
    case EM_SETREADONLY:
      SetWindowLongW(hwnd, GWL_STYLE, wp ? (LONG)(Style(hwnd) | ES_READONLY) : (LONG)(Style(hwnd) & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterEditClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = EditProc;
  wc.lpszClassName = L"EDIT";
  RegisterClassW(&wc);
}

}  // namespace qx
