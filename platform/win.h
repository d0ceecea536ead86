// The device platform's programming interface: types, window messages, windows, the message
// loop, dialogs, resources, drawing and the basic controls. The application is written against
// this header only (plus commctrl.h, htmlview.h and shell.h for the common controls, the HTML view
// and the shell); everything here is implemented by our own stand-in in platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

// ---- Basic types ---------------------------------------------------------------------------
typedef int BOOL;
#ifndef TRUE
// Guarded so that a header which already defines TRUE or FALSE does not get a second, clashing
// definition. BOOL is an int, so any nonzero value is true in a test, and comparing a result with
// TRUE can miss a true value other than 1.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// DWORD, UINT and LONG stay 32 bits even on a 64-bit host. The _PTR types below follow intptr_t
// and so are as wide as a pointer.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
// Message parameters and results are pointer-sized, so a pointer or handle fits into wParam,
// lParam or LRESULT without loss.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
// A COLORREF holds red in the lowest byte (see RGB below), the reverse of the 0x00RRGGBB order
// that QxScreenPixels returns.
typedef uint32_t COLORREF;
typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;

#define CALLBACK
#define WINAPI
#define APIENTRY

// Each handle kind becomes a pointer to its own struct, so passing an HBRUSH where an HWND is
// wanted fails to compile. Turning a number into a handle takes an explicit cast, as the
// single-instance code does for its proxy handles.
#define QX_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
QX_DECLARE_HANDLE(HWND);
QX_DECLARE_HANDLE(HINSTANCE);
QX_DECLARE_HANDLE(HMENU);
QX_DECLARE_HANDLE(HICON);
QX_DECLARE_HANDLE(HCURSOR);
QX_DECLARE_HANDLE(HBRUSH);
QX_DECLARE_HANDLE(HPEN);
QX_DECLARE_HANDLE(HFONT);
QX_DECLARE_HANDLE(HBITMAP);
QX_DECLARE_HANDLE(HDC);
QX_DECLARE_HANDLE(HACCEL);
QX_DECLARE_HANDLE(HRSRC);
QX_DECLARE_HANDLE(HRGN);
// HMODULE and HINSTANCE are one type, so either can be passed where the other is named.
typedef HINSTANCE HMODULE;
// HGDIOBJ, HGLOBAL and HANDLE are plain void*, so every distinct handle pointer above converts to
// them without a cast. That is how SelectObject, DeleteObject and GetObjectW take pens, brushes,
// fonts and bitmaps alike.
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
typedef void* HANDLE;

struct RECT { LONG left, top, right, bottom; };
struct POINT { LONG x, y; };
struct SIZE { LONG cx, cy; };
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

// Example: MAKEWORD(0x34, 0x12) is 0x1234. Each argument is cut to a byte first, so
// MAKEWORD(0x1FF, 0) is 0x00FF.
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
// Example: MAKELONG(0x5678, 0x1234) is 0x12345678; each half is cut to 16 bits before the two are
// joined.
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))
// The value is first widened to a pointer-sized unsigned type, so a pointer or LPARAM can be
// passed. HIWORD then keeps only bits 16 to 31 and drops anything above them on a 64-bit host.
#define LOWORD(l) ((WORD)(((DWORD_PTR_QX)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR_QX)(l)) >> 16) & 0xffff))
// Declared after LOWORD and HIWORD, which use it; this works because a macro body is only looked
// up where the macro is expanded.
typedef uintptr_t DWORD_PTR_QX;
// Going through DWORD zero-extends the packed value. MAKELPARAM(10, 20) is 0x0014000A, and
// MAKELPARAM(-1, -1) is 0xFFFFFFFF, a positive LPARAM on a 64-bit host rather than -1.
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
// The cast through short restores the sign of a packed coordinate: a low word of 0xFFFB gives -5
// here, where LOWORD alone gives 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
// A resource number passed where a name is expected.
#define MAKEINTRESOURCE(i) ((LPCWSTR)(ULONG_PTR)(WORD)(i))
#define MAKEINTRESOURCEW(i) MAKEINTRESOURCE(i)
// Any value below 0x10000 counts as a number, null included, so a caller that treats null apart
// must test for it first, as EncodeWindowName does. MAKEINTRESOURCE keeps only 16 bits, so
// MAKEINTRESOURCE(0x12345) names 0x2345.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

