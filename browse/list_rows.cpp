/*
 * Builds and drives the two-column report list views of the lookup lists. CreateEntryImages loads
 * three 11-pixel icons, so image indices 0, 1 and 2 are sub-index, test list and test, the values
 * EntryKind gives. CreateEntryList makes a single-selection list without headers or scrolling that
 * uses those images. AppendEntryRow adds rows at the end, and the other functions read texts, find
 * the focused row and move the selection, all through list-view messages.
 */
#include "browse/list_rows.h"

#include "resources/resource_ids.h"
#include "common/globals.h"

HWND CreateEntryList(HWND parent, int id, int x, int y, int w, int h, int col0, int col1, HIMAGELIST images) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_ALIGNLEFT | LVS_NOSCROLL,
                              x, y, w, h, parent, HMENU(intptr_t(id)), g_hInst, nullptr);
  LVCOLUMNW col = {};
  col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  col.fmt = LVCFMT_LEFT;
  col.pszText = const_cast<LPWSTR>(L"");
  col.cx = col0;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, LPARAM(&col));
  // Column 0 shows the entry's icon and text; column 1 only ever receives kMoreMark from
  // AppendEntryRow.
  col.cx = col1;
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, LPARAM(&col));
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(images));
  SendMessageW(list, LVM_SETTEXTCOLOR, 0, LPARAM(RGB(0, 0, 156)));
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SendMessageW(list, WM_SETFONT, WPARAM(g_hFontNormal), TRUE);
  return list;
}

HIMAGELIST CreateEntryImages() {
  // Room is reserved for exactly the three icons added below, with no growth step.
  HIMAGELIST images = ImageList_Create(11, 11, ILC_COLOR, 3, 0);
  for (UINT id : {IDB_ICON_SUBINDEX, IDB_ICON_TESTLIST, IDB_ICON_TEST}) {
    HBITMAP bmp = LoadBitmapW(g_hInst, MAKEINTRESOURCE(id));
    ImageList_Add(images, bmp, nullptr);
    DeleteObject(bmp);
  }
  return images;
}

int AppendEntryRow(HWND list, const std::wstring& text, int image, int widthLimit) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = RowCount(list);
  item.pszText = const_cast<LPWSTR>(text.c_str());
  item.iImage = image;
  int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
  // Only text measured wider than widthLimit in the list's font gets kMoreMark in column 1; a
  // failed insert returns -1 and gets no mark.
  if (row >= 0 && SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, LPARAM(text.c_str())) > widthLimit) {
    LVITEMW sub = {};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(kMoreMark);
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&sub));
  }
  return row;
}

std::wstring RowText(HWND list, int row, int column) {
  wchar_t buf[512] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = buf;
  // The buffer starts zeroed, so an empty or failed read returns an empty string, and longer texts
  // are cut to fit.
  item.cchTextMax = 511;
  SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
  return buf;
}

int RowCount(HWND list) { return int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int FocusedRow(HWND list) {
  // The search runs from the last row upward; an empty list or one with no focused row gives 0,
  // the first row.
  for (int row = RowCount(list) - 1; row >= 0; row--)
    if (SendMessageW(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_FOCUSED) & LVIS_FOCUSED) return row;
  return 0;
}

void SelectRow(HWND list, int row) {
  LVITEMW item = {};
  // Both flags are set at once, so the row is selected and is also the one FocusedRow will then
  // return.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
}
