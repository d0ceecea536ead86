// Common controls of the platform: list view (report view), toolbar with tooltips, image lists.
#pragma once
#include "platform/win.h"

// Passed to InitCommonControlsEx with dwSize set to sizeof(INITCOMMONCONTROLSEX) and dwICC set to
// an OR of the ICC_ bits.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_BAR_CLASSES 0x00000004
// 0xFF includes both bits above, so it requests the list view and bar classes together.
#define ICC_WIN95_CLASSES 0x000000FF
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);
void InitCommonControls();

// Class names passed to window creation to make a list view or a toolbar.
#define WC_LISTVIEWW L"SysListView32"
#define TOOLBARCLASSNAMEW L"ToolbarWindow32"

// Generic notification codes (WM_NOTIFY)
#define NM_FIRST (0U - 0U)
// Codes count down from zero in unsigned arithmetic: NM_CLICK is 0U - 2, which wraps to 0xFFFFFFFE
// for a 32-bit UINT. Compare codes against these macros, not against signed numbers.
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
// List view codes start 100 below zero and toolbar codes 700 below, keeping each control's range
// apart; LVN_ITEMCHANGED is 0U - 101.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define TBN_FIRST (0U - 700U)

// Common control styles
#define CCS_TOP 0x00000001L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_NODIVIDER 0x00000040L
// CCS_BOTTOM shares the 0x1 bit with CCS_TOP, so a bottom style also passes a style & CCS_TOP
// test; compare the two low bits as a value instead.
#define CCS_BOTTOM 0x00000003L

// ---- List view ----
#define LVS_ICON 0x0000
// LVS_ICON to LVS_LIST form a two-bit view value from 0 to 3, read by masking with 0x0003.
// LVS_ICON is 0, so it cannot be tested as a flag.
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_ALIGNLEFT 0x0800
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000
// Extended styles are a separate bit set, set through LVM_SETEXTENDEDLISTVIEWSTYLE rather than in
// the window style; LVS_EX_GRIDLINES has the same value as LVS_REPORT.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020

// Messages are offsets from 0x1000; for example, LVM_GETITEMW is 0x1000 + 75 = 0x104B.
#define LVM_FIRST 0x1000
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_GETSTRINGWIDTHW (LVM_FIRST + 87)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)

// The wParam of LVM_SETIMAGELIST, choosing which of the view's image lists is set.
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1

// Mask bits that say which LVCOLUMNW fields are filled in.
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
};

// LVIF bits say which LVITEMW fields count. LVIS bits go in state, and stateMask names the bits of
// state that a set changes.
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200

// LVM_GETITEMRECT: the part asked for goes in RECT.left.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
// LVHT_ONITEM is 0x6, meaning icon or label, so test flags against it with &.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL)
// pt goes in, and flags, iItem and iSubItem come back from LVM_SUBITEMHITTEST.
struct LVHITTESTINFO {
  POINT pt;  // client coordinates
  UINT flags;
  int iItem;
  int iSubItem;
};

// NM_CLICK from a list view carries the row (iItem, -1 on empty space) and the column (iSubItem).
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
// NMITEMACTIVATE is the same type here, so a click handler may read lParam as either.
typedef NMLISTVIEW NMITEMACTIVATE;
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// ---- Image lists ----
QX_DECLARE_HANDLE(HIMAGELIST);
// ILC_MASK is ORed with a colour depth, as in ILC_COLOR24 | ILC_MASK.
#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR24 0x0018
#define ILD_NORMAL 0x0000
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);  // strip of cx-wide images
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

// ---- Toolbar ----
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
// TBSTYLE_BUTTON and TBSTYLE_SEP go in the one-byte fsStyle. The values from 0x0100 up do not fit
// a byte; they are window styles of the toolbar itself.
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  DWORD_PTR_QX dwData;
  INT_PTR iString;
};
typedef const TBBUTTON* LPCTBBUTTON;
// Toolbar messages are offsets from WM_USER, and TB_ENABLEBUTTON names its button by command id in
// wParam.
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_SETSTATE (WM_USER + 17)  // wParam command, LOWORD(lParam) state
#define TB_GETSTATE (WM_USER + 18)  // wParam command; -1 when unknown
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)  // lParam MAKELONG(cx, cy)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_SETTOOLTIPS (WM_USER + 81)  // wParam count, lParam LPCWSTR* texts in button order
// structSize is sizeof(TBBUTTON); dxBitmap and dyBitmap give the size of each image in bitmap
// bmId.
HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int nBitmaps, HINSTANCE bmInst, UINT_PTR bmId,
                     LPCTBBUTTON buttons, int nButtons, int dxButton, int dyButton, int dxBitmap, int dyBitmap,
                     UINT structSize);
