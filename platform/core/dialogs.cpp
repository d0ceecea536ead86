// Modal dialogs built from templates in dialog units, message boxes, and the nested modal loop
// they share. While one runs its owner is disabled, so taps on the owner do nothing.
//
// Dialog units: a horizontal unit is 23/16 pixel and a vertical one 13/8 pixel (see internal.h);
// a 167-unit-wide template is the width of the screen. As on the handheld, a dialog from a
// template fills the work area (240 × 294 below the navigation bar) whatever its template size.
#include <cstdio>
#include <unordered_map>

#include "platform/core/core.h"
#include "platform/resources.h"

namespace qx::core {

const DLGTEMPLATEW* FindDialogTemplate(UINT id);

namespace {

int g_modalDepth = 0;
std::unordered_map<uintptr_t, INT_PTR> g_results;  // EndDialog results by dialog handle

constexpr int kDialogExtraBytes = 16;  // DWL_MSGRESULT at 0, DWL_USER at 8

// Integer division truncates. At the 23/16 ratio, 167 units give 167*23/16 = 240 pixels, the
// screen width.
int MapX(int du) { return du * kDialogUnitXNum / kDialogUnitXDen; }

// The font a template asks for (DS_SETFONT), for its controls, at its own point size on the
// 96-dpi screen (8 points: an 11-pixel em).
HFONT DialogFont(const DLGTEMPLATEW* tmpl) {
  // Without DS_SETFONT, or with a zero size, the result is null and the controls keep their own
  // font.
  if (!(tmpl->style & DS_SETFONT) || tmpl->fontSize == 0) return nullptr;
  LOGFONTW lf = {};
  // Points become pixels at 96 dpi, rounded to nearest by adding half of 72: 8 points give
  // (768+36)/72 = 11. The negative height asks for that em size rather than a cell height.
  lf.lfHeight = -LONG((tmpl->fontSize * 96 + 36) / 72);
  lf.lfWeight = FW_NORMAL;
  // Copies at most LF_FACESIZE-1 characters, so the zeroed last slot stays the terminator.
  if (tmpl->fontFace) wcsncpy(lf.lfFaceName, tmpl->fontFace, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}
// At 13/8, 14 units give 182/8 = 22 pixels, truncated.
int MapY(int du) { return du * kDialogUnitYNum / kDialogUnitYDen; }

bool IsTabStop(HWND h) {
  Window* w = Find(h);
  // Judged on the control's own style bits only, not its parents'.
  return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

HWND FirstTabStop(HWND dlg) {
  Window* w = Find(dlg);
  if (!w) return nullptr;
  // Children are walked in creation order, so the earliest created tab stop wins.
  for (HWND c : w->children) {
    if (IsTabStop(c)) return c;
  }
  return nullptr;
}

HWND NextTabStop(HWND dlg, HWND from, bool backwards) {
  Window* w = Find(dlg);
  if (!w || w->children.empty()) return nullptr;
  const auto& kids = w->children;
  int n = static_cast<int>(kids.size());
  // Stays -1 when `from` is not a child (a null focus, say). The scan then starts at the first
  // child going forwards or the last going backwards.
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (kids[static_cast<size_t>(i)] == from) start = i;
  }
  for (int step = 1; step <= n; ++step) {
    // The double modulo keeps the index in 0..n-1 when stepping backwards: with n = 4 and start 0,
    // step 1 gives (-1 % 4 + 4) % 4 = 3. Step n lands on `from` itself, so a lone tab stop is
    // returned again.
    int i = start < 0 ? (backwards ? n - step : step - 1) : ((start + (backwards ? -step : step)) % n + n) % n;
    if (IsTabStop(kids[static_cast<size_t>(i)])) return kids[static_cast<size_t>(i)];
  }
  return nullptr;
}

bool IsPushButton(HWND h) {
  Window* w = Find(h);
  if (!w || LowerAscii(w->cls->name) != L"button") return false;
  // The low four bits hold the button kind, so default and plain push buttons both count.
  DWORD kind = w->style & 0xF;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool IsMultiLineEdit(HWND h) {
  Window* w = Find(h);
  return w && LowerAscii(w->cls->name) == L"edit" && (w->style & ES_MULTILINE);
}

// The default handling of a dialog's messages (what a dialog procedure leaves to the platform).
LRESULT DefDialog(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      // Posted, so the cancel command arrives after the current message and passes through the
      // dialog procedure like a Cancel tap.
      PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && ActivationSetsFocus()) {
        HWND focus = GetFocus();
        // Focus already inside the dialog is kept. Otherwise it goes to the first tab stop, or to
        // the dialog itself when there is none.
        if (!focus || !IsAncestorOrSelf(hwnd, focus)) {
          HWND first = FirstTabStop(hwnd);
          SetFocus(first ? first : hwnd);
        }
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(hwnd);
  DLGPROC proc = w ? w->dlgProc : nullptr;
  if (proc) {
    // A nonzero answer means the procedure handled the message; zero leaves it to DefDialog.
    INT_PTR r = proc(hwnd, msg, wp, lp);
    switch (msg) {
      case WM_INITDIALOG:
        return r;
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
        // A dialog procedure answers a colour request with the brush itself.
        if (r) return r;
        break;
      default:
        // For other handled messages the reply is what the procedure stored at DWL_MSGRESULT, read
        // only while the window still exists.
        if (r) return IsWindow(hwnd) ? GetWindowLongPtrW(hwnd, DWL_MSGRESULT) : 0;
    }
    // The procedure may have destroyed the dialog; no default handling follows then.
    if (!IsWindow(hwnd)) return 0;
  }
  return DefDialog(hwnd, msg, wp, lp);
}

// ---- Message boxes ----

struct MessageBoxData : ControlData {
  UINT type = 0;
  std::wstring caption;
};

constexpr int kBoxWidth = 224;
constexpr int kBoxCaptionHeight = 20;
constexpr int kBoxMargin = 8;
constexpr int kBoxButtonWidth = 60;
constexpr int kBoxButtonHeight = 22;

// Buttons are found by control id, so the set MessageBoxW created decides which answers are
// accepted.
bool HasButton(HWND box, int id) { return GetDlgItem(box, id) != nullptr; }

LRESULT CALLBACK MessageBoxWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp);
      if (HIWORD(wp) != BN_CLICKED) return 0;
      if (id == IDCANCEL && !HasButton(hwnd, IDCANCEL)) {
        // Escape on a box without Cancel: a lone OK answers; Yes/No must be chosen.
        if (HasButton(hwnd, IDOK)) EndDialog(hwnd, IDOK);
        return 0;
      }
      // Enter on a Yes/No box sends IDOK, which is dropped so that Yes or No must be chosen.
      if (id == IDOK && !HasButton(hwnd, IDOK)) return 0;
      if (id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO) EndDialog(hwnd, id);
      return 0;
    }
    case WM_CLOSE:
      // Follows the Escape rule: an OK-only box answers IDOK, a Yes/No box stays open.
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        RECT band{0, 0, rc.right, kBoxCaptionHeight};
        HBRUSH brush = CreateSolidBrush(RGB(0x10, 0x24, 0x6A));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        std::wstring caption;
        if (auto* data = GetControl<MessageBoxData>(hwnd)) caption = data->caption;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT text{4, 0, rc.right - 4, kBoxCaptionHeight};
        DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefDialog(hwnd, msg, wp, lp);
  }
}

