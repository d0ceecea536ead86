// The toolbar control (class "ToolbarWindow32", made by CreateToolbarEx from a bitmap strip):
// a row of image buttons with command ids, states and tooltips.
//
// Geometry: buttons sit side by side from x 2, each in a slot as tall as the toolbar and
// 6 pixels wider than the button size, the image centred in it; a separator takes 8 pixels and a
// hidden button none. A toolbar made by CreateToolbarEx is as wide as its parent's client area
// and max(24, button height + 6) pixels high (24 for 18 × 18 buttons), at the top of the parent
// (bottom with CCS_BOTTOM) unless CCS_NOPARENTALIGN; CCS_NORESIZE keeps the size when the
// button size changes afterwards.
//
// Stylus: a tap (stylus-down and stylus-up on the same button) on an enabled button sends
// WM_COMMAND (MAKEWPARAM(command, 0), toolbar) to the parent at the stylus-up. A greyed
// (indeterminate or not enabled) button shows no press and sends nothing; a release outside
// the button sends nothing.
// Tooltips: while the stylus stays down on a button that has a tooltip text and the program has
// handled everything the press produced (the press-and-hold of the device, made deterministic),
// a small top-level window with the text appears above the button; it goes at the release.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/commctrl/commctrl_local.h"
#include "platform/controls/control_util.h"

namespace qx {
namespace {

constexpr int kLeftMargin = 2;
constexpr int kSlotExtra = 6;
constexpr int kSeparatorWidth = 8;
constexpr int kMinHeight = 24;
constexpr int kDefaultButton = 18;
// Posted at a press; when it arrives everything the press produced has been handled.
constexpr UINT kHoldCheck = WM_USER + 0x3F0;
constexpr wchar_t kTooltipClass[] = L"QxToolTip";
constexpr COLORREF kTooltipBack = RGB(255, 255, 225);

struct Button {
  int image = 0;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  std::wstring tooltip;
};

struct Toolbar : ControlData {
  HWND hwnd = nullptr;
  std::vector<Button> buttons;
  HIMAGELIST images = nullptr;  // owned
  int buttonW = kDefaultButton, buttonH = kDefaultButton;
  int bitmapW = kDefaultButton, bitmapH = kDefaultButton;
  int pressed = -1;        // button held down by the stylus, −1 for none
  bool pressedInside = false;
  WPARAM pressSerial = 0;
  HWND tooltip = nullptr;

