// The window table: classes, creation, destruction, stale handles, geometry, relations, longs,
// resources and modules.
#include <unistd.h>

#include <climits>
#include <set>

#include "platform/resources.h"
#include "tests/platform_core/core_fixture.h"

namespace coretest {
namespace {

// Registering "REC" returns 0 because class names compare without regard to case. GetClassNameW
// then reports the name as it was first registered, not as it was asked for.
TEST_F(CoreTest, RepeatedRegistrationFailsHarmlesslyAndNamesIgnoreCase) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecProc;
  wc.lpszClassName = L"REC";
  EXPECT_EQ(RegisterClassW(&wc), 0);  // "Rec" exists already, whatever the case
  HWND a = CreateWindowExW(0, L"rEc", L"x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(a, nullptr);
  wchar_t name[16];
  EXPECT_EQ(GetClassNameW(a, name, 16), 3);
  EXPECT_STREQ(name, L"Rec");
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The built-in controls answer to any case too.
  EXPECT_NE(CreateWindowExW(0, L"edit", L"", WS_CHILD, 0, 0, 50, 20, a, nullptr, nullptr, nullptr), nullptr);
}

// For a WS_CHILD window the menu argument is its control ID, so 33 is what GetDlgCtrlID and
// GetDlgItem work with. WM_SIZE packs the client size into lParam, with the width in the low word
// and the height in the high word.
TEST_F(CoreTest, CreationSendsCreateWithItsParametersThenSize) {
  int marker = 7;
  HWND parent = Top();
  HWND c = CreateWindowExW(0, L"Rec", L"hello", WS_CHILD, 5, 6, 70, 80, parent,
                           reinterpret_cast<HMENU>(intptr_t(33)), nullptr, &marker);
  ASSERT_NE(c, nullptr);
  auto creates = Got(c, WM_CREATE);
  ASSERT_EQ(creates.size(), 1u);
  auto sizes = Got(c, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(LOWORD(sizes[0].lp), 70);
  EXPECT_EQ(HIWORD(sizes[0].lp), 80);
  EXPECT_EQ(GetDlgCtrlID(c), 33);
  EXPECT_EQ(GetDlgItem(parent, 33), c);
  EXPECT_EQ(GetParent(c), parent);
  wchar_t text[16];
  EXPECT_EQ(GetWindowTextW(c, text, 16), 5);
  EXPECT_STREQ(text, L"hello");
  // WM_CREATE saw the create-structure.
  Log().clear();
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == WM_CREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      EXPECT_EQ(cs->lpCreateParams, &marker);
      EXPECT_EQ(cs->x, 5);
      EXPECT_EQ(cs->cy, 80);
      EXPECT_EQ(cs->hwndParent, parent);
      EXPECT_STREQ(cs->lpszName, L"again");
      EXPECT_FALSE(IsWindowVisible(h));  // shown only once created
    }
    return false;
  };
  ASSERT_NE(CreateWindowExW(0, L"Rec", L"again", WS_CHILD | WS_VISIBLE, 5, 6, 70, 80, parent, nullptr, nullptr, &marker),
            nullptr);
}

TEST_F(CoreTest, CreateReturningMinusOneFailsAndTheWindowIsGone) {
  HWND seen = nullptr;
  // The hook answers WM_CREATE with -1 and claims it, so the creation inside Top() returns null.
  // The handle captured during WM_CREATE is then no longer a window, yet it still received exactly
  // one WM_DESTROY.
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg == WM_CREATE) {
      seen = h;
      *r = -1;
      return true;
    }
    return false;
  };
  EXPECT_EQ(Top(), nullptr);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(Count(seen, WM_DESTROY), 1);
}

// CW_USEDEFAULT for both position and size makes a top-level window take the whole work area,
// which is why the expected numbers must equal what SPI_GETWORKAREA reports.
TEST_F(CoreTest, DefaultPositionFillsTheWorkArea) {
  HWND main = CreateWindowExW(0, L"Rec", L"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              nullptr, nullptr, nullptr, nullptr);
  RECT rc;
  ASSERT_TRUE(GetWindowRect(main, &rc));
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 26);
  EXPECT_EQ(rc.right, 240);
  EXPECT_EQ(rc.bottom, 320);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(EqualRect(&rc, &work));
}