// Example: RGB(0x12, 0x34, 0x56) is 0x00563412; GetRValue gives back 0x12 and GetBValue gives
// 0x56. The top byte always stays 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

// Size and position are stored as cy, cx, y, x, the reverse of CreateWindowExW's x, y, width,
// height. Read and fill these fields by name, never with a positional initialiser.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTW* LPCREATESTRUCTW;

// The header that a WM_NOTIFY message's lParam points to: code holds the notification and idFrom
// the sending control's id.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

// ---- Window messages -----------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define SIZE_MINIMIZED 1
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// GetMessageW returns FALSE when it takes this message, so a loop written as while
// (GetMessageW(...)) ends on it. PostQuitMessage is the call that queues it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
// Every message number defined in this header, including the control messages further down, lies
// below 0x0400. An application's own messages, taken from WM_USER upwards, therefore do not
// collide with them.
#define WM_USER 0x0400

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define MK_LBUTTON 0x0001
// Values carried in WM_SYSCOMMAND's wParam for a close request and for minimising.
#define SC_CLOSE 0xF060
#define SC_MINIMIZE 0xF020

// ---- Window styles -------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_MINIMIZEBOX share 0x00020000, just as WS_TABSTOP and WS_MAXIMIZEBOX share
// 0x00010000 below. A style value alone cannot tell one from the other.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// WS_OVERLAPPED adds no bits, so this is caption, system menu and sizing frame: 0x00CC0000 in all.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
// Extended styles go in CreateWindowExW's first argument, not in style. Placed in style they would
// be read as other bits: WS_EX_NOACTIVATE (0x08000000) has the same value as WS_DISABLED.
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CAPTIONOKBTN 0x80000000L
#define WS_EX_NODRAG 0x40000000L
// A top-level window that a tap never activates and never gives the keyboard focus (the input
// panel, tooltips): the focus stays where it was.
#define WS_EX_NOACTIVATE 0x08000000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

// The most negative 32-bit int, 0x80000000 read as signed.
#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow
#define SW_HIDE 0
// SW_SHOWNORMAL and SW_NORMAL are one value, so either spelling gives the same ShowWindow call.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos
#define HWND_TOP ((HWND)0)
// Markers for SetWindowPos's `after`, made from small integers turned into handles. HWND_TOPMOST
// and HWND_NOTOPMOST are -1 and -2 cast to pointers, so they have all bits set or all but the
// lowest.
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
// Single bits that combine with |; for example, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER is 0x0007.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// GetWindow
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// Get/SetWindowLong
#define GWL_WNDPROC (-4)
// The window indexes are negative, while the dialog offsets DWL_MSGRESULT and DWL_USER below are 0
// and 8, so the two sets never share a value.
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define DWL_MSGRESULT 0
#define DWL_USER 8

// Virtual keys (38 and 40 are fixed by the application's key handling)
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
// 38 is 0x26 and 40 is 0x28, so left, up, right and down still run in order from 0x25 to 0x28.
#define VK_UP 38
#define VK_RIGHT 0x27
#define VK_DOWN 40
#define VK_DELETE 0x2E
// 0x8000 set while the key (VK_CONTROL or VK_SHIFT) was down for the key message being handled.
short GetKeyState(int vk);

