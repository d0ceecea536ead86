// The list view control (class "SysListView32") in report view: columns without a header, rows
// with a small image and a text in every column, single selection.
//
// Geometry: row r (counted from the top row shown) occupies y = r × itemHeight to
// (r + 1) × itemHeight; the columns follow each other from x 0 with their widths. The row height
// is one pixel more than the taller of the font's character height and the small images, so a
// 17-pixel font with 11 × 11 images gives 18-pixel rows (eleven rows in 198 pixels) and 25 × 25
// images give 26-pixel rows. A text too wide for its column is cut with "…", except in rows tall
// enough for two lines, where it wraps onto the second.
//
// Stylus: a stylus-down on a row selects and focuses it, takes the keyboard focus and then
// notifies the parent with NM_CLICK carrying the row and the column under the stylus (row −1 on
// empty space, which also clears the selection; the column is reported there too). A point right
// of the last column counts as the last column.
// Keys: LVN_KEYDOWN reaches the parent before the control acts on the key; the up and down arrows
// then move the focused and selected row within the rows present (and, when the list may not
// scroll, within the rows shown).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/commctrl/commctrl_local.h"
#include "platform/controls/control_util.h"

namespace qx {
namespace {

struct Column {
  int width = 0;
  int fmt = LVCFMT_LEFT;
  std::wstring text;
};

struct Row {
  std::vector<std::wstring> texts;  // index = column; missing entries are empty
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
};

// A text longer than this is cut when stored: rows are one line of a 240-pixel screen.
constexpr size_t kMaxCellText = 4096;
constexpr int kMaxColumns = 64;
constexpr int kTextPadding = 2;

struct ListView : ControlData {
  std::vector<Column> columns;
  std::vector<Row> rows;
  HIMAGELIST smallImages = nullptr;
  HIMAGELIST normalImages = nullptr;
  COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF backColor = GetSysColor(COLOR_WINDOW);
  HFONT font = nullptr;
  DWORD exStyle = 0;
  int top = 0;
  mutable int itemHeight = 0;  // cached; 0 = recompute