// Each child sits at (10,20) inside a parent whose top-left is on screen at (0,26). WS_BORDER
// takes one pixel from every side: 100×50 becomes 98×48, and the origin moves to (11,21).
// WS_VSCROLL takes kScrollBarWidth from the width only and leaves the origin alone.
TEST_F(CoreTest, ClientAreaLeavesOutBorderAndScrollBar) {
  struct Case {
    DWORD style;
    LONG width, height;
    LONG originX, originY;
  } cases[] = {
      {0, 100, 50, 10, 20},
      {WS_BORDER, 98, 48, 11, 21},
      {WS_VSCROLL, 100 - qx::kScrollBarWidth, 50, 10, 20},
      {WS_BORDER | WS_VSCROLL, 98 - qx::kScrollBarWidth, 48, 11, 21},
  };
  HWND parent = Top(WS_VISIBLE, 0, 26, 240, 294);
  for (const Case& c : cases) {
    HWND h = Child(parent, 1, 10, 20, 100, 50, WS_VISIBLE | c.style);
    RECT rc;
    ASSERT_TRUE(GetClientRect(h, &rc));
    // Streaming the style in hex labels which case failed.
    EXPECT_EQ(rc.right, c.width) << std::hex << c.style;
    EXPECT_EQ(rc.bottom, c.height) << std::hex << c.style;
    POINT pt{0, 0};
    ClientToScreen(h, &pt);
    EXPECT_EQ(pt.x, c.originX);
    EXPECT_EQ(pt.y, 26 + c.originY);
    ScreenToClient(h, &pt);
    EXPECT_EQ(pt.x, 0);
    // Every case reuses control ID 1, so each child is destroyed before the next is made.
    DestroyWindow(h);
  }
}

// Two hundred children are created and destroyed one at a time, and each must still get a handle
// never seen before.
TEST_F(CoreTest, HandlesAreNeverReusedAndStaleOnesDoNothing) {
  std::set<HWND> seen;
  HWND parent = Top();
  for (int i = 0; i < 200; ++i) {
    HWND h = Child(parent, i, 0, 0, 5, 5);
    ASSERT_TRUE(seen.insert(h).second) << "handle reused";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h) & 1, 0u);  // the low bit is free for SetForegroundWindow
    DestroyWindow(h);
  }
  // All collected handles are dead, so the smallest one serves. Every call below must fail or
  // return zero or null, and the empty log proves that no procedure heard anything.
  HWND dead = *seen.begin();
  Log().clear();
  EXPECT_FALSE(IsWindow(dead));
  EXPECT_EQ(SendMessageW(dead, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessageW(dead, WM_USER, 1, 2));
  EXPECT_FALSE(SetWindowTextW(dead, L"x"));
  EXPECT_FALSE(ShowWindow(dead, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(dead));
  EXPECT_FALSE(InvalidateRect(dead, nullptr, TRUE));
  RECT rc;
  EXPECT_FALSE(GetWindowRect(dead, &rc));
  EXPECT_EQ(GetParent(dead), nullptr);
  EXPECT_EQ(SetFocus(dead), nullptr);
  EXPECT_EQ(GetWindowLongW(dead, GWL_STYLE), 0);
  EXPECT_TRUE(Log().empty());
  // Handles that never existed are just as harmless.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(uintptr_t(12345678))));
}

TEST_F(CoreTest, DestroyTakesChildrenAndOwnedPopupsWithDataFreedAfterDestroy) {
  // The destructor sets the caller's flag, letting the test see when a window's control data is
  // released.
  struct Data : qx::ControlData {
    bool* freed;
    explicit Data(bool* f) : freed(f) {}
    ~Data() override { *freed = true; }
  };
  HWND main = Top();
  HWND child = Child(main, 1, 0, 0, 50, 50);
  HWND grandchild = Child(child, 2, 0, 0, 10, 10);
  // A pop-up made with a child as parent is owned by the child's top-level window.
  HWND popup = CreateWindowExW(0, L"Rec", L"pop", WS_POPUP | WS_VISIBLE, 10, 70, 100, 100, child, nullptr, nullptr,
                               nullptr);
  // An unrelated top-level window that must survive the destruction of main.
  HWND stranger = Top();
  ASSERT_EQ(GetWindow(popup, GW_OWNER), main);
  bool freed = false;
  qx::SetControlData(grandchild, std::make_unique<Data>(&freed));
  bool dataAliveAtDestroy = false;
  // The hook records whether the grandchild's data is still attached during its WM_DESTROY.
  // Together with freed, this shows the data is released after that message, not before.
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY && h == grandchild) dataAliveAtDestroy = qx::GetControlData(grandchild) != nullptr;
    return false;
  };
  Log().clear();
  ASSERT_TRUE(DestroyWindow(main));
  for (HWND h : {main, child, grandchild, popup}) EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(IsWindow(stranger));
  EXPECT_TRUE(dataAliveAtDestroy);
  EXPECT_TRUE(freed);
  // WM_DESTROY entries are gathered from the log in the order they were sent.
  std::vector<HWND> order;
  for (const Logged& l : Log()) {
    if (l.msg == WM_DESTROY) order.push_back(l.hwnd);
  }
  // Owned pop-ups go first; a window hears WM_DESTROY before its children.
  EXPECT_EQ(order, (std::vector<HWND>{popup, main, child, grandchild}));
}