// Scroll bars (SB_THUMBTRACK is 5 as the application's scroll handling expects)
#define SB_HORZ 0
// The bar argument of the scroll calls below. SB_HORZ and SB_VERT pick a window's own scroll bars,
// and SB_CTL picks a scroll bar control passed as the hwnd.
#define SB_VERT 1
#define SB_CTL 2
// Scroll request codes form a separate set from the bar numbers above, which is why SB_LINEUP and
// SB_HORZ can both be 0.
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// SIF_ALL is 0x17 and leaves out SIF_DISABLENOSCROLL (0x08), so asking for every field does not
// also ask for that behaviour.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// ---- Windows -------------------------------------------------------------------------------
WORD RegisterClassW(const WNDCLASSW* wc);  // 0 when the class exists already
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE inst);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param);
// Same as CreateWindowExW with no extended style.
inline HWND CreateWindowW(LPCWSTR cls, LPCWSTR title, DWORD style, int x, int y, int w, int h,
                          HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowExW(0, cls, title, style, x, y, w, h, parent, menu, inst, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);  // itself and every parent shown
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL GetClientRect(HWND hwnd, LPRECT rc);
BOOL GetWindowRect(HWND hwnd, LPRECT rc);  // screen coordinates
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetDlgItem(HWND dlg, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buf, int max);
int GetWindowTextLengthW(HWND hwnd);
BOOL SetDlgItemTextW(HWND dlg, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dlg, int id, LPWSTR buf, int max);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG GetWindowLongW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
int GetClassNameW(HWND hwnd, LPWSTR buf, int max);
// After EnableSingleInstance, this may return a proxy handle that stands for a window of another
// program run by the same user for the same content folder. Proxy handles are counted from
// 0x7E0000000000 in steps of 2; SetForegroundWindow on one asks that program to bring its window
// forward.
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
// Proxy handles are even, so bit 0 is free. The single-instance code masks it off to find the
// proxy, then sends it on as the 0 or 1 of its RAISE request.
BOOL SetForegroundWindow(HWND hwnd);  // a handle with its lowest bit set also raises owned windows
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND WindowFromPoint(POINT screenPt);
BOOL BringWindowToTop(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, LPCRECT rc, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rc);
BOOL UpdateWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
int GetSystemMetrics(int index);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYCAPTION 4
#define SM_CYVSCROLL 20
BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID out, UINT winIni);
#define SPI_GETWORKAREA 0x0030

// ---- Messages and the loop -------------------------------------------------------------------
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // handled before it returns
// Unlike SendMessageW, this only queues the message and returns; the window procedure runs later,
// when a loop takes the message.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void PostQuitMessage(int code);
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last);  // FALSE on WM_QUIT
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
// With PM_NOREMOVE (0) the message stays queued, so the next GetMessageW or PeekMessageW sees it
// again; PM_REMOVE takes it off the queue.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL IsDialogMessageW(HWND dlg, LPMSG msg);
// As a DWORD the count wraps to 0 after 2^32. Take elapsed time as later minus earlier in unsigned
// arithmetic, which stays right across the wrap: 5 - 0xFFFFFFFB is 10.
DWORD GetTickCount();
// Not a handheld call: how many user actions (stylus-downs and key presses, except those that
// answer a message box) the platform has taken so far. Readers of damaged files use it to tell
// the user once per action rather than once per bad record.
DWORD QxUserActionCount();

// Accelerators
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
// cmd is the command id that TranslateAcceleratorW sends in WM_COMMAND when this entry matches.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
HACCEL LoadAcceleratorsW(HINSTANCE inst, LPCWSTR name);
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
// Translates a key message into WM_COMMAND only when it is addressed to `hwnd` itself.
int TranslateAcceleratorW(HWND hwnd, HACCEL accel, LPMSG msg);

// ---- Modules and resources -----------------------------------------------------------------
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR name);
HMODULE LoadLibraryW(LPCWSTR name);  // "htmlview.dll" is built in
BOOL FreeLibrary(HMODULE module);
int LoadStringW(HINSTANCE inst, UINT id, LPWSTR buf, int max);
HICON LoadIconW(HINSTANCE inst, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE inst, LPCWSTR name);
HBITMAP LoadBitmapW(HINSTANCE inst, LPCWSTR name);
// Resource types made with MAKEINTRESOURCE, so IS_INTRESOURCE is true for each of them; a type
// given as text is a pointer, and IS_INTRESOURCE is false for it.
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_ICON MAKEINTRESOURCE(3)
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC res);
LPVOID LockResource(HGLOBAL res);
DWORD SizeofResource(HMODULE module, HRSRC res);