  ~Toolbar() override {
    if (images) ImageList_Destroy(images);
  }
  void DumpFields(Json& json) const override;
};

Toolbar* Data(HWND hwnd) {
  Toolbar* tb = ctl::State<Toolbar>(hwnd);
  if (tb) tb->hwnd = hwnd;
  return tb;
}

bool IsSeparator(const Button& b) { return (b.style & TBSTYLE_SEP) != 0; }
bool IsHidden(const Button& b) { return (b.state & TBSTATE_HIDDEN) != 0; }
// Greyed buttons (indeterminate, or not enabled) neither press nor send.
bool IsActive(const Button& b) {
  return !IsSeparator(b) && !IsHidden(b) && (b.state & TBSTATE_ENABLED) && !(b.state & TBSTATE_INDETERMINATE);
}

int HeightFor(int buttonH) { return std::max(kMinHeight, buttonH + kSlotExtra); }

// The client rectangle of button i; empty for a hidden one.
RECT ButtonRect(const Toolbar* tb, int index, int clientHeight) {
  int x = kLeftMargin;
  for (int i = 0; i < static_cast<int>(tb->buttons.size()); ++i) {
    const Button& b = tb->buttons[i];
    int width = IsHidden(b) ? 0 : IsSeparator(b) ? kSeparatorWidth : tb->buttonW + kSlotExtra;
    if (i == index) return RECT{x, 0, x + width, clientHeight};
    x += width;
  }
  return RECT{0, 0, 0, 0};
}

int ButtonAt(HWND hwnd, const Toolbar* tb, POINT pt) {
  int h = ctl::ClientHeight(hwnd);
  for (int i = 0; i < static_cast<int>(tb->buttons.size()); ++i) {
    const Button& b = tb->buttons[i];
    if (IsSeparator(b) || IsHidden(b)) continue;
    RECT rc = ButtonRect(tb, i, h);
    if (PtInRect(&rc, pt)) return i;
  }
  return -1;
}

int IndexOfCommand(const Toolbar* tb, WPARAM command) {
  for (int i = 0; i < static_cast<int>(tb->buttons.size()); ++i)
    if (!IsSeparator(tb->buttons[i]) && tb->buttons[i].command == static_cast<int>(command)) return i;
  return -1;
}

void HideTooltip(Toolbar* tb) {
  HWND tip = tb->tooltip;
  tb->tooltip = nullptr;
  if (tip && IsWindow(tip)) DestroyWindow(tip);
}

void ShowTooltip(HWND hwnd, Toolbar* tb) {
  if (tb->pressed < 0 || tb->pressed >= static_cast<int>(tb->buttons.size())) return;
  const std::wstring& text = tb->buttons[tb->pressed].tooltip;
  if (text.empty()) return;
  HideTooltip(tb);
  ctl::TextMeter meter(nullptr);
  int width = meter.Width(text) + 8;
  int height = meter.LineHeight() + 4;
  RECT button = ButtonRect(tb, tb->pressed, ctl::ClientHeight(hwnd));
  POINT topLeft{button.left, button.top}, bottomRight{button.right, button.bottom};
  ClientToScreen(hwnd, &topLeft);
  ClientToScreen(hwnd, &bottomRight);
  int x = std::clamp<int>(topLeft.x, 0, std::max(0, kScreenWidth - width));
  int y = topLeft.y - height - 2;
  if (y < kWorkTop) y = bottomRight.y + 2;
  HWND tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTooltipClass, text.c_str(), WS_POPUP | WS_BORDER, x,
                             y, width, height, hwnd, nullptr, nullptr, nullptr);
  if (!tip) return;
  // Creation may have run arbitrary code; the toolbar must still be there to own the tooltip.
  if (!IsWindow(hwnd)) {
    DestroyWindow(tip);
    return;
  }
  tb->tooltip = tip;
  ShowWindow(tip, SW_SHOWNA);
}

// A greyed button: the image in light grey, its luminance lifted towards the face colour, drawn
// at 60 % opacity.
void DrawGreyed(HDC dc, HBITMAP image, int x, int y) {
  BitmapPixels src;
  if (!GetBitmapPixels(image, &src)) return;
  HBITMAP grey = CreateAlphaBitmap(src.width, src.height);
  BitmapPixels dst;
  if (!GetBitmapPixels(grey, &dst)) {
    DeleteObject(grey);
    return;
  }
  for (int row = 0; row < src.height; ++row) {
    const uint32_t* in = src.pixels + static_cast<size_t>(row) * src.stride;
    uint32_t* out = dst.pixels + static_cast<size_t>(row) * dst.stride;
    for (int col = 0; col < src.width; ++col) {
      uint32_t p = in[col];
      uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Luminance, lifted towards light grey (premultiplied: scale the lift by alpha).
      uint32_t l = (r * 77 + g * 151 + b * 28) >> 8;
      l = (l + a * 2) / 3;
      out[col] = (a << 24) | (l << 16) | (l << 8) | l;
    }
  }
  BitmapPixelsChanged(grey);
  DrawBitmap(dc, x, y, grey, 0.6);
  DeleteObject(grey);
}

void Bevel(HDC dc, const RECT& rc, bool sunken) {
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, sunken ? dark : light);
  MoveToEx(dc, rc.left, rc.bottom - 1, nullptr);
  LineTo(dc, rc.left, rc.top);
  LineTo(dc, rc.right - 1, rc.top);
  SelectObject(dc, sunken ? light : dark);
  LineTo(dc, rc.right - 1, rc.bottom - 1);
  LineTo(dc, rc.left, rc.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
}

void Paint(HWND hwnd, Toolbar* tb) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  if (GetWindowLongW(hwnd, GWL_STYLE) & TBSTYLE_TRANSPARENT) {
    // The parent shows through wherever no button is drawn.
    ClearToTransparent(dc);
  } else {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  }
  for (int i = 0; i < static_cast<int>(tb->buttons.size()); ++i) {
    const Button& b = tb->buttons[i];
    if (IsSeparator(b) || IsHidden(b)) continue;
    RECT slot = ButtonRect(tb, i, client.bottom);
    bool down = (i == tb->pressed && tb->pressedInside && IsActive(b)) || (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED));
    int x = slot.left + (slot.right - slot.left - tb->bitmapW) / 2;
    int y = (client.bottom - tb->bitmapH) / 2;
    if (down) {
      RECT frame{slot.left + 1, std::max<LONG>(0, y - 2), slot.right - 1,
                 std::min<LONG>(client.bottom, y + tb->bitmapH + 2)};
      Bevel(dc, frame, true);
      ++x;
      ++y;
    }
    HBITMAP image = ImageListImage(tb->images, b.image);
    if (!image) continue;
    if (IsActive(b)) {
      DrawBitmap(dc, x, y, image);
    } else {
      DrawGreyed(dc, image, x, y);
    }
  }
  EndPaint(hwnd, &ps);
}