TEST_F(CoreTest, DestroyDuringOwnMessageIsSafe) {
  HWND main = Top();
  HWND c = Child(main, 1, 0, 0, 10, 10);
  // Inside the child's own WM_USER, destroying main takes the child too. The second destroy and
  // the nested send then reach a window already being torn down. The count of zero shows the
  // nested message was never delivered.
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_USER && h == c) {
      DestroyWindow(main);
      DestroyWindow(c);  // already going: refused
      SendMessageW(c, WM_USER + 1, 0, 0);
    }
    return false;
  };
  SendMessageW(c, WM_USER, 0, 0);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(Count(c, WM_USER + 1), 0);
}

TEST_F(CoreTest, WindowLongsAndStyles) {
  HWND main = Top();
  // SetWindowLongW returns the previous value, which is 0 for fresh user data. The Ptr read sees
  // the same slot.
  EXPECT_EQ(SetWindowLongW(main, GWL_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongW(main, GWL_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongPtrW(main, GWL_USERDATA), 1234);
  LONG style = GetWindowLongW(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_VISIBLE);
  // Adding WS_BORDER through GWL_STYLE changes the client rect at once: one pixel is lost on each
  // side, leaving 238.
  SetWindowLongW(main, GWL_STYLE, style | WS_BORDER);
  RECT rc;
  GetClientRect(main, &rc);
  EXPECT_EQ(rc.right, 238);
  // Subclassing through GWL_WNDPROC.
  static int subclassed;
  subclassed = 0;
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) ++subclassed;
        // Chaining through CallWindowProcW lets RecProc still log the message, so it is counted
        // once by each procedure.
        return CallWindowProcW(previous, h, m, w, l);
      })));
  EXPECT_EQ(previous, RecProc);
  SendMessageW(main, WM_USER, 0, 0);
  EXPECT_EQ(subclassed, 1);
  EXPECT_EQ(Count(main, WM_USER), 1);
  // Extra bytes beyond what the class asked for read as 0.
  EXPECT_EQ(GetWindowLongW(main, 0), 0);
}