// Height in pixels of the message wrapped to `width` as its static control will draw it (the same
// DrawTextW wrap rule, in the control's font).
int MeasureText(const std::wstring& text, int width) {
  // A memory DC needs no window. With DT_CALCRECT, DrawTextW only measures and returns the height.
  HDC dc = CreateCompatibleDC(nullptr);
  int h = 0;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT rc{0, 0, width, 0};
    h = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc,
                  DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // An empty or very short message still gets 16 pixels.
  return h < 16 ? 16 : h;
}

// Runs a modal window owned by `owner`: the owner is disabled until it ends.
INT_PTR RunModal(HWND dlg, HWND owner) {
  // An owner that was already disabled is neither disabled nor re-enabled here, so nested modals
  // leave it as they found it.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  Window* w = Find(dlg);
  INT_PTR result = 0;
  // EndDialog may already have run, from WM_INITDIALOG for example. The window is then never
  // shown, and its stored result is returned without entering the loop.
  if (w && !w->modalEnded) {
    ShowWindow(dlg, SW_SHOW);
    result = RunModalLoop(dlg);
  } else {
    auto it = g_results.find(reinterpret_cast<uintptr_t>(dlg));
    if (it != g_results.end()) result = it->second;
  }
  g_results.erase(reinterpret_cast<uintptr_t>(dlg));
  // The owner comes back before the dialog goes, so that the activation returns to it.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  // The dialog is destroyed here, after the loop, not by EndDialog.
  DestroyWindow(dlg);
  return result;
}

}  // namespace

