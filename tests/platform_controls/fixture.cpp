// The recording parent window of the control tests.
#include "fixture.h"

namespace {

// ParentProc appends here and TakeNotes swaps everything out; SetUp and TearDown clear it so no
// test sees another test's notes.
std::vector<Note> g_notes;
// The colour message the parent answers; 0 answers none.
UINT g_colorMsg = 0;
HBRUSH g_colorBrush = nullptr;
COLORREF g_colorText = 0;

// WM_COMMAND and WM_VSCROLL are recorded and return 0 before the colour check, so neither can be
// answered as a colour request.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      g_notes.push_back(Note{msg, LOWORD(wp), HIWORD(wp), 0, (HWND)lp});
      return 0;
    case WM_VSCROLL:
      // For WM_VSCROLL the low word is the SB_ code and the high word the position; id stays 0.
      g_notes.push_back(Note{msg, 0, LOWORD(wp), HIWORD(wp), (HWND)lp});
      return 0;
  }
  if (msg == g_colorMsg && g_colorMsg) {
    SetTextColor((HDC)wp, g_colorText);
    // Transparent mode draws the text over the returned brush without its own background fill.
    SetBkMode((HDC)wp, TRANSPARENT);
    return (LRESULT)g_colorBrush;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void ControlsTest::SetUp() {
  QxTestReset();
  g_notes.clear();
  g_colorMsg = 0;
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = L"ControlsTestParent";
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  RegisterClassW(&wc);
  parent_ = CreateWindowExW(0, L"ControlsTestParent", L"Controls", WS_POPUP | WS_VISIBLE, 0, qx::kWorkTop, 240,
                            qx::kWorkHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent_);
  QxPump();
}

void ControlsTest::TearDown() {
  // Also discards windows, so parent_ is rebuilt by every SetUp.
  qx::ResetPlatform();  // no window outlives its test
  g_notes.clear();
}

HWND ControlsTest::Create(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                              (HMENU)(intptr_t)id, nullptr, nullptr);
  // EXPECT rather than ASSERT, so a failed creation reports and the test goes on with a null
  // window.
  EXPECT_TRUE(hwnd);
  // The pump delivers creation-time notifications into g_notes, which callers such as MakeList
  // then drop.
  QxPump();
  return hwnd;
}

void ControlsTest::TapAt(HWND hwnd, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(hwnd, &pt);
  QxTap(pt.x, pt.y);
}

void ControlsTest::KeyWith(UINT vk, bool ctrl, bool shift) {
  qx::KeyDown(vk, ctrl, shift);
  qx::KeyUp(vk);
  QxPump();
}

void ControlsTest::AnswerColors(UINT msg, HBRUSH brush, COLORREF text) {
  g_colorMsg = msg;
  g_colorBrush = brush;
  g_colorText = text;
}

// Swapping leaves g_notes empty, so each note is returned once.
std::vector<Note> ControlsTest::TakeNotes() {
  std::vector<Note> notes;
  notes.swap(g_notes);
  return notes;
}

// Notes with another id or message, WM_VSCROLL included, are dropped, not kept.
std::vector<int> ControlsTest::TakeCodes(int id) {
  std::vector<int> codes;
  for (const Note& n : TakeNotes()) {
    if (n.msg == WM_COMMAND && n.id == id) codes.push_back(n.code);
  }
  return codes;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buf[1024] = L"";
  // Text longer than 1023 characters is cut off at the buffer.
  GetWindowTextW(hwnd, buf, 1024);
  return buf;
}
