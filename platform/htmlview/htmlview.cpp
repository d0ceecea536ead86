// The HTML view control, window class "DISPLAYCLASS": collects a page's text in pieces, lays it
// out at DTM_ENDOFSOURCE at the view's width, asks its parent for every picture (NM_INLINE_IMAGE,
// answered by DTM_SETIMAGE now or later), reports taps on links (NM_HOTSPOT) and scrolls by drag,
// scroll bar and keys. The view's first child is a window of no size that takes the keyboard
// focus for it (applications focus a view through its first child) and passes keys on.
#include "platform/htmlview.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/htmlview/html_page.h"
#include "platform/htmlview/html_text.h"
#include "platform/gdi/surface.h"

namespace {

using qx::html::Page;

constexpr wchar_t kKeyForwarderClass[] = L"DISPLAYCLASS.keys";
constexpr int kLineStep = 16;  // pixels an arrow key or a scroll-bar arrow moves the page
constexpr int kDragSlop = 4;   // stylus travel, in pixels, that turns a tap into a drag
constexpr int kMaxPictureSide = 4096;  // pixels; a larger size reported for a picture is cut

struct HtmlView : qx::ControlData {
  HWND hwnd = nullptr;
  std::wstring source;  // the text received since the last clear, as received
  std::string markup;   // the same as UTF-8 markup (plain text escaped)
  Page page;
  bool shown = false;         // a document is laid out (DTM_ENDOFSOURCE)
  bool requesting = false;    // the pictures of a new document are being asked for
  bool layingOut = false;
  bool ownScrollBar = false;  // created with WS_VSCROLL: the bar stays whatever the page
  bool neededBar = false;     // the last page laid out was taller than the view
  int scrollY = 0;
  // Every new document and every clear starts a new generation; a notification handler that
  // clears or reloads the view ends the work of the older one.
  unsigned long generation = 0;
  DWORD nextCookie = 1;
  std::map<DWORD, std::string> cookies;  // requests of the document on show: cookie → source
  std::vector<HBITMAP> owned;            // bitmaps handed over to the view, deleted at the next clear
  bool pressed = false;
  bool dragging = false;
  POINT pressAt{};
  int pressScroll = 0;

  void DumpFields(qx::Json& json) const override {
    json.String("html", source);
    json.Int("scrollY", scrollY);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    json.BeginArray("links");
    for (const qx::html::LinkBox& link : page.Links()) {
      json.BeginObject();
      json.String("href", link.href);
      RECT rc{origin.x + link.x, origin.y + link.y - scrollY, origin.x + link.x + link.width,
              origin.y + link.y - scrollY + link.height};
      json.Rect("rect", rc);
      json.EndObject();
    }
    json.EndArray();
  }
};

HtmlView* ViewOf(HWND hwnd) { return qx::GetControl<HtmlView>(hwnd); }

int ClientHeight(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc.bottom;
}

int MaxScroll(HtmlView* v) { return std::max(0, v->page.Height() - ClientHeight(v->hwnd)); }

void UpdateScrollBar(HtmlView* v) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, v->page.Height() - 1),
                UINT(std::max(0, ClientHeight(v->hwnd))), v->scrollY, 0};
  SetScrollInfo(v->hwnd, SB_VERT, &si, TRUE);
}

void SetScrollBarShown(HtmlView* v, bool shown) {
  LONG style = GetWindowLongW(v->hwnd, GWL_STYLE);
  bool has = (style & WS_VSCROLL) != 0;
  if (has != shown) SetWindowLongW(v->hwnd, GWL_STYLE, shown ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL));
}

// Lays the document out at the client width. A page taller than the view gets a scroll bar
// (unless the creator gave one) and is laid out beside it. Pages tend to be like the one before,
// so the width that page needed is tried first.
void Relayout(HtmlView* v, bool keepScroll) {
  v->layingOut = true;
  RECT rc{};
  GetClientRect(v->hwnd, &rc);
  int height = rc.bottom;
  if (v->ownScrollBar || !v->shown) {
    v->page.Layout(rc.right, height);
    if (!v->ownScrollBar) SetScrollBarShown(v, false);
  } else {
    bool had = (GetWindowLongW(v->hwnd, GWL_STYLE) & WS_VSCROLL) != 0;
    int full = rc.right + (had ? qx::kScrollBarWidth : 0);
    int narrow = full - qx::kScrollBarWidth;
    bool barFits = full > 2 * qx::kScrollBarWidth;
    // A kept page remembers its heights at both widths, so showing it again lays nothing out.
    bool need = v->neededBar && barFits && v->page.HeightAt(narrow, height) > height;
    if (!need) need = v->page.HeightAt(full, height) > height && barFits;
    v->page.Layout(need ? narrow : full, height);
    v->neededBar = need;
    SetScrollBarShown(v, need);
  }
  v->scrollY = keepScroll ? std::clamp(v->scrollY, 0, MaxScroll(v)) : 0;
  UpdateScrollBar(v);
  InvalidateRect(v->hwnd, nullptr, FALSE);
  v->layingOut = false;
}