void OnStylusDown(HWND hwnd, Toolbar* tb, POINT pt) {
  HideTooltip(tb);
  int index = ButtonAt(hwnd, tb, pt);
  tb->pressed = index;
  tb->pressedInside = index >= 0;
  if (index < 0) return;
  ++tb->pressSerial;
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessageW(hwnd, kHoldCheck, tb->pressSerial, 0);
}

void OnStylusMove(HWND hwnd, Toolbar* tb, POINT pt) {
  if (tb->pressed < 0) return;
  bool inside = ButtonAt(hwnd, tb, pt) == tb->pressed;
  if (inside != tb->pressedInside) {
    tb->pressedInside = inside;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

void OnStylusUp(HWND hwnd, Toolbar* tb, POINT pt) {
  int index = tb->pressed;
  tb->pressed = -1;
  tb->pressedInside = false;
  HideTooltip(tb);
  if (index < 0) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (index >= static_cast<int>(tb->buttons.size()) || ButtonAt(hwnd, tb, pt) != index) return;
  const Button& b = tb->buttons[index];
  if (!IsActive(b)) return;
  HWND parent = GetParent(hwnd);
  if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(b.command, 0), reinterpret_cast<LPARAM>(hwnd));
}

void SetButtonSize(HWND hwnd, Toolbar* tb, int cx, int cy) {
  if (cx > 0) tb->buttonW = cx;
  if (cy > 0) tb->buttonH = cy;
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & CCS_NORESIZE)) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, HeightFor(tb->buttonH),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