// ---- Dialogs -------------------------------------------------------------------------------
// A dialog template in dialog units. The application's resources are built from these structs
// (see platform/resources.h for how an application registers them).
struct DLGITEMTEMPLATEW {
  LPCWSTR className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", or a registered class
  LPCWSTR text;       // text, or MAKEINTRESOURCE(bitmap) for an SS_BITMAP picture
  DWORD style;
  DWORD exStyle;
  // In dialog units, like the template's own box; MapDialogRect turns such a rectangle into
  // pixels.
  short x, y, cx, cy;
  WORD id;
};
struct DLGTEMPLATEW {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  LPCWSTR title;
  LPCWSTR fontFace;  // informative; the dialog font is the platform's
  WORD fontSize;
  // The number of entries that items points to.
  WORD itemCount;
  const DLGITEMTEMPLATEW* items;
};
typedef const DLGTEMPLATEW* LPCDLGTEMPLATEW;
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_CENTER 0x0800L
// The result codes IDOK, IDCANCEL, IDYES and IDNO (1, 2, 6, 7) are all distinct, so a caller can
// switch on what MessageBoxW returns.
#define IDOK 1
#define IDCANCEL 2
// Modal: returns the value given to EndDialog for this dialog. A test that must answer the dialog
// queues commands first with QxQueueCommands, and the dialog's loop takes them while it waits for
// input.
INT_PTR DialogBoxIndirectParamW(HINSTANCE inst, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dlg, INT_PTR result);
BOOL MapDialogRect(HWND dlg, LPRECT rc);
LONG GetDialogBaseUnits();
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
LRESULT SendDlgItemMessageW(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp);

// Message boxes: modal, with an OK button (MB_OK) and the caption as the window text.
#define MB_OK 0x00000000L
// Button sets use the low bits and icons use bits 4 to 6. The icon is a value rather than a set of
// flags: MB_ICONWARNING (0x30) is MB_ICONERROR | MB_ICONQUESTION, so type & MB_ICONERROR is also
// true for a warning. MB_YESNO | MB_ICONQUESTION is 0x24.
#define MB_OKCANCEL 0x00000001L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define IDYES 6
#define IDNO 7
// In tests every call is recorded for QxMessageBoxes; with auto-answer on, the call returns its
// default button's id at once.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
BOOL MessageBeep(UINT type);

// ---- Drawing -------------------------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// The face name array holds 32 WCHARs, so a zero-terminated name can be at most 31 characters
// long.
#define LF_FACESIZE 32
struct LOGFONTW {
  LONG lfHeight;  // pixels: positive, the cell height (ascent + descent); negative, the em height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows stored bottom-up
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// Bytes run blue, green, red, the reverse of COLORREF. Red 0x12, green 0x34, blue 0x56 is
// 0x00563412 as a COLORREF but 0x00123456 when the four bytes are read as a little-endian 32-bit
// word.
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
#define BI_RGB 0
#define DIB_RGB_COLORS 0

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
#define TRANSPARENT 1
#define OPAQUE 2
#define SRCCOPY 0x00CC0020
#define SRCAND 0x008800C6
#define SRCPAINT 0x00EE0086
#define PATCOPY 0x00F00021
#define SRCINVERT 0x00660046
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// All 32 bits set, a value no RGB result reaches because RGB leaves the top byte 0; the largest
// colour, RGB(255, 255, 255), is 0x00FFFFFF.
#define CLR_INVALID 0xFFFFFFFF
// IntersectClipRect results
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// ExtTextOutW options
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// GetStockObject
#define WHITE_BRUSH 0
// Stock brushes take 0 to 5, pens 6 to 8 and fonts 13 and 17. GetStockObject returns an HGDIOBJ,
// which is cast to the handle kind wanted. HOLLOW_BRUSH and NULL_BRUSH are the same index.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// System colours
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_STATIC 25
#define COLOR_STATICTEXT 26
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// DrawText
#define DT_TOP 0x0000
// DT_TOP and DT_LEFT are 0, the alignment when no other bit is set, so format & DT_LEFT is always
// 0. A left-aligned format is one with neither DT_CENTER nor DT_RIGHT.
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
// In tests, a line wider than its rectangle, whether shown with "…" or clipped, is among the cut
// texts that QxTakeCutTexts returns.
#define DT_END_ELLIPSIS 0x8000

// BeginPaint and EndPaint go in pairs for the same window, and ps carries the rectangle to repaint
// in rcPaint.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);  // null: the screen
// Each GetDC is matched by one ReleaseDC for the same window.
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset);
HGDIOBJ GetStockObject(int index);
// Returns the object that was selected before, which is the one to select back when done.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int GetObjectW(HGDIOBJ obj, int size, LPVOID out);
int FillRect(HDC dc, LPCRECT rc, HBRUSH brush);
int FrameRect(HDC dc, LPCRECT rc, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* pts, int count);
BOOL Polyline(HDC dc, const POINT* pts, int count);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rc, UINT format);  // count -1: zero-terminated
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, LPCRECT rc, LPCWSTR text, UINT count, const int* dx);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
struct TEXTMETRICW {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth,
      tmWeight;
};
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// Rectangles
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rc);
BOOL IsRectEmpty(LPCRECT rc);
BOOL PtInRect(LPCRECT rc, POINT pt);
BOOL OffsetRect(LPRECT rc, int dx, int dy);
BOOL InflateRect(LPRECT rc, int dx, int dy);
BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b);
BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---- Basic controls ------------------------------------------------------------------------
// Class names (case-insensitive): "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR".