void ScrollTo(HtmlView* v, int y) {
  y = std::clamp(y, 0, MaxScroll(v));
  if (y == v->scrollY) return;
  v->scrollY = y;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, y, 0};
  SetScrollInfo(v->hwnd, SB_VERT, &si, TRUE);
  InvalidateRect(v->hwnd, nullptr, FALSE);
}

void ReleaseOwnedBitmaps(HtmlView* v) {
  std::vector<HBITMAP> owned;
  owned.swap(v->owned);
  for (HBITMAP bitmap : owned) DeleteObject(bitmap);
}

// WM_SETTEXT: the document is emptied; a non-empty text starts the next one.
void Clear(HtmlView* v) {
  v->generation++;
  v->requesting = false;
  v->source.clear();
  v->markup.clear();
  v->page.Clear();
  v->cookies.clear();
  v->shown = false;
  v->scrollY = 0;
  ReleaseOwnedBitmaps(v);
  Relayout(v, false);
}

void AddText(HtmlView* v, LPCWSTR text, bool plain) {
  if (!text) return;
  std::wstring_view piece(text);
  v->source.append(piece);
  if (plain) qx::html::AppendEscaped(v->markup, piece);
  else AppendUtf8(v->markup, piece);
}

LRESULT Notify(HWND hwnd, UINT code, const std::wstring& target, DWORD cookie) {
  NM_HTMLVIEW nm{};
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  nm.hdr.code = code;
  nm.szTarget = target.c_str();
  nm.szData = L"";
  nm.dwCookie = cookie;
  return SendMessageW(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// DTM_ENDOFSOURCE: parse, ask for every picture, lay out and show.
void EndOfSource(HtmlView* v) {
  HWND hwnd = v->hwnd;
  unsigned long generation = ++v->generation;
  v->page.Load(v->markup);
  v->cookies.clear();
  v->shown = true;
  v->scrollY = 0;
  std::vector<std::string> wanted = v->page.ImageRequests();
  v->requesting = true;
  for (const std::string& source : wanted) {
    DWORD cookie = v->nextCookie++;
    v->cookies[cookie] = source;
    Notify(hwnd, NM_INLINE_IMAGE, WideFromUtf8(source), cookie);
    // The parent may have destroyed, emptied or reloaded the view meanwhile.
    if (!IsWindow(hwnd) || v->generation != generation) return;
  }
  v->requesting = false;
  Relayout(v, false);
}

LRESULT SetImage(HtmlView* v, const INLINEIMAGEINFO* info) {
  if (!info) return FALSE;
  if (info->hbm && info->bOwnBitmap &&
      std::find(v->owned.begin(), v->owned.end(), info->hbm) == v->owned.end())
    v->owned.push_back(info->hbm);
  auto it = v->cookies.find(info->dwCookie);
  if (it == v->cookies.end()) return FALSE;  // a request of an earlier page
  cairo_surface_t* surface = info->hbm ? qx::BitmapSurface(info->hbm) : nullptr;
  int width = info->iOrigWidth, height = info->iOrigHeight;
  if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    if (width <= 0) width = cairo_image_surface_get_width(surface);
    if (height <= 0) height = cairo_image_surface_get_height(surface);
  }
  v->page.SetImage(it->second, surface, std::clamp(width, 0, kMaxPictureSide), std::clamp(height, 0, kMaxPictureSide));
  if (v->shown && !v->requesting) Relayout(v, true);
  return TRUE;
}

void SetShrink(HtmlView* v, bool on) {
  v->page.SetShrink(on);
  if (v->shown && !v->requesting) Relayout(v, true);
}

void Paint(HtmlView* v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v->hwnd, &ps);
  RECT rc{};
  GetClientRect(v->hwnd, &rc);
  // The page paints its whole area, white first.
  if (cairo_t* cr = qx::DcCairo(dc, &rc)) v->page.Paint(cr, v->scrollY, rc.right, rc.bottom);
  EndPaint(v->hwnd, &ps);
}

void OnStylusDown(HtmlView* v, LPARAM lp) {
  HWND keys = GetWindow(v->hwnd, GW_CHILD);
  SetFocus(keys ? keys : v->hwnd);
  if (!IsWindow(v->hwnd)) return;
  SetCapture(v->hwnd);
  v->pressed = true;
  v->dragging = false;
  v->pressAt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  v->pressScroll = v->scrollY;
}

