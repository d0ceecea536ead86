// The "STATIC" control: a text (left, centred or right, word-wrapped unless SS_LEFTNOWORDWRAP)
// or a bitmap picture (SS_BITMAP). Colours come from the parent's WM_CTLCOLORSTATIC answer. With
// SS_NOTIFY a tap is reported as WM_COMMAND with STN_CLICKED (0) in the high word; without it
// the control lets taps through to what lies beneath, as the real control does.
#include "platform/controls/control_util.h"

namespace qx {
namespace {

struct StaticData : ControlData {
  HFONT font = nullptr;
  HBITMAP image = nullptr;
  bool ownsImage = false;  // loaded from the application's resources for a dialog template
  bool pressed = false;
  ~StaticData() override {
    if (ownsImage && image) DeleteObject(image);
  }
  bool PassesTaps(DWORD style) const override { return !(style & SS_NOTIFY); }
};

StaticData* Data(HWND hwnd) { return ctl::State<StaticData>(hwnd); }
DWORD Style(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_STYLE); }
DWORD Kind(DWORD style) { return style & 0x1F; }

// A picture static takes the size of its bitmap, unless it centres the image in its own size.
void FitToImage(HWND hwnd, HBITMAP image) {
  if (!image || (Style(hwnd) & SS_CENTERIMAGE)) return;
  BITMAP bm{};
  if (!GetObjectW(image, sizeof(bm), &bm)) return;
  SetWindowPos(hwnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
  StaticData* d = Data(hwnd);
  if (!d || !cs) return;
  // A dialog template names the picture by its resource number in place of the text.
  if (Kind((DWORD)cs->style) == SS_BITMAP && cs->lpszName && IS_INTRESOURCE(cs->lpszName)) {
    d->image = LoadBitmapW(cs->hInstance, cs->lpszName);
    d->ownsImage = d->image != nullptr;
    FitToImage(hwnd, d->image);
  }
}

LRESULT OnSetImage(HWND hwnd, WPARAM type, HBITMAP image) {
  StaticData* d = Data(hwnd);
  if (!d || type != IMAGE_BITMAP) return 0;
  HBITMAP old = d->image;
  d->image = image;
  d->ownsImage = false;  // the caller owns the new picture, and now the old one too
  FitToImage(hwnd, image);
  InvalidateRect(hwnd, nullptr, TRUE);
  return (LRESULT)old;
}

void PaintText(HWND hwnd, HDC dc, const RECT& rc, DWORD style, HFONT font) {
  std::wstring text = ctl::WindowText(hwnd);
  if (!(style & SS_NOPREFIX)) text = ctl::WithoutPrefixes(text);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldFont = SelectObject(dc, ctl::EffectiveFont(font));
  UINT format = DT_NOPREFIX | DT_EXPANDTABS;
  switch (Kind(style)) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  RECT box = rc;
  DrawTextW(dc, text.c_str(), (int)text.size(), &box, format);
  SelectObject(dc, oldFont);
}

void PaintImage(HDC dc, const RECT& rc, DWORD style, HBITMAP image) {
  BITMAP bm{};
  if (!image || !GetObjectW(image, sizeof(bm), &bm)) return;
  int x = 0, y = 0;
  if (style & SS_CENTERIMAGE) {
    x = (rc.right - bm.bmWidth) / 2;
    y = (rc.bottom - bm.bmHeight) / 2;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HBRUSH brush = ctl::AskParentColors(hwnd, dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_STATICTEXT),
                                      GetSysColor(COLOR_STATIC), GetSysColorBrush(COLOR_STATIC));
  // The parent may have destroyed the control while answering.
  StaticData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;
  if (d) {
    FillRect(dc, &rc, brush);
    DWORD style = Style(hwnd);
    if (Kind(style) == SS_BITMAP) PaintImage(dc, rc, style, d->image);
    else PaintText(hwnd, dc, rc, style, d->font);
  }
  EndPaint(hwnd, &ps);
}

void OnStylusUp(HWND hwnd, POINT pt) {
  StaticData* d = Data(hwnd);
  if (!d || !d->pressed) return;
  d->pressed = false;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  if ((Style(hwnd) & SS_NOTIFY) && PtInRect(&rc, pt)) ctl::NotifyParent(hwnd, STN_CLICKED);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreate(hwnd, (const CREATESTRUCTW*)lp);
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      if (StaticData* d = Data(hwnd)) d->font = (HFONT)wp;
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      StaticData* d = Data(hwnd);
      return d ? (LRESULT)d->font : 0;
    }
    case STM_SETIMAGE:
      return OnSetImage(hwnd, wp, (HBITMAP)lp);
    case STM_GETIMAGE: {
      StaticData* d = Data(hwnd);
      return d && wp == IMAGE_BITMAP ? (LRESULT)d->image : 0;
    }
    case WM_LBUTTONDOWN:
      if (StaticData* d = Data(hwnd)) d->pressed = true;
      return 0;
    case WM_LBUTTONUP:
      OnStylusUp(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = StaticProc;
  wc.lpszClassName = L"STATIC";
  RegisterClassW(&wc);
}

}  // namespace qx