// Notification codes in the high word of WM_COMMAND's wParam.
#define BN_CLICKED 0
// STN_CLICKED and BN_CLICKED are both 0, so a notification code means something only together with
// the control that sent it.
#define STN_CLICKED 0
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
// Negative codes do not survive the 16-bit high word: LBN_ERRSPACE arrives as HIWORD(wParam)
// 0xFFFE, so compare with (WORD)LBN_ERRSPACE rather than with -2.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Buttons
#define BS_PUSHBUTTON 0x0000L
// Button types are values in the low four bits, not flags. BS_AUTOCHECKBOX (3) and
// BS_AUTORADIOBUTTON (9) both contain BS_DEFPUSHBUTTON's bit, so compare style & 0xF with a type
// instead of and-ing the type in.
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_CHECKBOX 0x0002L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_RADIOBUTTON 0x0004L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_OWNERDRAW 0x000BL
#define BS_LEFT 0x0100L
#define BS_CENTER 0x0300L
#define BS_NOTIFY 0x4000L
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0
#define BST_CHECKED 1

// Static
#define SS_LEFT 0x0000L
// Static types are values too. SS_ICON (3), SS_LEFTNOWORDWRAP (0xC) and SS_BITMAP (0xE) share bits
// with SS_CENTER and SS_RIGHT, so style & SS_RIGHT is also true for a bitmap.
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x000EL
#define SS_LEFTNOWORDWRAP 0x000CL
#define SS_CENTERIMAGE 0x0200L
#define SS_NOTIFY 0x0100L
#define SS_NOPREFIX 0x0080L
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0

// Edit
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETLINECOUNT 0x00BA
// EM_SETLIMITTEXT below is the same message under a second name.
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR are ordinary window messages, sent to the edit control
// like any other.
#define WM_COPY 0x0301
#define WM_CUT 0x0300
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303

// List box
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_HASSTRINGS 0x0040L
#define LBS_DISABLENOSCROLL 0x1000L
// Mixes list box bits with window style bits, 0x1 | 0x2 | WS_VSCROLL | WS_BORDER making
// 0x00A00003, and all of it is passed as CreateWindowExW's style.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
// These come back through SendMessageW's LRESULT, so check for a negative result before using a
// returned value as an index.
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ITEMFROMPOINT 0x01A9

// Scroll bar control and window scroll bars
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw);
// The caller sets si->cbSize and si->fMask before the call; fMask chooses which of the fields are
// filled.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

// Clipboard (the edit control copies selected text into it)
BOOL SetClipboardTextW(LPCWSTR text);