void ResetDialogState() {
  // Clears the modal depth and every stored result.
  g_modalDepth = 0;
  g_results.clear();
}

}  // namespace qx::core

namespace qx {

void RegisterDialogClasses() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = core::DialogWndProc;
  // Both classes get these extra bytes and the white background, because wc is reused with only
  // the procedure and the name changed.
  wc.cbWndExtra = core::kDialogExtraBytes;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = QX_DIALOG_CLASS;
  RegisterClassW(&wc);
  wc.lpfnWndProc = core::MessageBoxWndProc;
  wc.lpszClassName = QX_MESSAGEBOX_CLASS;
  RegisterClassW(&wc);
}

int ModalLoopDepth() { return core::g_modalDepth; }

INT_PTR RunModalLoop(HWND dlg) {
  using namespace core;
  Window* w = Find(dlg);
  if (!w) return -1;
  w->modalRunning = true;
  // Counted before looping and undone after the loop on every way out of it.
  ++g_modalDepth;
  for (;;) {
    // Looked up again on each turn, because a dispatched message may have destroyed the dialog.
    w = Find(dlg);
    if (!w || w->modalEnded) break;
    MSG m;
    // Messages for any window are taken, so the rest of the program keeps running while the owner
    // is disabled.
    if (TakeMessage(&m, nullptr, 0, 0, true)) {
      if (m.message == WM_QUIT) {
        // Left for the loop outside, which ends the program.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      // Dialog navigation keys are handled first; other messages are translated and dispatched as
      // usual.
      if (!IsDialogMessageW(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      continue;
    }
    // With nothing queued and no idle handler, nothing could ever end the dialog, so the loop
    // stops rather than spinning.
    if (!HasIdleHandler()) {
      std::fprintf(stderr, "modal loop: nothing is queued and nothing can produce input; closing the dialog\n");
      break;
    }
    RunIdleHandler();
  }
  --g_modalDepth;
  if ((w = Find(dlg))) w->modalRunning = false;
  auto it = g_results.find(reinterpret_cast<uintptr_t>(dlg));
  // A dialog that ended without EndDialog (destroyed, or the loop gave up) yields 0.
  return it == g_results.end() ? 0 : it->second;
}

}  // namespace qx

using namespace qx::core;

INT_PTR DialogBoxIndirectParamW(HINSTANCE inst, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  if (!tmpl) return -1;
  // The dialog is owned by the owner's top-level window, which is also the window disabled while
  // it runs.
  HWND ownerTop = owner ? TopLevelOf(owner) : nullptr;
  // Whatever size the template gives, the dialog fills the work area below the navigation bar;
  // its controls keep their dialog-unit positions.
  DWORD style = (tmpl->style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  int x = 0, y = qx::kWorkTop, width = qx::kScreenWidth, height = qx::kWorkHeight;
  // WS_VISIBLE was stripped, so the dialog stays hidden until RunModal shows it after
  // WM_INITDIALOG.
  HWND dlg = CreateWindowExW(tmpl->exStyle, QX_DIALOG_CLASS, tmpl->title ? tmpl->title : L"", style, x, y, width,
                             height, ownerTop, nullptr, inst, nullptr);
  if (!dlg) return -1;
  // Set after creation. Messages sent during CreateWindowExW find no dialog procedure and go
  // straight to DefDialog.
  Find(dlg)->dlgProc = proc;
  HFONT font = DialogFont(tmpl);
  for (WORD i = 0; tmpl->items && i < tmpl->itemCount; ++i) {
    const DLGITEMTEMPLATEW& item = tmpl->items[i];
    // Each edge is mapped separately: x 7 and cx 50 give left 7*23/16 = 10 and right 57*23/16 =
    // 81, so the width is 71.
    int left = MapX(item.x), top = MapY(item.y);
    int right = MapX(item.x + item.cx), bottom = MapY(item.y + item.cy);
    HWND c = CreateWindowExW(item.exStyle, item.className, item.text, item.style | WS_CHILD, left, top, right - left,
                             bottom - top, dlg, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), inst, nullptr);
    // One font handle is shared by every control and deleted only after the dialog ends. FALSE
    // skips a redraw while the dialog is hidden.
    if (c && font) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Only string class names are reported; an integer atom has no text to print.
    if (!c && item.className && !IS_INTRESOURCE(item.className)) {
      std::fprintf(stderr, "dialog: control %d of class \"%s\" could not be created\n", item.id,
                   Utf8FromWide(item.className).c_str());
    }
    // Creating a control may have destroyed the dialog. The font is then freed and the call fails
    // with -1.
    if (!IsWindow(dlg)) {
      if (font) DeleteObject(font);
      return -1;
    }
  }
  HWND first = FirstTabStop(dlg);
  // wParam offers the first tab stop. A nonzero answer asks for focus there, looked up again
  // because the procedure may have changed the controls.
  if (SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg)) {
    first = FirstTabStop(dlg);
    if (first) SetFocus(first);
  }
  INT_PTR result = IsWindow(dlg) ? RunModal(dlg, ownerTop) : -1;
  if (font) DeleteObject(font);
  return result;
}

INT_PTR DialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  // Only integer resource identifiers are accepted; a string name fails with -1.
  if (!name || !IS_INTRESOURCE(name)) return -1;
  const DLGTEMPLATEW* tmpl = FindDialogTemplate(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
  return tmpl ? DialogBoxIndirectParamW(inst, tmpl, owner, proc, param) : -1;
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  Window* w = Find(dlg);
  if (!w) return FALSE;
  // Records the result and flags the window without destroying it. The loop notices this on its
  // next turn, and RunModal destroys the window.
  g_results[reinterpret_cast<uintptr_t>(dlg)] = result;
  w->modalEnded = true;
  return TRUE;
}

// The window is ignored, because every dialog uses the same fixed units.
BOOL MapDialogRect(HWND, LPRECT rc) {
  if (!rc) return FALSE;
  rc->left = MapX(rc->left);
  rc->right = MapX(rc->right);
  rc->top = MapY(rc->top);
  rc->bottom = MapY(rc->bottom);
  return TRUE;
}

// The horizontal base unit is 5.75 pixels; it is given rounded.
LONG GetDialogBaseUnits() { return MAKELONG(6, 13); }

LRESULT SendDlgItemMessageW(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND item = GetDlgItem(dlg, id);
  return item ? SendMessageW(item, msg, wp, lp) : 0;
}

// CheckRadioButton, IsDlgButtonChecked and CheckDlgButton live with the button control.

BOOL IsDialogMessageW(HWND dlg, LPMSG msg) {
  // Only key-downs aimed at the dialog or one of its descendants are taken; everything else goes
  // on to normal dispatch.
  if (!msg || !IsWindow(dlg) || !IsAncestorOrSelf(dlg, msg->hwnd)) return FALSE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_TAB: {
      // Shift is read from the key message's flags. Tab is consumed even when no tab stop is
      // found.
      HWND next = NextTabStop(dlg, GetFocus(), (msg->lParam & qx::kKeyFlagShift) != 0);
      if (next) SetFocus(next);
      return TRUE;
    }
    case VK_RETURN: {
      HWND focus = GetFocus();
      // A multi-line edit keeps Enter for its own line breaks.
      if (IsMultiLineEdit(focus)) return FALSE;
      if (IsPushButton(focus)) {
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), reinterpret_cast<LPARAM>(focus));
      } else {
        // Anywhere else, Enter presses IDOK, with a null lParam when the dialog has no OK control.
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
      }
      return TRUE;
    }
    case VK_ESCAPE:
      SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
      return TRUE;
    default:
      return FALSE;
  }
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::wstring message = text ? text : L"";
  std::wstring title = caption ? caption : L"";
  // The low four bits choose the buttons; anything other than Yes/No or OK/Cancel gets a lone OK.
  bool yesNo = (type & 0xF) == MB_YESNO;
  bool okCancel = (type & 0xF) == MB_OKCANCEL;
  // A box answered at once is never shown and gets the affirmative answer of its kind.
  if (qx::MessageBoxAnsweredAtOnce(message, title)) return yesNo ? IDYES : IDOK;

  HWND ownerTop = owner ? TopLevelOf(owner) : nullptr;
  // 224 less 2 for the border and 8 on each side leaves 206 pixels for the text.
  int textWidth = kBoxWidth - 2 - 2 * kBoxMargin;
  int textHeight = MeasureText(message, textWidth);
  // Caps the text so that the box fits the 294-pixel work area: 294-2-20-24-22-8 = 218.
  int maxText = qx::kWorkHeight - 2 - kBoxCaptionHeight - 3 * kBoxMargin - kBoxButtonHeight - kBoxMargin;
  if (textHeight > maxText) textHeight = maxText;
  // The client height is the text height plus 66, for example 82 for a single 16-pixel line.
  int clientHeight = kBoxCaptionHeight + kBoxMargin + textHeight + kBoxMargin + kBoxButtonHeight + kBoxMargin;
  int height = clientHeight + 2;
  // Centred horizontally: (240-224)/2 = 8 pixels from the left.
  int x = (qx::kScreenWidth - kBoxWidth) / 2;
  int y = qx::kWorkTop + (qx::kWorkHeight - height) / 2;
  HWND box = CreateWindowExW(0, QX_MESSAGEBOX_CLASS, title.c_str(), WS_POPUP | WS_BORDER, x, y, kBoxWidth, height,
                             ownerTop, nullptr, nullptr, nullptr);
  if (!box) return 0;
  auto data = std::make_unique<MessageBoxData>();
  data->type = type;
  data->caption = title;
  qx::SetControlData(box, std::move(data));
  // The text is drawn at the width MeasureText wrapped to, and SS_NOPREFIX keeps ampersands
  // literal.
  CreateWindowExW(0, L"STATIC", message.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kBoxMargin,
                  kBoxCaptionHeight + kBoxMargin, textWidth, textHeight, box,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(qx::kMessageBoxTextId)), nullptr, nullptr);
  struct Button {
    int id;
    const wchar_t* text;
  };
  std::vector<Button> buttons;
  if (yesNo) buttons = {{IDYES, L"Yes"}, {IDNO, L"No"}};
  else if (okCancel) buttons = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
  else buttons = {{IDOK, L"OK"}};
  int clientWidth = kBoxWidth - 2;
  // Right-aligns the row as bx = 222 - n*68. Two buttons sit at 86 and 154, and the last ends 8
  // pixels from the right edge.
  int bx = clientWidth - kBoxMargin - static_cast<int>(buttons.size()) * (kBoxButtonWidth + kBoxMargin) + kBoxMargin;
  int by = clientHeight - kBoxMargin - kBoxButtonHeight;
  HWND first = nullptr;
  for (const Button& b : buttons) {
    HWND h = CreateWindowExW(0, L"BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, bx, by,
                             kBoxButtonWidth, kBoxButtonHeight, box,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(b.id)), nullptr, nullptr);
    if (!first) first = h;
    bx += kBoxButtonWidth + kBoxMargin;
  }
  // Creating the children may have destroyed the box; 0 is returned then.
  if (!IsWindow(box)) return 0;
  // Focus starts on the first button (Yes or OK), so Enter presses it.
  if (first) SetFocus(first);
  INT_PTR r = RunModal(box, ownerTop);
  return static_cast<int>(r);
}

// Makes no sound and reports success.
BOOL MessageBeep(UINT) { return TRUE; }
