// The "BUTTON" control: push buttons, check boxes and radio buttons. A tap released inside the
// button (or BM_CLICK) clicks it: automatic check boxes toggle, automatic radio buttons check
// themselves and uncheck the other radio buttons of their group, then BN_CLICKED goes to the
// parent. BM_SETCHECK sent by code changes the mark without notifying. "&&" shows as "&".
#include <vector>

#include "platform/controls/control_util.h"

namespace qx {
namespace {

// Per-window state, made on first use by Data. The check field is the mark shown and returned by
// BM_GETCHECK, pressed gives the pushed look and BM_GETSTATE's pushed bit, and tracking lets a
// stylus-up click only after the stylus went down on this same button.
struct ButtonData : ControlData {
  HFONT font = nullptr;
  UINT check = BST_UNCHECKED;
  bool pressed = false;   // held down with the stylus inside
  bool tracking = false;  // the stylus went down on the button and is not yet up
  void DumpFields(Json& json) const override { json.Int("checked", check); }
};

constexpr UINT kPushedState = 0x0004;  // BM_GETSTATE: shown pushed
constexpr UINT kFocusState = 0x0008;   // BM_GETSTATE: has the focus
constexpr int kMarkSize = 11;           // radio circle and check box square
constexpr int kMarkGap = 2;             // between the mark and the text

ButtonData* Data(HWND hwnd) { return ctl::State<ButtonData>(hwnd); }
DWORD Style(HWND hwnd) { return (DWORD)GetWindowLongW(hwnd, GWL_STYLE); }
// The low four bits of the style pick the kind, so flags in higher bits such as WS_GROUP or BS_
// style modifiers do not change it.
DWORD Kind(DWORD style) { return style & 0x0F; }
bool IsRadio(DWORD style) { return Kind(style) == BS_RADIOBUTTON || Kind(style) == BS_AUTORADIOBUTTON; }
bool IsCheckBox(DWORD style) { return Kind(style) == BS_CHECKBOX || Kind(style) == BS_AUTOCHECKBOX; }

bool IsButton(HWND hwnd) { return GetControl<ButtonData>(hwnd) != nullptr; }

// The radio group of a button: its siblings from the nearest WS_GROUP at or before it up to the
// next WS_GROUP after it, in sibling order.
std::vector<HWND> GroupOf(HWND hwnd) {
  std::vector<HWND> siblings;
  HWND parent = GetParent(hwnd);
  // Without a parent, the walk starts at the first window of the button's own sibling list.
  HWND first = parent ? GetWindow(parent, GW_CHILD) : GetWindow(hwnd, GW_HWNDFIRST);
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) siblings.push_back(w);
  size_t self = 0;
  while (self < siblings.size() && siblings[self] != hwnd) ++self;
  // A button missing from the sibling list forms a group of its own.
  if (self == siblings.size()) return {hwnd};
  size_t begin = self;
  while (begin > 0 && !(GetWindowLongW(siblings[begin], GWL_STYLE) & WS_GROUP)) --begin;
  size_t end = self + 1;
  while (end < siblings.size() && !(GetWindowLongW(siblings[end], GWL_STYLE) & WS_GROUP)) ++end;
  return std::vector<HWND>(siblings.begin() + begin, siblings.begin() + end);
}

void SetCheck(HWND hwnd, UINT check) {
  ButtonData* d = Data(hwnd);
  // An unchanged mark returns early, so a repeated BM_SETCHECK does not repaint.
  if (!d || d->check == check) return;
  d->check = check;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A click by the user or by BM_CLICK.
void Click(HWND hwnd) {
  DWORD style = Style(hwnd);
  ButtonData* d = Data(hwnd);
  if (!d) return;
  // Only the automatic kinds change their own mark; plain check boxes, plain radio buttons and
  // push buttons only notify.
  if (Kind(style) == BS_AUTOCHECKBOX) {
    SetCheck(hwnd, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (Kind(style) == BS_AUTORADIOBUTTON) {
    for (HWND other : GroupOf(hwnd)) {
      // Siblings of other classes and radio buttons that are not automatic keep their marks.
      if (other != hwnd && IsButton(other) && Kind(Style(other)) == BS_AUTORADIOBUTTON) {
        SetCheck(other, BST_UNCHECKED);
      }
    }
    SetCheck(hwnd, BST_CHECKED);
  }
  // The notification goes out after the marks change, so the parent's handler reads the new state.
  ctl::NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, POINT pt) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return PtInRect(&rc, pt) != FALSE;
}

void OnStylusDown(HWND hwnd) {
  // SetFocus runs other windows' focus handlers, which may destroy this one; hence the IsWindow
  // test before its state is touched.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ButtonData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;
  if (!d) return;
  d->tracking = true;
  d->pressed = true;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void OnStylusMove(HWND hwnd, POINT pt) {
  ButtonData* d = Data(hwnd);
  // Moves without a stylus-down on this button are ignored. Only crossing the edge repaints.
  if (!d || !d->tracking) return;
  bool inside = Inside(hwnd, pt);
  if (inside == d->pressed) return;
  d->pressed = inside;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void OnStylusUp(HWND hwnd, POINT pt) {
  ButtonData* d = Data(hwnd);
  if (!d || !d->tracking) return;
  // The pushed look ends at every release. A release outside the client area ends tracking without
  // a click.
  d->tracking = false;
  d->pressed = false;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (Inside(hwnd, pt)) Click(hwnd);
}

void PaintPush(HDC dc, const RECT& rc, DWORD style, bool pressed, const std::wstring& text) {
  HBRUSH frame = (HBRUSH)GetStockObject(BLACK_BRUSH);
  RECT face = rc;
  // A pressed push button is drawn inverted: filled black with white text.
  if (pressed) {
    FillRect(dc, &face, frame);
    SetTextColor(dc, RGB(255, 255, 255));
  }
  FrameRect(dc, &face, frame);
  // The default push button gets a second frame one pixel inside the first.
  if (Kind(style) == BS_DEFPUSHBUTTON) {
    InflateRect(&face, -1, -1);
    FrameRect(dc, &face, frame);
  }
  SetBkMode(dc, TRANSPARENT);
  RECT box = rc;
  DrawTextW(dc, text.c_str(), (int)text.size(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintMark(HDC dc, const RECT& rc, DWORD style, UINT check) {
  // The mark is centred vertically: in a client area 20 pixels high, top = (20 − 11) / 2 = 4.
  int top = rc.top + (rc.bottom - rc.top - kMarkSize) / 2;
  int left = rc.left;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  if (IsRadio(style)) {
    Ellipse(dc, left, top, left + kMarkSize, top + kMarkSize);
    if (check == BST_CHECKED) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      // The dot is inset 3 pixels on each side, leaving 5 pixels inside the 11-pixel circle.
      Ellipse(dc, left + 3, top + 3, left + kMarkSize - 3, top + kMarkSize - 3);
    }
  } else {
    Rectangle(dc, left, top, left + kMarkSize, top + kMarkSize);
    if (check == BST_CHECKED) {
      POINT tick[3] = {{left + 2, top + 5}, {left + 4, top + 8}, {left + 9, top + 2}};
      Polyline(dc, tick, 3);
    }
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  DWORD style = Style(hwnd);
  // Every kind that is not a radio button or check box is painted as a push button.
  bool push = !IsRadio(style) && !IsCheckBox(style);
  HBRUSH brush = ctl::AskParentColors(hwnd, dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC,
                                      GetSysColor(COLOR_BTNTEXT), GetSysColor(push ? COLOR_BTNFACE : COLOR_STATIC),
                                      GetSysColorBrush(push ? COLOR_BTNFACE : COLOR_STATIC));
  // The state is looked up only after the parent's colour handler has run, since that handler may
  // destroy the button.
  ButtonData* d = IsWindow(hwnd) ? Data(hwnd) : nullptr;
  if (d) {
    FillRect(dc, &rc, brush);
    // A disabled button overrides whatever text colour the parent chose.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, ctl::EffectiveFont(d->font));
    std::wstring text = ctl::WithoutPrefixes(ctl::WindowText(hwnd));
    if (push) {
      PaintPush(dc, rc, style, d->pressed, text);
    } else {
      PaintMark(dc, rc, style, d->check);
      RECT box = rc;
      // The text starts 13 pixels in: 11 for the mark plus a 2-pixel gap.
      box.left += kMarkSize + kMarkGap;
      DrawTextW(dc, text.c_str(), (int)text.size(), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

LRESULT OnGetState(HWND hwnd) {
  ButtonData* d = Data(hwnd);
  if (!d) return 0;
  // The check value fills the low bits. A checked, pressed and focused button returns 1 | 4 | 8 =
  // 13.
  LRESULT state = d->check;
  if (d->pressed) state |= kPushedState;
  if (GetFocus() == hwnd) state |= kFocusState;
  return state;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Creating the state here means later messages find it ready.
      Data(hwnd);
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      // The default procedure stores the text before the repaint is asked for.
      LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      // The font is only stored and never deleted here. A nonzero lp asks for a redraw.
      if (ButtonData* d = Data(hwnd)) d->font = (HFONT)wp;
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      ButtonData* d = Data(hwnd);
      return d ? (LRESULT)d->font : 0;
    }
    case WM_LBUTTONDOWN:
      OnStylusDown(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      OnStylusMove(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      OnStylusUp(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_KEYUP:
      // The space key clicks on release, with no stylus tracking.
      if (wp == VK_SPACE) Click(hwnd);
      return 0;
    case BM_GETCHECK: {
      ButtonData* d = Data(hwnd);
      return d ? d->check : 0;
    }
    case BM_SETCHECK:
      // Any value but BST_CHECKED, BST_INDETERMINATE included, unchecks the button. Push buttons
      // ignore the message, and no BN_CLICKED is sent.
      if (IsRadio(Style(hwnd)) || IsCheckBox(Style(hwnd))) SetCheck(hwnd, (UINT)wp == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
      return 0;
    case BM_GETSTATE:
      return OnGetState(hwnd);
    case BM_SETSTATE:
      // This sets only the pushed look; tracking stays off, so a later stylus-up does not click.
      if (ButtonData* d = Data(hwnd)) d->pressed = wp != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      Click(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = L"BUTTON";
  RegisterClassW(&wc);
}

}  // namespace qx

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  // Ids run from first to last inclusive, and ids with no control are skipped. A check outside the
  // range unchecks all of them. The result is TRUE even when no control exists.
  for (int id = first; id <= last; ++id) {
    HWND button = GetDlgItem(dlg, id);
    if (button) SendMessageW(button, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND button = GetDlgItem(dlg, id);
  // A missing control reads as 0, the unchecked value.
  return button ? (UINT)SendMessageW(button, BM_GETCHECK, 0, 0) : 0;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND button = GetDlgItem(dlg, id);
  if (!button) return FALSE;
  // The value goes through unchanged; BM_SETCHECK turns anything but BST_CHECKED into unchecked.
  SendMessageW(button, BM_SETCHECK, check, 0);
  return TRUE;
}
