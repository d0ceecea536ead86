// The "LISTBOX" control: a single-selection list of text rows with item data, the selected row
// highlighted, scrolled by its WS_VSCROLL bar or the keys. With LBS_NOTIFY it tells the parent
// LBN_SELCHANGE when the user picks a row (a tap, or an arrow, Home, End or page key); rows
// selected by code (LB_SETCURSEL, LB_SELECTSTRING) are not reported. LBN_SETFOCUS and
// LBN_KILLFOCUS are always sent.
#include <algorithm>

#include "platform/controls/control_util.h"

namespace qx {
namespace {

constexpr int kTextInset = 2;  // text starts this far right of the row's left edge

// One row: the text it shows and the LPARAM a caller stores with LB_SETITEMDATA and reads with
// LB_GETITEMDATA; a newly inserted row starts with data 0.
struct Item {
  std::wstring text;
  LPARAM data = 0;
};

struct ListBoxData : ControlData {
  std::vector<Item> items;
  // Row index with the highlight, or -1 for none; Insert and DeleteString shift it so that it
  // keeps pointing at the same item.
  int selected = -1;
  // Index of the row drawn at client y 0; Refresh and RefreshSelection clamp it to 0..MaxTop.
  int top = 0;
  // Pixels per row; 0 until ListBoxProc measures the font on the next message, then set by
  // WM_SETFONT or by LB_SETITEMHEIGHT (1..255).
  int itemHeight = 0;
  HFONT font = nullptr;
  bool tracking = false;  // a tap on a row is held down

