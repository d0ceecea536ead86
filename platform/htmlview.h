// The HTML view control, window class "DISPLAYCLASS": text arrives in pieces, is laid out at
// DTM_ENDOFSOURCE, asks its parent for every image and reports taps on links.
#pragma once
#include "platform/win.h"

#define DISPLAYCLASS L"DISPLAYCLASS"
#define WC_HTML DISPLAYCLASS

BOOL InitHTMLControl(HINSTANCE inst);

// Requests
#define DTM_ADDTEXTW (WM_USER + 102)     // wParam plain-text flag, lParam LPCWSTR
#define DTM_SETIMAGE (WM_USER + 103)     // wParam 0, lParam INLINEIMAGEINFO*
#define DTM_ENDOFSOURCE (WM_USER + 104)  // 0, 0
#define DTM_ENABLESHRINK (WM_USER + 107) // 0, BOOL
#define DTM_TABLEPAGE (WM_USER + 115)    // 0, 0: accepted, no effect

// Notifications (WM_NOTIFY to the parent; the record is NM_HTMLVIEW)
#define NM_HOTSPOT (WM_USER + 101)
#define NM_INLINE_IMAGE (WM_USER + 102)

struct NM_HTMLVIEW {
  NMHDR hdr;
  LPCWSTR szTarget;  // link target exactly as written, or the image's source name
  LPCWSTR szData;
  DWORD dwCookie;
};

struct INLINEIMAGEINFO {
  DWORD dwCookie;
  int iOrigHeight;
  int iOrigWidth;
  HBITMAP hbm;
  BOOL bOwnBitmap;  // TRUE: the view deletes the bitmap when done with it
};