TEST_F(CoreTest, SiblingsInCreationOrderAndFindWindow) {
  HWND main = Top();
  SetWindowTextW(main, L"Quellix");
  HWND a = Child(main, 1, 0, 0, 5, 5);
  HWND b = Child(main, 2, 0, 0, 5, 5);
  HWND c = Child(main, 3, 0, 0, 5, 5);
  // Siblings are linked in creation order: the first child created is GW_CHILD, and the last has
  // no GW_HWNDNEXT.
  EXPECT_EQ(GetWindow(main, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  EXPECT_TRUE(IsChild(main, c));
  EXPECT_FALSE(IsChild(a, b));
  // The class name matches without regard to case, and a null class matches any class.
  EXPECT_EQ(FindWindowW(L"REC", L"Quellix"), main);
  EXPECT_EQ(FindWindowW(L"Rec", L"Other"), nullptr);
  EXPECT_EQ(FindWindowW(nullptr, L"Quellix"), main);
  // Children are not found; only top-level windows are.
  SetWindowTextW(a, L"kid");
  EXPECT_EQ(FindWindowW(L"Rec", L"kid"), nullptr);
  // Windows of another process come from the hook.
  static HWND foreign = reinterpret_cast<HWND>(uintptr_t(0x55550));
  qx::SetFindWindowHook([](LPCWSTR, LPCWSTR title) -> HWND {
    return title && std::wstring(title) == L"elsewhere" ? foreign : nullptr;
  });
  EXPECT_EQ(FindWindowW(L"Rec", L"elsewhere"), foreign);
}

TEST_F(CoreTest, TextGoesThroughTheWindowProcedure) {
  HWND main = Top();
  // A window that keeps its own text answers WM_GETTEXT itself.
  Hook() = [](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (msg == WM_GETTEXT) {
      wcsncpy(reinterpret_cast<wchar_t*>(lp), L"mine", wp);
      *r = 4;
      return true;
    }
    if (msg == WM_GETTEXTLENGTH) {
      *r = 4;
      return true;
    }
    return false;
  };
  SetWindowTextW(main, L"base");
  EXPECT_EQ(Count(main, WM_SETTEXT), 1);
  wchar_t buf[8];
  GetWindowTextW(main, buf, 8);
  EXPECT_STREQ(buf, L"mine");
  // With the hook cleared, text handling falls back to the default procedure.
  Hook() = nullptr;
  // Truncation keeps the terminator inside the buffer.
  SetWindowTextW(main, L"abcdefghij");
  // A buffer of 4 holds three characters plus the terminator, and the return counts only the
  // copied characters. The full length is still 10.
  EXPECT_EQ(GetWindowTextW(main, buf, 4), 3);
  EXPECT_STREQ(buf, L"abc");
  EXPECT_EQ(GetWindowTextLengthW(main), 10);
  // The child gets ID 9 so that SetDlgItemTextW and GetDlgItemTextW can reach it through the
  // parent. The (void) cast keeps the otherwise unused variable quiet.
  HWND c = Child(main, 9, 0, 0, 5, 5);
  EXPECT_TRUE(SetDlgItemTextW(main, 9, L"item"));
  EXPECT_EQ(GetDlgItemTextW(main, 9, buf, 8), 4u);
  EXPECT_STREQ(buf, L"item");
  (void)c;
}

TEST_F(CoreTest, ModuleFileNameIsTheRunningProgram) {
  char path[PATH_MAX + 1];
  // readlink does not terminate its output, so it reads at most PATH_MAX bytes and leaves room for
  // the 0 written next.
  ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
  ASSERT_GT(n, 0);
  path[n] = 0;
  wchar_t buf[PATH_MAX + 1];
  // The returned length leaves out the terminator and must equal the byte count from readlink.
  DWORD len = GetModuleFileNameW(nullptr, buf, PATH_MAX + 1);
  ASSERT_EQ(len, static_cast<DWORD>(n));
  EXPECT_EQ(Utf8FromWide(buf), std::string(path));  // ASCII build paths read the same either way
  // Too small a buffer: truncated and terminated, the size returned.
  wchar_t small[5];
  // With a 5-wide buffer the call returns the buffer size, 5, and keeps 4 characters plus the
  // terminator.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
  EXPECT_EQ(wcslen(small), 4u);
}

TEST_F(CoreTest, HtmlViewLibraryIsBuiltIn) {
  // Only this library name is recognised. One FreeLibrary succeeds, and the second fails because
  // the handle is already released.
  HMODULE h = LoadLibraryW(L"HTMLVIEW.DLL");
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(LoadLibraryW(L"other.dll"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));
}

// The test table offers strings 1 and 3, one Ctrl+Q accelerator under ID 3, dialog 136 and icon
// 101. kResources leaves the bitmap slot null.
const wchar_t* TestString(UINT id) { return id == 1 ? L"Quellix" : id == 3 ? L"QUELLIX" : nullptr; }
const ACCEL* TestAccels(UINT id, int* count) {
  // The table is static so the returned pointer outlives the call.
  static const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Q', 1}};
  if (id != 3) return nullptr;
  *count = 1;
  return table;
}
const DLGITEMTEMPLATEW kItems[] = {{L"BUTTON", L"OK", WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 40, 12, IDOK}};
const DLGTEMPLATEW kDialog = {WS_POPUP, 0, 0, 0, 167, 178, L"", L"System", 8, 1, kItems};
const DLGTEMPLATEW* TestDialog(UINT id) { return id == 136 ? &kDialog : nullptr; }
BOOL TestIcon(UINT id) { return id == 101; }
const QxResourceTable kResources = {TestString, TestAccels, TestDialog, nullptr, TestIcon};

// LoadStringW returns the characters copied: "QUELLIX" in a buffer of 4 gives "QUE" and 3. Unknown
// ID 2 gives 0 and an empty string.
TEST_F(CoreTest, ResourcesComeFromTheRegisteredTable) {
  QxSetResources(&kResources);
  HINSTANCE inst = qx::AppInstance();
  wchar_t buf[100];
  EXPECT_EQ(LoadStringW(inst, 1, buf, 100), 7);
  EXPECT_STREQ(buf, L"Quellix");
  EXPECT_EQ(LoadStringW(inst, 3, buf, 4), 3);
  EXPECT_STREQ(buf, L"QUE");
  EXPECT_EQ(LoadStringW(inst, 2, buf, 100), 0);
  EXPECT_STREQ(buf, L"");
  EXPECT_NE(LoadAcceleratorsW(inst, MAKEINTRESOURCE(3)), nullptr);
  EXPECT_EQ(LoadAcceleratorsW(inst, MAKEINTRESOURCE(4)), nullptr);
  HRSRC res = FindResourceW(inst, MAKEINTRESOURCE(136), RT_DIALOG);
  ASSERT_NE(res, nullptr);
  // Repeated lookups return the same handle, and LockResource yields the table's own template
  // pointer.
  EXPECT_EQ(res, FindResourceW(inst, MAKEINTRESOURCE(136), RT_DIALOG));
  EXPECT_EQ(LockResource(LoadResource(inst, res)), &kDialog);
  EXPECT_EQ(FindResourceW(inst, MAKEINTRESOURCE(137), RT_DIALOG), nullptr);
  EXPECT_NE(LoadIconW(inst, MAKEINTRESOURCE(101)), nullptr);
  EXPECT_EQ(LoadIconW(inst, MAKEINTRESOURCE(102)), nullptr);
  EXPECT_EQ(GetModuleHandleW(nullptr), inst);
}

// Bitmap resources: 1 is a small one (3 × 2, its pixels numbered), 2 a large one (100 × 100).
int g_bitmapsMade = 0;
// Only the top-left 3×2 corner is painted, even on the 100×100 bitmap, with pixel (x,y) set to
// RGB(10x, 20y, 30+id). g_bitmapsMade counts how often the table actually had to draw.
HBITMAP TestBitmap(UINT id) {
  if (id != 1 && id != 2) return nullptr;
  g_bitmapsMade++;
  int side = id == 1 ? 3 : 100;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, side, id == 1 ? 2 : side);
  HDC dc = CreateCompatibleDC(screen);
  // The screen DC is only needed to make compatible objects, so it is released right away.
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) SetPixel(dc, x, y, RGB(10 * x, 20 * y, 30 + id));
  // Selecting the old object back detaches the bitmap before its DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}
const QxResourceTable kBitmapResources = {TestString, TestAccels, TestDialog, TestBitmap, TestIcon};

std::vector<COLORREF> TopLeftPixels(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<COLORREF> pixels;
  // Pixels are read row by row, so pixel (x,y) sits at index y*3+x.
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

// Each load gives the caller a bitmap of its own with the resource's pixels, whether the
// resource was drawn for it or copied from the one drawn before.
TEST_F(CoreTest, EachBitmapLoadIsACopyOfItsOwn) {
  QxSetResources(&kBitmapResources);
  g_bitmapsMade = 0;
  HINSTANCE inst = qx::AppInstance();
  HBITMAP first = LoadBitmapW(inst, MAKEINTRESOURCE(1));
  ASSERT_NE(first, nullptr);
  const std::vector<COLORREF> drawn = TopLeftPixels(first);
  // Index 5 is (2,1): RGB(10*2, 20*1, 30+1) for bitmap 1.
  EXPECT_EQ(drawn[5], RGB(20, 20, 31));
  // The caller draws on its bitmap and deletes it: later loads are unaffected.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, first);
  // Painting pixel (0,0) of the caller's own bitmap must not reach any later load.
  SetPixel(dc, 0, 0, RGB(255, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  HBITMAP second = LoadBitmapW(inst, MAKEINTRESOURCE(1));
  DeleteObject(first);
  HBITMAP third = LoadBitmapW(inst, MAKEINTRESOURCE(1));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(second, third);
  EXPECT_EQ(TopLeftPixels(second), drawn);
  EXPECT_EQ(TopLeftPixels(third), drawn);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(third, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(g_bitmapsMade, 1);  // drawn once, copied since
  // A large bitmap is drawn at every load; an unknown one is null.
  HBITMAP large = LoadBitmapW(inst, MAKEINTRESOURCE(2));
  HBITMAP again = LoadBitmapW(inst, MAKEINTRESOURCE(2));
  EXPECT_EQ(TopLeftPixels(again), TopLeftPixels(large));
  // One draw for bitmap 1 plus one for each of the two loads of bitmap 2 makes 3.
  EXPECT_EQ(g_bitmapsMade, 3);
  EXPECT_EQ(LoadBitmapW(inst, MAKEINTRESOURCE(3)), nullptr);
  // Another resource table draws its own.
  QxSetResources(&kResources);
  // kResources has no bitmap callback, so bitmap 1 is null there.
  EXPECT_EQ(LoadBitmapW(inst, MAKEINTRESOURCE(1)), nullptr);
  QxSetResources(&kBitmapResources);
  HBITMAP fresh = LoadBitmapW(inst, MAKEINTRESOURCE(1));
  EXPECT_EQ(TopLeftPixels(fresh), drawn);
  // Switching back draws again, so the copy kept from the earlier table is not reused.
  EXPECT_EQ(g_bitmapsMade, 4);
  for (HBITMAP b : {second, third, large, again, fresh}) DeleteObject(b);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST_F(CoreTest, ZOrderFollowsSetWindowPosAndTopmostStaysAbove) {
  HWND main = Top();
  HWND a = Child(main, 1, 0, 0, 100, 100);
  HWND b = Child(main, 2, 0, 0, 100, 100);
  // The point lies inside both overlapping children.
  POINT inBoth{50, 76};
  EXPECT_EQ(WindowFromPoint(inBoth), b);  // created later, on top
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(inBoth), a);
  // Placing a after b in the z-order puts it just beneath b, so b is hit again.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // a just below b
  EXPECT_EQ(WindowFromPoint(inBoth), b);
  // A topmost window stays over windows created or raised after it.
  HWND pin = CreateWindowExW(WS_EX_TOPMOST, L"Rec", L"", WS_POPUP | WS_VISIBLE, 0, 214, 240, 80, nullptr, nullptr,
                             nullptr, nullptr);
  HWND later = CreateWindowExW(0, L"Rec", L"", WS_POPUP | WS_VISIBLE, 0, 200, 240, 100, nullptr, nullptr, nullptr,
                               nullptr);
  BringWindowToTop(later);
  EXPECT_EQ(WindowFromPoint(POINT{10, 250}), pin);
  // HWND_NOTOPMOST clears the flag, and after that raising later puts it above pin.
  SetWindowPos(pin, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  BringWindowToTop(later);
  EXPECT_EQ(WindowFromPoint(POINT{10, 250}), later);
  // Moving and sizing report the new client size.
  Log().clear();
  MoveWindow(a, 5, 5, 60, 30, TRUE);
  auto sizes = Got(a, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(LOWORD(sizes[0].lp), 60);
  EXPECT_EQ(HIWORD(sizes[0].lp), 30);
}

}  // namespace
}  // namespace coretest