  // Writes the row texts, the selection, the top and the row height; item data is left out.
  void DumpFields(Json& json) const override {
    json.BeginArray("items");
    for (const Item& item : items) json.String(nullptr, item.text);
    json.EndArray();
    json.Int("selected", selected);
    json.Int("top", top);
    json.Int("itemHeight", itemHeight);
  }
  int Count() const { return (int)items.size(); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
};

ListBoxData* Data(HWND hwnd) { return ctl::State<ListBoxData>(hwnd); }
DWORD Style(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_STYLE); }

int HeightForFont(HFONT font) { return ctl::TextMeter(font).LineHeight(); }

// Rows that fit completely (at least one).
int FullRows(HWND hwnd, const ListBoxData* d) {
  // Example: a client 50 pixels high with rows of 13 gives 3 full rows; a client 10 pixels high
  // still counts as 1.
  return std::max(1, ctl::ClientHeight(hwnd) / std::max(1, d->itemHeight));
}

// The highest top that still fills the page: 10 rows with 3 full rows give 7; a list shorter than
// a page gives 0.
int MaxTop(HWND hwnd, const ListBoxData* d) { return std::max(0, d->Count() - FullRows(hwnd, d)); }

void UpdateScrollBar(HWND hwnd, const ListBoxData* d) {
  if (!(Style(hwnd) & WS_VSCROLL)) return;
  // With LBS_DISABLENOSCROLL the bar is disabled rather than hidden when the rows all fit.
  UINT keep = (Style(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  // A range of 0..Count-1 with a page of FullRows lets the thumb reach exactly MaxTop: 10 rows and
  // a page of 3 give 9 - 3 + 1 = 7.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | keep, 0, std::max(0, d->Count() - 1),
                (UINT)FullRows(hwnd, d), d->top, 0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Every change of rows, selection or scrolling ends here: the top is kept in range, the bar and
// the picture follow.
void Refresh(HWND hwnd, ListBoxData* d) {
  // The top is clamped before the bar is set, so the bar never gets a position past its range
  // after rows are deleted or the window grows.
  d->top = std::clamp(d->top, 0, MaxTop(hwnd, d));
  UpdateScrollBar(hwnd, d);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void InvalidateRow(HWND hwnd, const ListBoxData* d, int index) {
  // Rows above the top are not on screen and are not invalidated.
  if (!d->Valid(index) || index < d->top) return;
  int y = (index - d->top) * d->itemHeight;
  RECT row{0, y, ctl::ClientWidth(hwnd), y + d->itemHeight};
  InvalidateRect(hwnd, &row, TRUE);
}

// A change of the selection from `oldSelected`, the rows scrolled to `oldTop` before it: when
// the rows did not move, only the rows that lost and took the highlight are painted again.
void RefreshSelection(HWND hwnd, ListBoxData* d, int oldSelected, int oldTop) {
  // Clamping first means that a scroll the range takes back counts as no scroll, and only the two
  // rows are repainted.
  d->top = std::clamp(d->top, 0, MaxTop(hwnd, d));
  if (d->top != oldTop) {
    // A moved top shifts every row, so the whole client area is repainted and the two-row path is
    // skipped.
    Refresh(hwnd, d);
    return;
  }
  if (oldSelected == d->selected) return;
  InvalidateRow(hwnd, d, oldSelected);
  InvalidateRow(hwnd, d, d->selected);
}

void ScrollIntoView(HWND hwnd, ListBoxData* d, int index) {
  if (!d->Valid(index)) return;
  int rows = FullRows(hwnd, d);
  if (index < d->top) d->top = index;
  else if (index >= d->top + rows) d->top = index - rows + 1;
}

// Case-insensitive search for a row beginning with (or, exact, equal to) text, starting after
// row `after` and wrapping round; -1 searches from the first row.
int Find(const ListBoxData* d, int after, const wchar_t* text, bool exact) {
  int count = d->Count();
  // A null text or an empty list finds nothing.
  if (!text || count == 0) return LB_ERR;
  // Any `after` outside -1..Count-1 starts the search from the first row.
  if (after < -1 || after >= count) after = -1;
  for (int step = 1; step <= count; ++step) {
    // Example: 5 rows with `after` 3 check rows 4, 0, 1, 2 and then 3, so row `after` itself is
    // tried last.
    int i = (after + step) % count;
    const std::wstring& row = d->items[i].text;
    bool match = exact ? CompareFolded(row, text) == 0 : StartsWithFolded(row, text);
    if (match) return i;
  }
  return LB_ERR;
}

LRESULT Insert(HWND hwnd, ListBoxData* d, int index, const wchar_t* text) {
  // -1 appends at the end.
  if (index == -1) index = d->Count();
  if (index < 0 || index > d->Count()) return LB_ERR;
  d->items.insert(d->items.begin() + index, Item{text ? text : L"", 0});
  // A row inserted at or above the selected one pushes the selection down with its item.
  if (d->selected >= index) ++d->selected;
  // Every row below the insertion moves, so all of them are repainted rather than one row.
  Refresh(hwnd, d);
  return index;
}

LRESULT AddString(HWND hwnd, ListBoxData* d, const wchar_t* text) {
  int index = d->Count();
  // A sorted list inserts after every row that compares equal or less, ignoring case: rows "a",
  // "b", "b", "c" take an added "B" at index 3, so equal strings keep the order they were added
  // in.
  if (Style(hwnd) & LBS_SORT) {
    std::wstring key = text ? text : L"";
    index = 0;
    while (index < d->Count() && CompareFolded(d->items[index].text, key) <= 0) ++index;
  }
  return Insert(hwnd, d, index, text);
}

LRESULT DeleteString(HWND hwnd, ListBoxData* d, int index) {
  if (!d->Valid(index)) return LB_ERR;
  d->items.erase(d->items.begin() + index);
  // Deleting the selected row leaves nothing selected; deleting a row above it moves the selection
  // up one.
  if (d->selected == index) d->selected = -1;
  else if (d->selected > index) --d->selected;
  Refresh(hwnd, d);
  // Answers the number of rows left.
  return d->Count();
}

LRESULT SetCurSel(HWND hwnd, ListBoxData* d, int index) {
  int oldSelected = d->selected, oldTop = d->top;
  if (index == -1) {
    d->selected = -1;
    RefreshSelection(hwnd, d, oldSelected, oldTop);
    return LB_ERR;  // as the real control answers a cleared selection
  }
  if (!d->Valid(index)) return LB_ERR;
  d->selected = index;
  // The selected row is scrolled into full view before the repaint is decided.
  ScrollIntoView(hwnd, d, index);
  RefreshSelection(hwnd, d, oldSelected, oldTop);
  return index;
}

LRESULT GetText(const ListBoxData* d, int index, wchar_t* buf) {
  if (!d->Valid(index) || !buf) return LB_ERR;
  const std::wstring& text = d->items[index].text;
  // The buffer must hold the text and its terminator; LB_GETTEXTLEN gives the length without the
  // terminator.
  std::copy(text.begin(), text.end(), buf);
  buf[text.size()] = L'\0';
  return (LRESULT)text.size();
}

LRESULT GetItemRect(HWND hwnd, const ListBoxData* d, int index, RECT* rc) {
  if (!d->Valid(index) || !rc) return LB_ERR;
  // y is measured from the top row, so a row above it gets a negative y and a row below the page
  // gets one past the client height.
  int y = (index - d->top) * d->itemHeight;
  *rc = RECT{0, y, ctl::ClientWidth(hwnd), y + d->itemHeight};
  return LB_OKAY;
}

int RowAt(const ListBoxData* d, int y) {
  if (y < 0) return -1;
  // Example: top 4, rows of 13, y 30 gives row 4 + 2 = 6; a y under the last row gives -1.
  int row = d->top + y / std::max(1, d->itemHeight);
  return d->Valid(row) ? row : -1;
}

void Scroll(HWND hwnd, ListBoxData* d, int code, int pos) {
  int page = FullRows(hwnd, d);
  switch (code) {
    case SB_LINEUP: d->top -= 1; break;
    case SB_LINEDOWN: d->top += 1; break;
    case SB_PAGEUP: d->top -= page; break;
    case SB_PAGEDOWN: d->top += page; break;
    case SB_THUMBTRACK:
    // pos comes from the high word of the scroll message, so only 16 bits of it reach here.
    case SB_THUMBPOSITION: d->top = pos; break;
    case SB_TOP: d->top = 0; break;
    case SB_BOTTOM: d->top = MaxTop(hwnd, d); break;
    // Other codes, such as SB_ENDSCROLL, return without touching the top or repainting.
    default: return;
  }
  Refresh(hwnd, d);
}

// The user moved the selection to `index`: show it and tell the parent.
void UserSelect(HWND hwnd, ListBoxData* d, int index, bool notify) {
  if (!d->Valid(index)) return;
  int oldSelected = d->selected, oldTop = d->top;
  d->selected = index;
  ScrollIntoView(hwnd, d, index);
  RefreshSelection(hwnd, d, oldSelected, oldTop);
  // The parent hears of the change only with LBS_NOTIFY; selections made by code go through
  // SetCurSel and never get here.
  if (notify && (Style(hwnd) & LBS_NOTIFY)) ctl::NotifyParent(hwnd, LBN_SELCHANGE);
}

void OnKeyDown(HWND hwnd, ListBoxData* d, UINT vk) {
  int count = d->Count();
  // An empty list ignores every key.
  if (count == 0) return;
  int current = d->selected;
  // Page keys move one row less than a page, so the row left behind stays in view: 5 full rows
  // step 4, and 1 or 2 full rows step 1.
  int step = FullRows(hwnd, d) > 1 ? FullRows(hwnd, d) - 1 : 1;
  int next;
  switch (vk) {
    // With nothing selected both Up and Down select row 0.
    case VK_UP: next = current <= 0 ? 0 : current - 1; break;
    case VK_DOWN: next = current < 0 ? 0 : std::min(count - 1, current + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_PRIOR: next = std::max(0, current - step); break;
    // Page Down counts from row 0 when nothing is selected: -1 with a step of 4 lands on row 4,
    // kept at most at the last row.
    case VK_NEXT: next = std::min(count - 1, std::max(0, current) + step); break;
    default: return;
  }
  // A key that leaves the selection where it is reports nothing.
  UserSelect(hwnd, d, next, next != current);
}

void OnStylusDown(HWND hwnd, POINT pt) {
  // Focus comes first; the LBN_SETFOCUS it sends may lead the parent to destroy the window, which
  // is checked next.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ListBoxData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;  // LBN_SETFOCUS may have closed it
  if (!d) return;
  int row = RowAt(d, pt.y);
  // A tap below the last row neither selects nor starts tracking.
  if (row < 0) return;
  d->tracking = true;
  int oldSelected = d->selected;
  // The highlight follows the stylus at once, while LBN_SELCHANGE waits for the stylus to lift.
  d->selected = row;
  RefreshSelection(hwnd, d, oldSelected, d->top);
}

void OnStylusMove(HWND hwnd, ListBoxData* d, POINT pt) {
  if (!d->tracking) return;
  // y is held inside the full rows, so dragging above or below picks the first or last full row
  // without scrolling: y -20 gives the top row.
  int row = RowAt(d, std::clamp(pt.y, 0, FullRows(hwnd, d) * d->itemHeight - 1));
  if (row < 0 || row == d->selected) return;
  int oldSelected = d->selected;
  d->selected = row;
  RefreshSelection(hwnd, d, oldSelected, d->top);
}

void OnStylusUp(HWND hwnd, ListBoxData* d) {
  if (!d->tracking) return;
  // Tracking ends before the parent is told, so a move that arrives without a new tap does not
  // drag the selection.
  d->tracking = false;
  // Every tap on a row is a choice, also of the row already selected.
  UserSelect(hwnd, d, d->selected, true);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HBRUSH brush = ctl::AskParentColors(hwnd, dc, WM_CTLCOLORLISTBOX, GetSysColor(COLOR_WINDOWTEXT),
                                      GetSysColor(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
  ListBoxData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;
  if (d) {
    // Only the rows inside the invalid rectangle are drawn; nothing outside it would show.
    FillRect(dc, &ps.rcPaint, brush);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, ctl::EffectiveFont(d->font));
    int height = std::max(1, d->itemHeight);
    // The first row that reaches the invalid area: top 2, rows of 13 and rcPaint.top 26 give row
    // 4.
    int first = d->top + std::max(0, int(ps.rcPaint.top)) / height;
    // End is exclusive: rcPaint.bottom 40 with rows of 13 gives (40 + 12) / 13 = 4, so rows
    // top..top+3 are drawn; the page limit stops short lists or tall invalid areas.
    int end = std::min(d->top + FullRows(hwnd, d) + 1,  // and the partly visible row below
                       d->top + (std::max(0, int(ps.rcPaint.bottom)) + height - 1) / height);
    for (int i = first; i < d->Count() && i < end; ++i) {
      int y = (i - d->top) * d->itemHeight;
      RECT row{0, y, rc.right, y + d->itemHeight};
      RECT textBox{kTextInset, y, rc.right, y + d->itemHeight};
      const std::wstring& text = d->items[i].text;
      UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
      // The selected row is highlighted whether or not the list has the focus.
      if (i == d->selected) {
        FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // Transparent text keeps the DC's background colour from covering the highlight band
        // behind the letters.
        int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text.c_str(), (int)text.size(), &textBox, format);
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldText);
      } else {
        DrawTextW(dc, text.c_str(), (int)text.size(), &textBox, format);
      }
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

void OnSetFont(HWND hwnd, ListBoxData* d, HFONT font) {
  d->font = font;
  // A new font measures the row height again, replacing any height set by LB_SETITEMHEIGHT.
  d->itemHeight = HeightForFont(font);
  Refresh(hwnd, d);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ListBoxData* d = Data(hwnd);
  if (!d) return DefWindowProcW(hwnd, msg, wp, lp);
  // The row height is measured lazily, on each message until it comes out positive.
  if (d->itemHeight <= 0) d->itemHeight = HeightForFont(d->font);
  // Most LB_ messages carry the row index in wParam.
  int index = (int)wp;
  switch (msg) {
    case WM_CREATE: Refresh(hwnd, d); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Refresh(hwnd, d); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFONT: OnSetFont(hwnd, d, (HFONT)wp); return 0;
    case WM_GETFONT: return (LRESULT)d->font;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      ctl::NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->tracking = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      ctl::NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, d, (UINT)wp); return 0;
    case WM_LBUTTONDOWN: OnStylusDown(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_MOUSEMOVE: OnStylusMove(hwnd, d, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
    case WM_LBUTTONUP: OnStylusUp(hwnd, d); return 0;
    case WM_VSCROLL: Scroll(hwnd, d, LOWORD(wp), HIWORD(wp)); return 0;

    case LB_ADDSTRING: return AddString(hwnd, d, (const wchar_t*)lp);
    case LB_INSERTSTRING: return Insert(hwnd, d, index, (const wchar_t*)lp);
    case LB_DELETESTRING: return DeleteString(hwnd, d, index);
    case LB_RESETCONTENT:
      d->items.clear();
      d->selected = -1;
      // Clearing resets the scroll as well, so a refilled list starts at its first row.
      d->top = 0;
      Refresh(hwnd, d);
      return 0;
    case LB_GETCOUNT: return d->Count();
    case LB_SETCURSEL: return SetCurSel(hwnd, d, index);
    case LB_GETCURSEL: return d->selected;
    case LB_GETTEXT: return GetText(d, index, (wchar_t*)lp);
    case LB_GETTEXTLEN: return d->Valid(index) ? (LRESULT)d->items[index].text.size() : LB_ERR;
    case LB_SETTOPINDEX:
      // Index 0 is accepted even on an empty list, where Refresh keeps the top at 0.
      if (index != 0 && !d->Valid(index)) return LB_ERR;
      d->top = index;
      Refresh(hwnd, d);
      return LB_OKAY;
    case LB_GETTOPINDEX: return d->top;
    case LB_GETITEMHEIGHT: return d->itemHeight;
    case LB_SETITEMHEIGHT:
      // Heights outside 1..255 are refused and leave the height unchanged.
      if (lp <= 0 || lp > 255) return LB_ERR;
      d->itemHeight = (int)lp;
      Refresh(hwnd, d);
      return LB_OKAY;
    case LB_GETITEMDATA: return d->Valid(index) ? d->items[index].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!d->Valid(index)) return LB_ERR;
      d->items[index].data = lp;
      return LB_OKAY;
    case LB_FINDSTRING: return Find(d, index, (const wchar_t*)lp, false);
    case LB_FINDSTRINGEXACT: return Find(d, index, (const wchar_t*)lp, true);
    case LB_SELECTSTRING: {
      int found = Find(d, index, (const wchar_t*)lp, false);
      // Selects by prefix match and goes through SetCurSel, so the parent gets no LBN_SELCHANGE.
      return found == LB_ERR ? LB_ERR : SetCurSel(hwnd, d, found);
    }
    case LB_GETITEMRECT: return GetItemRect(hwnd, d, index, (RECT*)lp);
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lp);
      // Example: top 0, rows of 13, y 80 gives row 6.
      int row = d->top + (y < 0 ? -1 : y / std::max(1, d->itemHeight));
      bool outside = !d->Valid(row) || y >= ctl::ClientHeight(hwnd);
      // With 5 rows, row 6 is outside and is clamped to 4, so the answer is MAKELONG(4, 1); a
      // point past the client bottom is also marked outside even on a valid row.
      row = std::clamp(row, 0, std::max(0, d->Count() - 1));
      return MAKELONG(row, outside ? 1 : 0);
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// Registers the "LISTBOX" class with only its window procedure set; the other class fields stay
// zero.
void RegisterListBoxClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ListBoxProc;
  wc.lpszClassName = L"LISTBOX";
  RegisterClassW(&wc);
}

}  // namespace qx