const char* StateName(BYTE state) {
  if (state & TBSTATE_HIDDEN) return "hidden";
  if (state & TBSTATE_INDETERMINATE) return "indeterminate";
  if (!(state & TBSTATE_ENABLED)) return "disabled";
  if (state & TBSTATE_PRESSED) return "pressed";
  if (state & TBSTATE_CHECKED) return "checked";
  return "enabled";
}

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Toolbar* tb = Data(hwnd);
  if (!tb) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      HideTooltip(tb);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, tb);
      return 0;
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      OnStylusDown(hwnd, tb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      OnStylusMove(hwnd, tb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      OnStylusUp(hwnd, tb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case kHoldCheck:
      if (wp == tb->pressSerial && tb->pressed >= 0 && StylusIsDown()) ShowTooltip(hwnd, tb);
      return 0;

    case TB_SETSTATE: {
      int i = IndexOfCommand(tb, wp);
      if (i < 0) return FALSE;
      tb->buttons[i].state = static_cast<BYTE>(LOWORD(lp));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TB_GETSTATE: {
      int i = IndexOfCommand(tb, wp);
      return i < 0 ? -1 : tb->buttons[i].state;
    }
    case TB_ENABLEBUTTON: {
      int i = IndexOfCommand(tb, wp);
      if (i < 0) return FALSE;
      BYTE& state = tb->buttons[i].state;
      state = LOWORD(lp) ? (state | TBSTATE_ENABLED) : (state & ~TBSTATE_ENABLED);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(tb->buttons.size());
    case TB_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lp);
      if (!rc || wp >= tb->buttons.size()) return FALSE;
      *rc = ButtonRect(tb, static_cast<int>(wp), ctl::ClientHeight(hwnd));
      return TRUE;
    }
    case TB_BUTTONSTRUCTSIZE:
      return 0;
    case TB_SETBUTTONSIZE:
      SetButtonSize(hwnd, tb, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      return TRUE;
    case TB_SETBITMAPSIZE:
      if (static_cast<short>(LOWORD(lp)) > 0) tb->bitmapW = static_cast<short>(LOWORD(lp));
      if (static_cast<short>(HIWORD(lp)) > 0) tb->bitmapH = static_cast<short>(HIWORD(lp));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TB_SETTOOLTIPS: {
      auto* texts = reinterpret_cast<const LPCWSTR*>(lp);
      size_t next = 0;
      for (Button& b : tb->buttons) {
        if (IsSeparator(b)) continue;
        if (!texts || next >= wp) break;
        b.tooltip = texts[next] ? texts[next] : L"";
        ++next;
      }
      return TRUE;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Toolbar::DumpFields(Json& json) const {
  json.BeginArray("buttons");
  int h = hwnd ? ctl::ClientHeight(hwnd) : 0;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    const Button& b = buttons[i];
    if (IsSeparator(b)) continue;
    RECT rc = ButtonRect(this, i, h);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    if (hwnd) {
      ClientToScreen(hwnd, &tl);
      ClientToScreen(hwnd, &br);
    }
    json.BeginObject();
    json.Int("command", b.command);
    json.String("state", std::string(StateName(b.state)));
    json.String("tooltip", b.tooltip);
    json.Rect("rect", RECT{tl.x, tl.y, br.x, br.y});
    json.EndObject();
  }
  json.EndArray();
}

// ---- The tooltip window: the text on a pale ground with a thin frame; it never takes input.

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (!dc) return 0;
      RECT rc{};
      GetClientRect(hwnd, &rc);
      HBRUSH back = CreateSolidBrush(kTooltipBack);
      FillRect(dc, &rc, back);
      DeleteObject(back);
      std::wstring text = ctl::WindowText(hwnd);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(dc, ctl::EffectiveFont(nullptr));
      RECT textRect{rc.left + 3, rc.top, rc.right - 1, rc.bottom};
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterToolbarClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ToolbarProc;
  wc.lpszClassName = TOOLBARCLASSNAMEW;
  RegisterClassW(&wc);
  WNDCLASSW tip{};
  tip.lpfnWndProc = TooltipProc;
  tip.lpszClassName = kTooltipClass;
  RegisterClassW(&tip);
}

}  // namespace qx

HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int nBitmaps, HINSTANCE bmInst, UINT_PTR bmId,
                     LPCTBBUTTON buttons, int nButtons, int dxButton, int dyButton, int dxBitmap, int dyBitmap,
                     UINT structSize) {
  (void)structSize;
  using namespace qx;
  if (!parent || !IsWindow(parent)) return nullptr;
  int bitmapW = dxBitmap > 0 ? dxBitmap : kDefaultButton;
  int bitmapH = dyBitmap > 0 ? dyBitmap : kDefaultButton;
  int buttonW = dxButton > 0 ? dxButton : bitmapW;
  int buttonH = dyButton > 0 ? dyButton : bitmapH;
  RECT parentRect{};
  GetClientRect(parent, &parentRect);
  int height = HeightFor(buttonH);
  int y = 0;
  if (!(style & CCS_NOPARENTALIGN) && (style & CCS_BOTTOM) == CCS_BOTTOM) y = parentRect.bottom - height;
  HWND hwnd = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | style, 0, y, parentRect.right, height, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), bmInst, nullptr);
  if (!hwnd) return nullptr;
  Toolbar* tb = Data(hwnd);
  if (!tb) return hwnd;
  tb->bitmapW = bitmapW;
  tb->bitmapH = bitmapH;
  tb->buttonW = buttonW;
  tb->buttonH = buttonH;
  tb->images = ImageList_Create(bitmapW, bitmapH, ILC_COLOR, std::max(nBitmaps, 0), 0);
  HBITMAP strip = LoadBitmapW(bmInst, MAKEINTRESOURCE(bmId));
  if (strip) {
    ImageList_Add(tb->images, strip, nullptr);
    DeleteObject(strip);
  }
  for (int i = 0; buttons && i < nButtons; ++i) {
    Button b;
    b.image = buttons[i].iBitmap;
    b.command = buttons[i].idCommand;
    b.state = buttons[i].fsState;
    b.style = buttons[i].fsStyle;
    tb->buttons.push_back(b);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}
