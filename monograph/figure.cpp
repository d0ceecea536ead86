// The figure window (class "APPENDIX1"): a bordered pop-up over the window that asked for it, a
// yellow title bar with the figure's caption and a close box, and an HTML view holding a page of
// one picture. The picture is a JPEG file of the content folder, decoded when the view asks for it.
#include <cwchar>

#include "content/content_path.h"
#include "monograph/popups.h"
#include "platform/htmlview.h"
#include "render/focus.h"
#include "render/jpeg.h"
#include "common/globals.h"

// ShowFigure sets this before the window is made. OnCreate and OnNotify both look the figure up by
// it.
wchar_t g_szFigureName[kFigureNameMax];
// Replaced by each OnCreate, so it names the view of the newest figure window.
HWND g_hwndFigureView;
// Assigned only when the figure is found, so an unknown name leaves the previous caption in the
// title bar.
std::wstring g_szFigureCaption;

namespace {
const wchar_t kClassName[] = L"APPENDIX1";

// Looked up by exact match on the first column. Captions may repeat ("Figure 1" appears twice),
// but names differ. File paths are resolved against the content folder by ContentPath.
const FigureEntry kFigures[] = {
    {L"IDBM_A1", L"Figure 1", L"images\\AF1.jpg"},
    {L"IDBM_A2", L"Figure 2", L"images\\AF2.jpg"},
    {L"IDBM_A3", L"Figure 3", L"images\\AF3.jpg"},
    {L"IDBM_A4", L"Figure 4", L"images\\AF4.jpg"},
    {L"IDBM_A5", L"Figure 5", L"images\\AF5.jpg"},
    {L"IDBM_T1", L"Figure 1", L"images\\847F.jpg"},
    {L"IDBM_T2", L"Normal", L"images\\TF2.jpg"},
    {L"IDBM_T3", L"Restrictive", L"images\\TF3.jpg"},
    {L"IDBM_T4", L"Obstructive", L"images\\TF4.jpg"},
    {L"IDBM_T5", L"Small airway disease", L"images\\TF5.jpg"},
    {L"IDBM_T6", L"Fixed upper airway obstruction", L"images\\TF6.jpg"},
    {L"IDBM_T7", L"Variable upper airway obstruction", L"images\\TF7.jpg"},
    {L"IDBM_T8", L"Sleep Apnea Disorder", L"images\\TF8.jpg"},
    {L"IDBM_T9", L"see figure of normal ECG", L"images\\460F.jpg"},
};

// Screen layout of the window.
constexpr int kWindowX = 15;
constexpr int kWindowY = 70;
constexpr int kWindowHeight = 225;
// The view keeps kViewX pixels on each side (its width is client width minus 8) and starts kViewY
// pixels down, below the 18-pixel title bar.
constexpr int kViewX = 4;
constexpr int kViewY = 24;
constexpr int kViewHeight = 198;
// The title bar keeps its length on a wider window, and the close box its place.
constexpr RECT kTitleBar = {0, 0, 225, 18};
// The caption is inset 2 pixels from the title bar's left edge.
constexpr RECT kCaption = {2, 0, 225, 18};
constexpr int kCloseBoxX = 205;
constexpr int kCloseBoxY = 2;
constexpr int kCloseBoxSide = 20;
constexpr RECT kCloseZone = {206, 1, 239, 19};  // inclusive
constexpr COLORREF kTitleColour = RGB(255, 255, 138);

void OnCreate(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  g_hwndFigureView = CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE, kViewX, kViewY,
                                     client.right - 2 * kViewX, kViewHeight, hwnd,
                                     HMENU(intptr_t(kIdFigureView)), g_hInst, nullptr);
  SendMessageW(g_hwndFigureView, WM_SETTEXT, 0, LPARAM(L""));
  // Shrinking is turned off so the picture keeps its own size.
  SendMessageW(g_hwndFigureView, DTM_ENABLESHRINK, 0, FALSE);
  if (const FigureEntry* figure = FindFigure(g_szFigureName)) {
    // The IMG source is the figure's name. OnNotify ignores the requested source and decodes the
    // file of g_szFigureName instead.
    std::wstring page = std::wstring(L"<html><IMG SRC=") + figure->name + L"></IMG></html>";
    SendMessageW(g_hwndFigureView, DTM_ADDTEXTW, FALSE, LPARAM(page.c_str()));
    g_szFigureCaption = figure->caption;
  }
  // Sent even for an unknown name, so the view is ended with an empty page.
  SendMessageW(g_hwndFigureView, DTM_ENDOFSOURCE, 0, 0);
}