  void DumpFields(Json& json) const override;
};

ListView* Data(HWND hwnd) { return ctl::State<ListView>(hwnd); }

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int ItemHeight(const ListView* lv) {
  if (lv->itemHeight > 0) return lv->itemHeight;
  ctl::TextMeter meter(lv->font);
  int height = meter.LineHeight() + 1;
  int cx = 0, cy = 0;
  if (lv->smallImages && ImageList_GetIconSize(lv->smallImages, &cx, &cy)) height = std::max(height, cy + 1);
  lv->itemHeight = std::max(height, 1);
  return lv->itemHeight;
}

int RowCount(const ListView* lv) { return static_cast<int>(lv->rows.size()); }

// Rows whose whole height fits the client area.
int CountPerPage(HWND hwnd, ListView* lv) {
  return std::max(0, ctl::ClientHeight(hwnd) / ItemHeight(lv));
}

int ColumnLeft(const ListView* lv, int col) {
  int x = 0;
  for (int c = 0; c < col && c < static_cast<int>(lv->columns.size()); ++c) x += lv->columns[c].width;
  return x;
}

int TotalColumnWidth(const ListView* lv) { return ColumnLeft(lv, static_cast<int>(lv->columns.size())); }

const std::wstring& CellText(const Row& row, int col) {
  static const std::wstring empty;
  return col >= 0 && col < static_cast<int>(row.texts.size()) ? row.texts[col] : empty;
}

void SetCellText(Row& row, int col, LPCWSTR text) {
  if (col < 0 || col >= kMaxColumns) return;
  if (static_cast<int>(row.texts.size()) <= col) row.texts.resize(col + 1);
  std::wstring value = text ? std::wstring(text) : std::wstring();
  if (value.size() > kMaxCellText) value.resize(kMaxCellText);
  row.texts[col] = std::move(value);
}

// Row and column under a client point; row −1 when the point is on no row.
int HitTest(HWND hwnd, ListView* lv, POINT pt, int* column, UINT* flags) {
  *column = -1;
  *flags = LVHT_NOWHERE;
  RECT client{};
  GetClientRect(hwnd, &client);
  if (pt.x < 0 || pt.y < 0 || pt.x >= client.right || pt.y >= client.bottom) return -1;
  // The column is the one whose x-range holds the point, whether or not a row is under it.
  int col = 0, x = 0;
  int ncols = std::max(1, static_cast<int>(lv->columns.size()));
  for (int c = 0; c < static_cast<int>(lv->columns.size()); ++c) {
    if (pt.x < x + lv->columns[c].width) break;
    x += lv->columns[c].width;
    col = std::min(c + 1, ncols - 1);
  }
  *column = col;
  int row = lv->top + pt.y / ItemHeight(lv);
  if (row >= RowCount(lv)) return -1;
  int cx = 0, cy = 0;
  bool onIcon = col == 0 && lv->smallImages && ImageList_GetIconSize(lv->smallImages, &cx, &cy) &&
                pt.x < kTextPadding + cx;
  *flags = onIcon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  return row;
}

void Invalidate(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Rows from `first` to `last` (inclusive) are to be painted again, as far as they show.
void InvalidateRows(HWND hwnd, ListView* lv, int first, int last) {
  int h = ItemHeight(lv);
  int top = std::max(first, lv->top);
  if (last < top) return;
  RECT rows{0, (top - lv->top) * h, ctl::ClientWidth(hwnd), (last - lv->top + 1) * h};
  if (rows.top < ctl::ClientHeight(hwnd)) InvalidateRect(hwnd, &rows, TRUE);
}

// Sets the state bits of mask on one row (or every row for −1). Selecting a row clears the
// selection of the others (single selection); only one row holds the focus.
void SetRowState(HWND hwnd, ListView* lv, int item, UINT state, UINT mask) {
  mask &= (LVIS_SELECTED | LVIS_FOCUSED);
  if (item < -1 || item >= RowCount(lv)) return;
  std::vector<UINT> before;
  before.reserve(lv->rows.size());
  for (const Row& row : lv->rows) before.push_back(row.state);
  for (int i = 0; i < RowCount(lv); ++i) {
    Row& row = lv->rows[i];
    if (item == -1 || i == item) {
      row.state = (row.state & ~mask) | (state & mask);
    } else {
      if ((mask & state & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) row.state &= ~LVIS_SELECTED;
      if (mask & state & LVIS_FOCUSED) row.state &= ~LVIS_FOCUSED;
    }
  }
  // "All rows" with the focus bit leaves it on the first row only.
  if (item == -1 && (mask & state & LVIS_FOCUSED)) {
    for (int i = 1; i < RowCount(lv); ++i) lv->rows[i].state &= ~LVIS_FOCUSED;
  }
  if (item == -1 && (mask & state & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) {
    for (int i = 1; i < RowCount(lv); ++i) lv->rows[i].state &= ~LVIS_SELECTED;
  }
  // Only the rows whose state changed look different.
  for (int i = 0; i < RowCount(lv); ++i)
    if (lv->rows[i].state != before[i]) InvalidateRows(hwnd, lv, i, i);
}

// The rows that show the selection differently with the focus in the list or not.
void InvalidateSelectedRows(HWND hwnd, ListView* lv) {
  for (int i = 0; i < RowCount(lv); ++i)
    if (lv->rows[i].state & LVIS_SELECTED) InvalidateRows(hwnd, lv, i, i);
}

void SetTop(HWND hwnd, ListView* lv, int top) {
  int perPage = std::max(1, CountPerPage(hwnd, lv));
  int maxTop = std::max(0, RowCount(lv) - perPage);
  top = std::clamp(top, 0, maxTop);
  if (top != lv->top) {
    lv->top = top;
    Invalidate(hwnd);
  }
}

void EnsureVisible(HWND hwnd, ListView* lv, int item) {
  if (item < 0 || item >= RowCount(lv) || (Style(hwnd) & LVS_NOSCROLL)) return;
  int perPage = std::max(1, CountPerPage(hwnd, lv));
  if (item < lv->top) SetTop(hwnd, lv, item);
  else if (item >= lv->top + perPage) SetTop(hwnd, lv, item - perPage + 1);
}

void Notify(HWND hwnd, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = hwnd;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  hdr->code = code;
  HWND parent = GetParent(hwnd);
  if (parent) SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

int FocusedRow(const ListView* lv) {
  for (int i = 0; i < RowCount(lv); ++i)
    if (lv->rows[i].state & LVIS_FOCUSED) return i;
  return -1;
}

// ---- Messages ----

LRESULT OnInsertColumn(HWND hwnd, ListView* lv, int index, const LVCOLUMNW* col) {
  if (!col || static_cast<int>(lv->columns.size()) >= kMaxColumns) return -1;
  Column c;
  c.width = (col->mask & LVCF_WIDTH) ? std::max(0, col->cx) : 50;
  if (col->mask & LVCF_FMT) c.fmt = col->fmt;
  if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
  index = std::clamp(index, 0, static_cast<int>(lv->columns.size()));
  lv->columns.insert(lv->columns.begin() + index, c);
  // Existing rows keep their texts with their columns.
  if (index < static_cast<int>(lv->columns.size()) - 1) {
    for (Row& row : lv->rows)
      if (static_cast<int>(row.texts.size()) > index) row.texts.insert(row.texts.begin() + index, std::wstring());
  }
  Invalidate(hwnd);
  return index;
}

void ApplyItem(Row& row, const LVITEMW* item) {
  if (item->mask & LVIF_TEXT) SetCellText(row, item->iSubItem, item->pszText);
  if (item->iSubItem != 0) return;
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
}

LRESULT OnInsertItem(HWND hwnd, ListView* lv, const LVITEMW* item) {
  if (!item || item->iSubItem != 0) return -1;
  int index = std::clamp(item->iItem, 0, RowCount(lv));
  Row row;
  ApplyItem(row, item);
  lv->rows.insert(lv->rows.begin() + index, row);
  if (item->mask & LVIF_STATE) SetRowState(hwnd, lv, index, item->state, item->stateMask);
  InvalidateRows(hwnd, lv, index, RowCount(lv) - 1);  // the row and those it moved down
  return index;
}

LRESULT OnGetItemText(ListView* lv, int index, LVITEMW* item) {
  if (!item || !item->pszText || item->cchTextMax <= 0) return 0;
  item->pszText[0] = L'\0';
  if (index < 0 || index >= RowCount(lv)) return 0;
  const std::wstring& text = CellText(lv->rows[index], item->iSubItem);
  size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
  text.copy(item->pszText, n);
  item->pszText[n] = L'\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnGetItem(ListView* lv, LVITEMW* item) {
  if (!item || item->iItem < 0 || item->iItem >= RowCount(lv)) return FALSE;
  const Row& row = lv->rows[item->iItem];
  if (item->mask & LVIF_TEXT) OnGetItemText(lv, item->iItem, item);
  if (item->mask & LVIF_IMAGE) item->iImage = row.image;
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  return TRUE;
}

LRESULT OnGetNextItem(ListView* lv, int start, UINT flags) {
  int n = RowCount(lv);
  if (flags & LVNI_ABOVE) return start > 0 && start - 1 < n ? start - 1 : -1;
  if (flags & LVNI_BELOW) return start + 1 < n ? start + 1 : -1;
  UINT want = 0;
  if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  for (int i = std::max(0, start + 1); i < n; ++i)
    if ((lv->rows[i].state & want) == want) return i;
  return -1;
}

LRESULT OnGetItemRect(HWND hwnd, ListView* lv, int index, RECT* rc) {
  if (!rc || index < 0 || index >= RowCount(lv)) return FALSE;
  int code = rc->left;
  int h = ItemHeight(lv);
  int y = (index - lv->top) * h;
  int cx = 0, cy = 0;
  bool hasImage = lv->smallImages && ImageList_GetIconSize(lv->smallImages, &cx, &cy);
  int labelLeft = hasImage ? kTextPadding + cx : 0;
  int width = lv->columns.empty() ? ctl::ClientWidth(hwnd) : TotalColumnWidth(lv);
  switch (code) {
    case LVIR_ICON:
      SetRect(rc, 0, y, labelLeft, y + h);
      break;
    case LVIR_LABEL:
      SetRect(rc, labelLeft, y, lv->columns.empty() ? width : lv->columns[0].width, y + h);
      break;
    default:  // LVIR_BOUNDS, LVIR_SELECTBOUNDS
      SetRect(rc, 0, y, width, y + h);
      break;
  }
  return TRUE;
}

LRESULT OnSubItemHitTest(HWND hwnd, ListView* lv, LVHITTESTINFO* info) {
  if (!info) return -1;
  int column = -1;
  UINT flags = LVHT_NOWHERE;
  int row = HitTest(hwnd, lv, info->pt, &column, &flags);
  info->iItem = row;
  info->iSubItem = row >= 0 ? column : 0;
  info->flags = row >= 0 ? flags : LVHT_NOWHERE;
  return row;
}

LRESULT OnStringWidth(ListView* lv, LPCWSTR text) {
  if (!text) return 0;
  ctl::TextMeter meter(lv->font);
  return meter.Width(text, wcslen(text));
}

void OnStylusDown(HWND hwnd, ListView* lv, POINT pt) {
  int column = -1;
  UINT flags = 0;
  int row = HitTest(hwnd, lv, pt, &column, &flags);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  lv = Data(hwnd);
  if (!lv) return;
  if (row >= 0 && row < RowCount(lv)) {
    SetRowState(hwnd, lv, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else {
    row = -1;
    SetRowState(hwnd, lv, -1, 0, LVIS_SELECTED);
  }
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.iSubItem = column;
  nm.ptAction = pt;
  Notify(hwnd, &nm.hdr, NM_CLICK);
}

void OnKeyDown(HWND hwnd, UINT vk) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(vk);
  Notify(hwnd, &nm.hdr, LVN_KEYDOWN);
  // The parent may have refilled or destroyed the list while handling the key.
  if (!IsWindow(hwnd)) return;
  ListView* lv = Data(hwnd);
  if (!lv || (vk != VK_UP && vk != VK_DOWN) || lv->rows.empty()) return;
  int focused = FocusedRow(lv);
  int target;
  if (focused < 0) {
    target = 0;
  } else {
    target = focused + (vk == VK_DOWN ? 1 : -1);
    int last = RowCount(lv) - 1;
    if (Style(hwnd) & LVS_NOSCROLL) last = std::min(last, lv->top + std::max(1, CountPerPage(hwnd, lv)) - 1);
    int first = (Style(hwnd) & LVS_NOSCROLL) ? lv->top : 0;
    if (target < first || target > last) target = focused;
  }
  SetRowState(hwnd, lv, target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(hwnd, lv, target);
}

void Paint(HWND hwnd, ListView* lv) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(lv->backColor);
  FillRect(dc, &client, back);
  DeleteObject(back);

  DWORD style = Style(hwnd);
  bool focused = GetFocus() == hwnd;
  bool showSelection = focused || (style & LVS_SHOWSELALWAYS);
  bool fullRow = (lv->exStyle & LVS_EX_FULLROWSELECT) != 0;
  HBRUSH selBrush = CreateSolidBrush(GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  COLORREF selText = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : lv->textColor;

  HGDIOBJ oldFont = SelectObject(dc, ctl::EffectiveFont(lv->font));
  SetBkMode(dc, TRANSPARENT);
  int h = ItemHeight(lv);
  int cx = 0, cy = 0;
  bool hasImages = lv->smallImages && ImageList_GetIconSize(lv->smallImages, &cx, &cy);
  ctl::TextMeter meter(lv->font);
  int ncols = std::max(1, static_cast<int>(lv->columns.size()));
  // Only the rows inside the invalid rectangle are drawn; nothing outside it would show.
  for (int i = lv->top + std::max(0, int(ps.rcPaint.top)) / std::max(1, h); i < RowCount(lv); ++i) {
    int y = (i - lv->top) * h;
    if (y >= client.bottom || y >= ps.rcPaint.bottom) break;
    const Row& row = lv->rows[i];
    bool selected = showSelection && (row.state & LVIS_SELECTED);
    int x = 0;
    for (int c = 0; c < ncols; ++c) {
      int width = lv->columns.empty() ? client.right : lv->columns[c].width;
      RECT cell{x, y, x + width, y + h};
      int textLeft = x + kTextPadding;
      if (c == 0 && hasImages) {
        ImageList_Draw(lv->smallImages, row.image, dc, x + 1, y + (h - cy) / 2, ILD_NORMAL);
        textLeft = x + kTextPadding + cx + kTextPadding;
      }
      const std::wstring& text = CellText(row, c);
      RECT textRect{textLeft, y, cell.right - kTextPadding, y + h};
      bool highlight = selected && (fullRow || c == 0);
      if (highlight) {
        RECT sel = fullRow ? cell : textRect;
        if (!fullRow) {
          sel.left = textLeft - 1;
          sel.right = std::min<LONG>(cell.right, textLeft + meter.Width(text) + 1);
        } else if (c == 0 && hasImages) {
          sel.left = textLeft - 1;
        }
        FillRect(dc, &sel, selBrush);
      }
      SetTextColor(dc, highlight ? selText : lv->textColor);
      if (!text.empty() && textRect.right > textRect.left) {
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        // A row as tall as two lines of text (large images) wraps a text too long for one.
        if (h >= 2 * meter.LineHeight() && meter.Width(text) > textRect.right - textRect.left)
          fmt = DT_WORDBREAK | DT_VCENTER | DT_NOPREFIX;
        int align = c < static_cast<int>(lv->columns.size()) ? lv->columns[c].fmt & 3 : LVCFMT_LEFT;
        if (align == LVCFMT_RIGHT) fmt |= DT_RIGHT;
        else if (align == LVCFMT_CENTER) fmt |= DT_CENTER;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, fmt);
      }
      x += width;
    }
  }
  SelectObject(dc, oldFont);
  DeleteObject(selBrush);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ListView* lv = Data(hwnd);
  if (!lv) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, lv);
      return 0;
    case WM_SETFONT:
      lv->font = reinterpret_cast<HFONT>(wp);
      lv->itemHeight = 0;
      if (LOWORD(lp)) Invalidate(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lv->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateSelectedRows(hwnd, lv);
      return 0;
    case WM_SIZE:
      SetTop(hwnd, lv, lv->top);
      Invalidate(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      OnStylusDown(hwnd, lv, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, static_cast<UINT>(wp));
      return 0;

    case LVM_INSERTCOLUMNW:
      return OnInsertColumn(hwnd, lv, static_cast<int>(wp), reinterpret_cast<const LVCOLUMNW*>(lp));
    case LVM_SETCOLUMNWIDTH:
      if (static_cast<int>(wp) < 0 || static_cast<int>(wp) >= static_cast<int>(lv->columns.size())) return FALSE;
      lv->columns[wp].width = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lp))));
      Invalidate(hwnd);
      return TRUE;
    case LVM_INSERTITEMW:
      return OnInsertItem(hwnd, lv, reinterpret_cast<const LVITEMW*>(lp));
    case LVM_SETITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lp);
      if (!item || item->iItem < 0 || item->iItem >= RowCount(lv)) return FALSE;
      ApplyItem(lv->rows[item->iItem], item);
      if (item->mask & LVIF_STATE) SetRowState(hwnd, lv, item->iItem, item->state, item->stateMask);
      InvalidateRows(hwnd, lv, item->iItem, item->iItem);
      return TRUE;
    }
    case LVM_GETITEMW:
      return OnGetItem(lv, reinterpret_cast<LVITEMW*>(lp));
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lp);
      int index = static_cast<int>(wp);
      if (!item || index < 0 || index >= RowCount(lv) || item->iSubItem < 0 || item->iSubItem >= kMaxColumns)
        return FALSE;
      SetCellText(lv->rows[index], item->iSubItem, item->pszText);
      InvalidateRows(hwnd, lv, index, index);
      return TRUE;
    }
    case LVM_GETITEMTEXTW:
      return OnGetItemText(lv, static_cast<int>(wp), reinterpret_cast<LVITEMW*>(lp));
    case LVM_DELETEITEM: {
      int index = static_cast<int>(wp);
      if (index < 0 || index >= RowCount(lv)) return FALSE;
      lv->rows.erase(lv->rows.begin() + index);
      SetTop(hwnd, lv, lv->top);
      Invalidate(hwnd);
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      lv->rows.clear();
      lv->top = 0;
      Invalidate(hwnd);
      return TRUE;
    case LVM_GETITEMCOUNT:
      return RowCount(lv);
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lp);
      int index = static_cast<int>(static_cast<intptr_t>(wp));
      if (!item || index < -1 || index >= RowCount(lv)) return FALSE;
      SetRowState(hwnd, lv, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      int index = static_cast<int>(wp);
      if (index < 0 || index >= RowCount(lv)) return 0;
      return lv->rows[index].state & static_cast<UINT>(lp);
    }
    case LVM_GETNEXTITEM:
      return OnGetNextItem(lv, static_cast<int>(static_cast<intptr_t>(wp)), static_cast<UINT>(LOWORD(lp)));
    case LVM_SETIMAGELIST: {
      HIMAGELIST old;
      if (wp == LVSIL_SMALL) {
        old = lv->smallImages;
        lv->smallImages = reinterpret_cast<HIMAGELIST>(lp);
        lv->itemHeight = 0;
      } else {
        old = lv->normalImages;
        lv->normalImages = reinterpret_cast<HIMAGELIST>(lp);
      }
      Invalidate(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_SETTEXTCOLOR:
      lv->textColor = static_cast<COLORREF>(lp);
      Invalidate(hwnd);
      return TRUE;
    case LVM_SETBKCOLOR:
      lv->backColor = static_cast<COLORREF>(lp);
      Invalidate(hwnd);
      return TRUE;
    case LVM_SETTEXTBKCOLOR:
      return TRUE;  // text is drawn on the row's own background
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = lv->exStyle;
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
      lv->exStyle = (lv->exStyle & ~mask) | (static_cast<DWORD>(lp) & mask);
      Invalidate(hwnd);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return lv->exStyle;
    case LVM_GETSTRINGWIDTHW:
      return OnStringWidth(lv, reinterpret_cast<LPCWSTR>(lp));
    case LVM_SUBITEMHITTEST:
      return OnSubItemHitTest(hwnd, lv, reinterpret_cast<LVHITTESTINFO*>(lp));
    case LVM_GETITEMRECT:
      return OnGetItemRect(hwnd, lv, static_cast<int>(wp), reinterpret_cast<RECT*>(lp));
    case LVM_GETTOPINDEX:
      return lv->top;
    case LVM_GETCOUNTPERPAGE:
      return CountPerPage(hwnd, lv);
    case LVM_ENSUREVISIBLE:
      EnsureVisible(hwnd, lv, static_cast<int>(wp));
      return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void ListView::DumpFields(Json& json) const {
  json.BeginArray("rows");
  size_t ncols = std::max<size_t>(1, columns.size());
  for (const Row& row : rows) {
    json.BeginArray();
    for (size_t c = 0; c < ncols; ++c) json.String(nullptr, CellText(row, static_cast<int>(c)));
    json.EndArray();
  }
  json.EndArray();
  std::vector<int> selected, focused, widths;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].state & LVIS_SELECTED) selected.push_back(static_cast<int>(i));
    if (rows[i].state & LVIS_FOCUSED) focused.push_back(static_cast<int>(i));
  }
  for (const Column& c : columns) widths.push_back(c.width);
  json.IntList("selected", selected);
  json.IntList("focused", focused);
  json.IntList("columns", widths);
  json.Int("top", top);
  json.Int("itemHeight", ItemHeight(this));
}

}  // namespace

void RegisterListViewClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ListViewProc;
  wc.lpszClassName = WC_LISTVIEWW;
  RegisterClassW(&wc);
}

}  // namespace qx
