// The table window (class "TableWndClss"): a bordered pop-up over the monograph, the table's
// caption in a blue band with a close box, and an HTML view showing the table converted from its
// markup in one piece.
#include <string>

#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "monograph/popups.h"
#include "platform/htmlview.h"
#include "platform/shell.h"
#include "render/focus.h"
#include "render/highlight.h"
#include "render/table_markup.h"
#include "common/globals.h"

HWND g_hwndTable;
std::wstring g_szTableCaption;
std::wstring g_szTablePage;

namespace {
const wchar_t kClassName[] = L"TableWndClss";
const wchar_t kTableDatabase[] = L"QLXTblMst.pdb";
constexpr size_t kMarkupOffset = 4;  // after the record's number

// Screen layout of the window.
constexpr int kWindowX = 2;
constexpr int kWindowY = 70;
constexpr int kWindowInsetWidth = 4;
constexpr int kWindowInsetHeight = 2;
constexpr int kBandShort = 20;   // captions of up to 30 characters
constexpr int kBandMiddle = 35;  // 31 to 60
constexpr int kBandLong = 50;    // 61 or more
constexpr int kCaptionLeft = 2;
constexpr int kCaptionTop = 2;
constexpr int kCloseBoxFromRight = 17;
constexpr int kCloseBoxSide = 20;
constexpr RECT kCloseZone = {216, 3, 229, 16};  // inclusive
constexpr COLORREF kBandColour = RGB(183, 219, 255);
constexpr COLORREF kCaptionColour = RGB(0, 75, 151);

// The bottom of the caption band, which is also the top of the view.
int BandBottom(size_t captionLength) {
  if (captionLength > 60) return kBandLong;
  if (captionLength > 30) return kBandMiddle;
  return kBandShort;
}

// The markup of table n, widened; false when the record cannot be had.
bool ReadTableMarkup(int n, std::wstring* markup) {
  std::string path = ContentPath(kTableDatabase);
  FILE* db = PdbOpen(path.c_str());
  if (!db) return false;
  unsigned size = 0;
  unsigned char* record = n > 0 ? PdbReadRecord(db, unsigned(n), &size) : nullptr;
  PdbClose(db);
  if (!record) return false;
  PdbDecodeRecord(record, size);
  std::string_view text;
  if (size > kMarkupOffset) {
    text = std::string_view(reinterpret_cast<const char*>(record) + kMarkupOffset, size - kMarkupOffset);
    text = text.substr(0, text.find('\0'));
  }
  *markup = CodePageToWideString(text);
  PdbFreeRecord(record);
  return true;
}

void OnPaint(HWND hwnd) {
  HBRUSH brush = CreateSolidBrush(kBandColour);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kCaptionColour);
  RECT caption = {kCaptionLeft, kCaptionTop, client.right - kCloseBoxFromRight, BandBottom(g_szTableCaption.size())};
  DrawTextW(dc, g_szTableCaption.c_str(), -1, &caption, DT_WORDBREAK);
  DrawCloseBox(hwnd, dc, client.right - kCloseBoxFromRight, kCaptionTop, kCloseBoxSide);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
  DeleteObject(brush);
  SHFullScreen(hwnd, SHFS_HIDESIPBUTTON);
}

// Links and pictures of a table page are not answered.
LRESULT CALLBACK TableWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: AttachCloseBox(hwnd); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_LBUTTONDOWN:
      if (InCloseZone(lp, kCloseZone)) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: ReleaseCloseBox(hwnd); return 0;
    case WM_COMMAND: return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

int OpenTableWindow(HWND parent, int n) {
  RegisterWindowClass(kClassName, TableWndProc);
  std::wstring markup;
  if (!ReadTableMarkup(n, &markup)) return 0;

  RECT parentClient = {};
  GetClientRect(parent, &parentClient);
  HWND table = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_VISIBLE | WS_BORDER, kWindowX, kWindowY,
                               parentClient.right - kWindowInsetWidth, parentClient.bottom - kWindowInsetHeight,
                               parent, nullptr, g_hInst, nullptr);
  if (!table) return 0;
  g_hwndTable = table;
  AddPopup(table, parent);
  RECT client;
  GetClientRect(table, &client);
  HWND view = CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE, 0, kBandShort, client.right,
                              client.bottom - kBandShort, table, HMENU(intptr_t(kIdTableView)), g_hInst, nullptr);
  SendMessageW(view, DTM_TABLEPAGE, 0, 0);
  SendMessageW(view, WM_SETTEXT, 0, LPARAM(L""));

  TablePage page = ConvertTableMarkup(markup);
  // A table without a caption shows an empty band, never the caption of the table before it.
  g_szTableCaption = page.caption;
  g_szTablePage = page.page;
  if (!g_pageHighlight.empty()) page.page = HighlightWords(page.page, TakePageHighlight());
  SendMessageW(view, DTM_ADDTEXTW, FALSE, LPARAM(page.page.c_str()));
  SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);

  int band = BandBottom(g_szTableCaption.size());
  if (band != kBandShort) MoveWindow(view, 0, band, client.right, client.bottom - band, FALSE);
  ShowWindow(view, SW_SHOW);
  InvalidateRect(table, nullptr, TRUE);
  FocusFirstChild(view);
  return 1;
}