// The view asks for its one picture: the figure's JPEG file, decoded now. The view owns the
// bitmap from here on.
LRESULT OnNotify(const NMHDR* hdr) {
  // Every other notification, and every sender other than the view, gets 0.
  if (!hdr || hdr->idFrom != UINT_PTR(kIdFigureView) || hdr->code != NM_INLINE_IMAGE) return 0;
  const NM_HTMLVIEW* note = reinterpret_cast<const NM_HTMLVIEW*>(hdr);
  HBITMAP bitmap = nullptr;
  if (const FigureEntry* figure = FindFigure(g_szFigureName)) {
    std::string path = ContentPath(figure->file);
    bitmap = LoadJpegBitmap(path.c_str());
  }
  INLINEIMAGEINFO info = {};
  info.dwCookie = note->dwCookie;
  BITMAP size = {};
  // When the file cannot be loaded, the request is still answered, with a null bitmap and zero
  // sizes.
  if (bitmap && GetObjectW(bitmap, sizeof size, &size)) {
    info.iOrigHeight = size.bmHeight;
    info.iOrigWidth = size.bmWidth;
  }
  info.hbm = bitmap;
  info.bOwnBitmap = TRUE;
  SendMessageW(g_hwndFigureView, DTM_SETIMAGE, 0, LPARAM(&info));
  return 1;
}

void OnPaint(HWND hwnd) {
  // Brush and pen are made on every paint. The pen is deselected before both are deleted after
  // EndPaint.
  HBRUSH brush = CreateSolidBrush(kTitleColour);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, kTitleBar.left, kTitleBar.top, kTitleBar.right, kTitleBar.bottom);
  FillRect(dc, &kTitleBar, brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT caption = kCaption;
  DrawTextW(dc, g_szFigureCaption.c_str(), -1, &caption, 0);
  DrawCloseBox(hwnd, dc, kCloseBoxX, kCloseBoxY, kCloseBoxSide);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
  DeleteObject(brush);
  DeleteObject(pen);
}

LRESULT CALLBACK FigureWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // The close box is attached before OnCreate and released on WM_DESTROY.
      AttachCloseBox(hwnd);
      OnCreate(hwnd);
      return 0;
    case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lp));
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_LBUTTONDOWN:
      // lp carries the click's client coordinates, checked against the inclusive close zone.
      if (InCloseZone(lp, kCloseZone)) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: ReleaseCloseBox(hwnd); return 0;
    case WM_COMMAND: return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

const FigureEntry* FindFigure(const wchar_t* name) {
  // Null for a null or unknown name.
  if (!name) return nullptr;
  for (const FigureEntry& figure : kFigures)
    if (wcscmp(figure.name, name) == 0) return &figure;
  return nullptr;
}

void OpenFigureWindow(HWND parent) {
  RegisterWindowClass(kClassName, FigureWndProc);
  RECT parentClient = {};
  GetClientRect(parent, &parentClient);
  // WM_CREATE runs inside this call, so g_hwndFigureView already exists when FocusFirstChild runs
  // below.
  g_hwndFigure = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_VISIBLE | WS_BORDER, kWindowX, kWindowY,
                                 parentClient.right - kWindowX, kWindowHeight, parent, nullptr, g_hInst, nullptr);
  AddPopup(g_hwndFigure, parent);
  FocusFirstChild(g_hwndFigureView);
}

void ShowFigure(HWND parent, const wchar_t* name) {
  // A null name becomes empty, so FindFigure finds nothing and the window shows an empty page.
  // Longer names are cut to kFigureNameMax - 1 characters.
  wcsncpy(g_szFigureName, name ? name : L"", kFigureNameMax - 1);
  g_szFigureName[kFigureNameMax - 1] = 0;
  // Any earlier figure window is destroyed before the new one is made. The name must already be
  // stored, because the new window reads it while being created.
  if (g_hwndFigure && IsWindow(g_hwndFigure)) DestroyWindow(g_hwndFigure);
  OpenFigureWindow(parent);
}