void OnStylusMove(HtmlView* v, LPARAM lp) {
  if (!v->pressed) return;
  int dx = GET_X_LPARAM(lp) - v->pressAt.x, dy = GET_Y_LPARAM(lp) - v->pressAt.y;
  if (!v->dragging && std::max(std::abs(dx), std::abs(dy)) > kDragSlop) v->dragging = true;
  if (v->dragging) ScrollTo(v, v->pressScroll - dy);
}

// A press released where it started is a tap: on a link it notifies the parent.
void OnStylusUp(HtmlView* v, LPARAM lp) {
  if (!v->pressed) return;
  OnStylusMove(v, lp);
  v->pressed = false;
  ReleaseCapture();
  if (v->dragging) return;
  const qx::html::LinkBox* link = v->page.LinkAt(v->pressAt.x, v->pressAt.y + v->scrollY);
  if (!link) return;
  std::wstring target = WideFromUtf8(link->href);
  Notify(v->hwnd, NM_HOTSPOT, target, 0);
}

void OnScroll(HtmlView* v, WORD code, WORD position = 0) {
  int page = std::max(kLineStep, ClientHeight(v->hwnd) - kLineStep);
  SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  switch (code) {
    case SB_LINEUP: ScrollTo(v, v->scrollY - kLineStep); break;
    case SB_LINEDOWN: ScrollTo(v, v->scrollY + kLineStep); break;
    case SB_PAGEUP: ScrollTo(v, v->scrollY - page); break;
    case SB_PAGEDOWN: ScrollTo(v, v->scrollY + page); break;
    case SB_TOP: ScrollTo(v, 0); break;
    case SB_BOTTOM: ScrollTo(v, MaxScroll(v)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The position in wParam has 16 bits; the bar's own track position has them all. A
      // position that is not the bar's (a program scrolling the view) is taken as it is.
      if (!GetScrollInfo(v->hwnd, SB_VERT, &si)) break;
      ScrollTo(v, WORD(si.nTrackPos) == position ? si.nTrackPos : position);
      break;
    default: break;
  }
}

bool OnKey(HtmlView* v, UINT vk) {
  switch (vk) {
    case VK_UP: OnScroll(v, SB_LINEUP); return true;
    case VK_DOWN: OnScroll(v, SB_LINEDOWN); return true;
    case VK_PRIOR: OnScroll(v, SB_PAGEUP); return true;
    case VK_NEXT: OnScroll(v, SB_PAGEDOWN); return true;
    case VK_HOME: OnScroll(v, SB_TOP); return true;
    case VK_END: OnScroll(v, SB_BOTTOM); return true;
    default: return false;
  }
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
  auto view = std::make_unique<HtmlView>();
  view->hwnd = hwnd;
  view->ownScrollBar = cs && (cs->style & WS_VSCROLL);
  qx::SetControlData(hwnd, std::move(view));
  CreateWindowExW(0, kKeyForwarderClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
  return 0;
}

LRESULT CALLBACK HtmlViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lp));
  HtmlView* v = ViewOf(hwnd);
  if (!v) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY:
      v->generation++;
      v->page.Clear();
      ReleaseOwnedBitmaps(v);
      return 0;
    case WM_SETTEXT:
      Clear(v);
      AddText(v, reinterpret_cast<LPCWSTR>(lp), false);
      return TRUE;
    case DTM_ADDTEXTW: AddText(v, reinterpret_cast<LPCWSTR>(lp), wp != 0); return TRUE;
    case DTM_ENDOFSOURCE: EndOfSource(v); return TRUE;
    case DTM_SETIMAGE: return SetImage(v, reinterpret_cast<const INLINEIMAGEINFO*>(lp));
    case DTM_ENABLESHRINK: SetShrink(v, lp != 0); return 0;
    case DTM_TABLEPAGE: return 0;
    case WM_SIZE:
      if (!v->layingOut) Relayout(v, true);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(v); return 0;
    case WM_LBUTTONDOWN: OnStylusDown(v, lp); return 0;
    case WM_MOUSEMOVE: OnStylusMove(v, lp); return 0;
    case WM_LBUTTONUP: OnStylusUp(v, lp); return 0;
    case WM_VSCROLL: OnScroll(v, LOWORD(wp), HIWORD(wp)); return 0;
    case WM_KEYDOWN:
      if (OnKey(v, UINT(wp))) return 0;
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The view's focus holder: keys typed while it has the focus go to the view.
LRESULT CALLBACK KeyForwarderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      return SendMessageW(GetParent(hwnd), msg, wp, lp);
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

BOOL InitHTMLControl(HINSTANCE inst) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = HtmlViewProc;
  wc.hInstance = inst;
  wc.lpszClassName = DISPLAYCLASS;
  RegisterClassW(&wc);
  WNDCLASSW keys{};
  keys.lpfnWndProc = KeyForwarderProc;
  keys.hInstance = inst;
  keys.lpszClassName = kKeyForwarderClass;
  RegisterClassW(&keys);
  return TRUE;
}
