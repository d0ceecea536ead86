// Any bytes as a page of the HTML view: the first byte chooses how the parent answers picture
// requests and whether pictures shrink; the rest, widened byte by byte, is sent with
// DTM_ADDTEXTW, a NUL byte starting the next piece. Then the end of the source, a paint, a tap,
// keys that scroll, and the clear.
//
// The window is made once. Pages are capped at kMaxPage bytes: a page's cost grows with its length
// and its element count, its reach does not (nesting and table depth bounds are reached well within
// it). One input in sixteen is sent three times over, so that pages longer than the cap (the view
// keeps a page with pictures for later only up to a length) are still met. Only one input in
// eight (chosen by the input's own bytes, so a found input replays alike) is painted, tapped and
// scrolled through the message loop; the others are laid out and scrolled with their paints
// dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
#include "platform/htmlview.h"
#include "platform/internal.h"
#include "platform/testing.h"
#include "platform/win.h"

namespace {

uint8_t g_mode = 0;
constexpr size_t kMaxPage = 256;  // also in fuzz_html_view.options (-max_len)

HBITMAP MakeBitmap(int width, int height) {
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 3780, 3780, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Answers as the mode says: a bitmap of a size from the mode (owned or lent), a null bitmap, or
// nothing; reported sizes include the absurd.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_NOTIFY) return DefWindowProcW(hwnd, msg, wp, lp);
  auto* nm = reinterpret_cast<const NM_HTMLVIEW*>(lp);
  if (nm->hdr.code != NM_INLINE_IMAGE || (g_mode & 3) == 3) return 0;
  static const int kReported[] = {0, 12, 400, -5, 0x7FFFFFFF, 1};
  INLINEIMAGEINFO info{};
  info.dwCookie = nm->dwCookie ^ ((g_mode & 0x80) ? 1 : 0);  // sometimes a wrong cookie
  info.iOrigWidth = kReported[(g_mode >> 2) % 6];
  info.iOrigHeight = kReported[(g_mode >> 4) % 6];
  info.hbm = (g_mode & 3) == 2 ? nullptr : MakeBitmap(1 + (g_mode >> 2) * 7 % 300, 1 + (g_mode >> 4) * 13 % 200);
  info.bOwnBitmap = (g_mode & 3) == 0;
  SendMessageW(nm->hdr.hwndFrom, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&info));
  if (!info.bOwnBitmap && info.hbm) DeleteObject(info.hbm);  // lent, then taken back
  return 1;
}

HWND Setup() {
  QxTestReset();
  std::atexit([] { qx::ResetPlatform(); });  // windows and their surfaces are not left behind
  InitHTMLControl(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = L"FuzzParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, L"FuzzParent", L"", WS_POPUP | WS_VISIBLE, 0, qx::kWorkTop, 240, qx::kWorkHeight,
                                nullptr, nullptr, nullptr, nullptr);
  return CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE, 0, 0, 240, qx::kWorkHeight, parent,
                         reinterpret_cast<HMENU>(intptr_t{1004}), nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND view = Setup();
  if (size > kMaxPage) size = kMaxPage;
  g_mode = size ? data[0] : 0;
  SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  SendMessageW(view, DTM_ENABLESHRINK, 0, (g_mode & 0x40) ? FALSE : TRUE);
  const uint32_t hash = fuzz::InputHash(data, size);
  const int copies = (hash >> 3 & 15) == 0 ? 3 : 1;
  std::wstring piece;
  for (int copy = 0; copy < copies; copy++) {
    for (size_t i = 1; i <= size; i++) {
      if (i == size || data[i] == 0) {
        SendMessageW(view, DTM_ADDTEXTW, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
        piece.clear();
      } else {
        piece += static_cast<wchar_t>(data[i]);
      }
    }
  }
  SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);
  if ((hash & 7) == 0) {
    QxPump();
    QxTap(120, 120);
    QxKey("End");
    QxKey("Up");
    QxPump();
    return 0;
  }
  SendMessageW(view, WM_KEYDOWN, VK_END, 0);
  SendMessageW(view, WM_KEYDOWN, VK_UP, 0);
  // What is left to paint is dropped; the queued messages are still handled.
  ValidateRect(GetParent(view), nullptr);
  ValidateRect(view, nullptr);
  QxPump();
  return 0;
}
