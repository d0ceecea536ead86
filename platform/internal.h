// Contracts between the pieces of the platform stand-in (core windows and messages, drawing,
// controls, HTML view, presenter and automation). Not for the application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/win.h"

namespace qx {

// ---- The device screen ----
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kNavBarHeight = 26;                 // navigation bar with the active window's title
constexpr int kWorkTop = kNavBarHeight;           // work area: 0, 26, 240 × 294
constexpr int kWorkHeight = kScreenHeight - kNavBarHeight;
constexpr int kSipTop = 214;                      // input panel: 0, 214, 240 × 80 while up
constexpr int kSipHeight = 80;
constexpr int kScrollBarWidth = 13;               // non-client vertical scroll bar (WS_VSCROLL)

// Texts DrawTextW had to cut since the last call (for QxTakeCutTexts).
std::vector<std::wstring> TakeCutTexts();

// ---- JSON for the window dump ----
class Json {
 public:
  void BeginObject(const char* key = nullptr);
  void EndObject();
  void BeginArray(const char* key = nullptr);
  void EndArray();
  void String(const char* key, const std::wstring& value);
  void String(const char* key, const std::string& utf8);
  void Int(const char* key, long long value);
  void Bool(const char* key, bool value);
  void Rect(const char* key, const RECT& screenRect);  // [x, y, width, height]
  void IntList(const char* key, const std::vector<int>& values);
  // Inside an array, pass key = nullptr.
  const std::string& Text() const { return out_; }

 private:
  void Separator(const char* key);
  std::string out_;
  std::vector<bool> first_;
};

// ---- Per-control state ----
// A control keeps its per-instance state in one object owned by its window (destroyed with it,
// after WM_DESTROY). DumpFields adds the control's own fields to its window-dump object.
struct ControlData {
  virtual ~ControlData() = default;
  virtual void DumpFields(Json& json) const { (void)json; }
  // Whether a tap on the control, with its window style, goes to the window beneath it.
  virtual bool PassesTaps(DWORD style) const {
    (void)style;
    return false;
  }
};
void SetControlData(HWND hwnd, std::unique_ptr<ControlData> data);
ControlData* GetControlData(HWND hwnd);
template <class T>
T* GetControl(HWND hwnd) {
  return dynamic_cast<T*>(GetControlData(hwnd));
}

// Registration of the platform's built-in window classes; all run by the platform's start-up
// (InitPlatform, platform/host/start.cpp). The HTML view class is registered by InitHTMLControl
// as the application asks.
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();
void RegisterListViewClass();
void RegisterToolbarClass();
void RegisterInputPanelClass();
void RegisterDialogClasses();  // dialogs and message boxes (the core's)

// Whether a tap on the window goes to the window beneath it (the next sibling below in z-order,
// else the parent), as the device does for a static control without SS_NOTIFY: the core's tap
// routing asks the window's control data (ControlData::PassesTaps).
bool PassesTapsThrough(HWND hwnd);

// The in-process clipboard: the text last given to SetClipboardTextW (the edit control copies
// into it and pastes from it).
std::wstring ClipboardText();

// ---- Window scroll bars (WS_VSCROLL) ----
// A window with WS_VSCROLL has a kScrollBarWidth-wide bar at the right of its window rectangle,
// outside its client area. The core keeps its SCROLLINFO (SetScrollInfo with SB_VERT), paints it
// and turns taps on it into WM_VSCROLL sent to the window, with the same helpers the SCROLLBAR
// control uses for itself:
void PaintScrollBar(HDC dc, const RECT& barRect, const SCROLLINFO& si, bool enabled);
// Maps a stylus-down at point pt (same coordinates as barRect) to an SB_ code and, for the thumb,
// the position under the stylus. Returns false when pt is not on the bar.
bool ScrollBarHitTest(const RECT& barRect, const SCROLLINFO& si, POINT pt, int* code, int* thumbPos);
// Position for a thumb dragged to pt.
int ScrollBarTrackPos(const RECT& barRect, const SCROLLINFO& si, POINT pt);
// Position for a thumb grabbed at `grab` (when the position was si.nPos) and dragged to pt: the
// thumb moves with the stylus, wherever on the thumb it was grabbed.
int ScrollBarDragPos(const RECT& barRect, const SCROLLINFO& si, POINT grab, POINT pt);
// Highest position reachable: nMax - nPage + 1 with a page, nMax without; never below nMin.
int ScrollBarMaxPos(const SCROLLINFO& si);
// The thumb's rectangle at si.nPos (same coordinates as barRect); empty when the bar shows none.
RECT ScrollBarThumbRect(const RECT& barRect, const SCROLLINFO& si);

// ---- Drawing ----
// Lines of multi-line text `width` pixels wide in `font`, as the text calls draw it: a new line at
// each "\n" (a "\r" before it is not shown), and inside a paragraph at word boundaries where it
// can, inside a word wider than the line. Each line is its start and length in `text`, without
// the line break; empty text is one empty line. With `maxLines`, wrapping stops at the end of
// the first paragraph that takes the text past that many lines: more lines than `maxLines` say
// only that the text is longer (the rest is not wrapped), as many or fewer are the whole text.
struct TextLine {
  size_t start;
  size_t length;
};
std::vector<TextLine> WrapText(HFONT font, std::wstring_view text, int width, size_t maxLines = SIZE_MAX);

// Drawing the platform's controls need beyond the GDI calls (platform/gdi/alpha.cpp).
// A bitmap with an alpha channel, width × height, fully transparent; null for a size the GDI
// refuses. Freed with DeleteObject.
HBITMAP CreateAlphaBitmap(int width, int height);
// A new alpha bitmap holding the part of source whose top-left corner is (x, y): the source's own
// transparency kept, an opaque source opaque, whatever lies beyond the source transparent.
HBITMAP CopyBitmapPart(HBITMAP source, int x, int y, int width, int height);
// A new bitmap of the same size, colour depth and pixels as source; null for a DIB section.
HBITMAP CopyBitmap(HBITMAP source);
// The pixels of a bitmap, read and written in place: 32-bit words 0xAARRGGBB, row y starting at
// pixels + y * stride. With alpha, the colour is premultiplied by it; without, the top byte
// means nothing. After writing, BitmapPixelsChanged must be called before the bitmap is drawn.
struct BitmapPixels {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool alpha = false;
};
bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels* out);
void BitmapPixelsChanged(HBITMAP bitmap);
// Draws a bitmap with its top-left corner at (x, y), over what is there (its transparency and
// the opacity, 0 to 1, let it through), whole pixels on a window drawn at a larger screen scale.
BOOL DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, double opacity = 1.0);
// Fills a polygon whose corners may lie between pixels, with smoothed edges.
struct PointF {
  double x;
  double y;
};
BOOL FillSmoothPolygon(HDC dc, const PointF* points, int count, COLORREF color);
// Makes every pixel the DC may draw transparent (on a window: what lies beneath shows through).
BOOL ClearToTransparent(HDC dc);
// The font and text colour selected into a DC.
HFONT DcFont(HDC dc);
COLORREF DcTextColor(HDC dc);

// ---- Surfaces (platform/gdi/surface.cpp) ----
// What a window, or the composed device screen, is drawn into: its pixels, owned by the drawing
// code (platform/gdi/surface.h gives the drawing code's own view of it). At a screen scale N a
// surface holds N × N pixels for each device pixel, and drawing on it stays in device
// coordinates; code that reads or writes its pixels directly must allow for the scale.
struct Surface;
// A surface of width × height device pixels at a whole scale: with an alpha channel (a window's,
// transparent until drawn) or without (the screen's). Null when it cannot be made.
Surface* CreateSurface(int width, int height, int scale, bool alpha);
// Another reference to the surface; DestroySurface releases one reference (the surface goes with
// the last), and does nothing with null.
Surface* ShareSurface(Surface* surface);
void DestroySurface(Surface* surface);
// The part of the surface drawn on (through any DC over it) since the last call, in its device
// units; false when nothing was. A new surface counts as drawn all over.
bool TakeDrawnArea(Surface* surface, RECT* area);
// A rectangle of a window surface every pixel of which is opaque (device units), as opaque fills
// through its DCs made it (a solid FillRect, a frame round what is opaque already); false when
// none is known. Pixels written other than through a DC are not seen.
bool SurfaceOpaqueArea(Surface* surface, RECT* area);
// Whether the surface is width × height device pixels at that scale.
bool SurfaceIs(Surface* surface, int width, int height, int scale);
// Its pixels (scale × scale for each device pixel), as GetBitmapPixels gives a bitmap's.
bool GetSurfacePixels(Surface* surface, BitmapPixels* out);
// DC over a surface, with the client origin at (originX, originY) and clip clipRect (surface
// coordinates), for hwnd (null: the screen). Used by the core for BeginPaint/GetDC; the core
// frees it with DeleteDC (EndPaint, ReleaseDC). A null surface stands for the screen DC's.
HDC CreateWindowDC(HWND hwnd, Surface* surface, int originX, int originY, const RECT& clipRect);
// Draws source with its top-left corner at (x, y) of the DC, over what is there, only inside
// clip (DC coordinates): composing the screen from the windows' surfaces. opaque: every pixel of
// the source inside clip is opaque (SurfaceOpaqueArea), so it may simply be copied.
void DrawSurface(HDC dc, Surface* source, int x, int y, const RECT& clip, bool opaque = false);
// The navigation bar's title: one line in bold 12-pixel DejaVu Sans, cut with an ellipsis to
// width, from x, centred in a bar barHeight high at the top of the DC.
void DrawBarTitle(HDC dc, std::wstring_view text, int x, int width, int barHeight, COLORREF color);
// A new surface of width × height pixels at scale 1, without alpha: the whole of surface (which
// measures its device size in its own units, whatever its scale) reduced or enlarged to that size,
// each pixel the average of the pixels it covers. The caller destroys it; null when it cannot be
// made.
Surface* ReducedSurface(Surface* surface, int width, int height);
// A PNG of the surface's pixels as they are (scale × scale for each device pixel); false for a
// null surface or a file that cannot be written.
bool WriteSurfacePng(Surface* surface, const std::string& path);
// A PNG file as a surface at scale 1; null when it cannot be read.
Surface* ReadPng(const std::string& path);

// Window surfaces: the window's own surface (alpha) of its window-rectangle size, non-client
// parts included, created or resized by the core at the screen scale; the DCs of BeginPaint/GetDC
// draw into it.
Surface* WindowSurface(HWND hwnd);
// The screen scale: the whole factor at which window surfaces and the composed screen are drawn
// (the desktop window's scale; 1 headless, in tests, and after ResetPlatform). Setting it redraws
// every window at the new scale; the presenter sets it before the application creates windows.
void SetScreenScale(int n);
int ScreenScale();

// ---- Input (the presenter and automation inject; the core routes) ----
// Device-screen coordinates. A stylus-down goes to the topmost visible, enabled window under the
// point (captured until the stylus-up); keys go to the focused window.
void StylusDown(int x, int y);
void StylusMove(int x, int y);
void StylusUp(int x, int y);
void KeyDown(UINT vk, bool ctrl, bool shift);
void KeyUp(UINT vk);
void CharTyped(wchar_t ch);
bool StylusIsDown();

// ---- Loops, idleness and the host ----
// Called by every loop that waits for input (GetMessageW, the modal loops of dialogs and message
// boxes) when no message is queued and no window needs painting. It must produce input (inject
// events, run a script command) or end the process; returning without producing anything makes
// the loop call it again.
typedef void (*IdleHandler)();
void SetIdleHandler(IdleHandler handler);
// Handles every queued message and every pending paint, without waiting.
void PumpPending();
// Whether messages are queued or windows need painting.
bool HasPendingWork();

// The modal loop shared by dialogs and message boxes: runs until EndDialog on dlg (or dlg dies).
INT_PTR RunModalLoop(HWND dlg);

// ---- Screen, dump and shots ----
// Composites the device screen from the window surfaces in z-order (navigation bar, windows,
// input panel): 240 × 320 device pixels at ScreenScale(), without alpha. The surface is owned by
// the platform and valid until the next call.
Surface* ComposeScreen();
// Nonzero serial that changes whenever something on screen may have changed.
unsigned long ScreenSerial();
std::string DumpWindows();
// A PNG of the device screen, 240 × 320 at any screen scale.
bool WriteScreenPng(const std::string& path);

// ---- The frame: the screen as the desktop window shows it ----
// The frame's scale may be a fraction (1.5 fills a 360-pixel-wide screen), but the screen is drawn
// at whole scales only, where lines and bitmaps fall on pixel edges: at a whole scale the frame is
// the composed screen itself, pixel for pixel; a fraction is drawn at the whole scale above it
// (text laid out at that finer size) and reduced to the frame's size with an area filter, so the
// frame keeps the finer drawing's detail instead of enlarging device pixels.
constexpr double kMinScale = 1;
constexpr double kMaxScale = 20;
// The whole scale the screen is drawn at for a frame at `scale`: the whole number at or above it.
int DrawingScale(double scale);
// The frame's size in pixels at `scale`.
int FrameWidth(double scale);
int FrameHeight(double scale);
// The scale of the frame the program shows (1 until set). Setting it sets the screen scale to
// DrawingScale(scale); setting the screen scale alone makes the frame's scale that whole number.
void SetFrameScale(double scale);
double FrameScale();
// Composes the screen and returns the frame at FrameScale(), FrameWidth × FrameHeight pixels at
// scale 1: a surface (or a reference to the screen's) the caller destroys; null when it cannot be
// made.
Surface* ComposeFrame();
// A PNG of the frame; false when the file cannot be written.
bool WriteFramePng(const std::string& path);

// ---- Platform life ----
// Starts a headless platform with no windows; registers the built-in classes of every piece and
// the services they lend the core (platform/host/start.cpp).
void InitPlatform();
// Destroys every window and forgets all state (tests).
void ResetPlatform();

// The input panel's state (platform/shell).
bool InputPanelUp();
bool InputPanelButtonHidden();

// Called by the presenter when the user closes the desktop window.
typedef void (*DesktopCloseHandler)();
void SetDesktopCloseHandler(DesktopCloseHandler handler);
DesktopCloseHandler GetDesktopCloseHandler();

// ---- Services the pieces above the core lend it (platform/core/host_hooks.cpp) ----
// MessageBoxW asks the hook (the test driver's, set by InitPlatform) before it runs its modal
// loop: the hook records the box (QxMessageBoxes) and returns true when the box must be answered
// at once with its default button instead (tests with QxSetAutoAnswerMessageBoxes on).
typedef bool (*MessageBoxHook)(const std::wstring& text, const std::wstring& caption);
void SetMessageBoxHook(MessageBoxHook hook);
bool MessageBoxAnsweredAtOnce(const std::wstring& text, const std::wstring& caption);
// The test driver's message-box hook (platform/host/testing.cpp).
bool MessageBoxAutoAnswer(const std::wstring& text, const std::wstring& caption);
// Brings the desktop window to the front (a second instance asks for it) through the handler the
// host sets; nothing when headless.
void SetRaiseHandler(void (*raise)());
void RaiseDesktopWindow();
// While a loop waits for input, onReady(fd) is called whenever fd is readable (for example a
// socket on which a second instance announces itself): the host's waiting polls the descriptors
// watched. Watching stops with UnwatchDescriptor.
void WatchDescriptor(int fd, void (*onReady)(int fd));
void UnwatchDescriptor(int fd);
struct WatchedDescriptor {
  int fd;
  void (*onReady)(int fd);
};
const std::vector<WatchedDescriptor>& WatchedDescriptors();
// The input panel's state for the window dump, answered by the shell's input panel (set by
// InitPlatform); without it the panel is down and its button shown.
void SetInputPanelQueries(bool (*up)(), bool (*buttonHidden)());
bool InputPanelShown();
bool InputPanelButtonGone();

// ---- Core services (platform/core) for the other pieces ----
// FindWindowW asks this hook when no window of this process matches (the single-instance
// service answers for windows of another process). Null: no hook.
typedef HWND (*FindWindowHook)(LPCWSTR className, LPCWSTR title);
void SetFindWindowHook(FindWindowHook hook);
// SetForegroundWindowW passes a handle that names no window of this process to this hook (with
// the lowest bit as given); its result is SetForegroundWindow's.
typedef BOOL (*ForeignForegroundHook)(HWND hwnd);
void SetForeignForegroundHook(ForeignForegroundHook hook);
// The instance handle the host passes to the application's WinMain (GetModuleHandleW(nullptr)).
HINSTANCE AppInstance();
// Number of modal loops (dialogs, message boxes) running now.
int ModalLoopDepth();
// Modifier flags the core puts into the lParam of WM_KEYDOWN/WM_KEYUP/WM_CHAR it posts
// (GetKeyState answers from them for the key message being handled).
constexpr LPARAM kKeyFlagCtrl = LPARAM(1) << 25;
constexpr LPARAM kKeyFlagShift = LPARAM(1) << 26;
// Dialog units: one horizontal unit is 23/16 pixel (a base unit of 5.75 pixels, so the
// 167-unit-wide dialogs of a 240-pixel screen fill its width) and one vertical unit 13/8 pixel
// (a base unit of 13 pixels).
constexpr int kDialogUnitXNum = 23, kDialogUnitXDen = 16;
constexpr int kDialogUnitYNum = 13, kDialogUnitYDen = 8;
// Dialog windows: class name of the dialogs DialogBoxIndirectParamW makes, and of message boxes.
// A message box's children are a STATIC with its text (id kMessageBoxTextId) and its buttons
// ("OK" with id IDOK, "Cancel" IDCANCEL, "Yes" IDYES, "No" IDNO).
#define QX_DIALOG_CLASS L"Dialog"
#define QX_MESSAGEBOX_CLASS L"MessageBox"
constexpr int kMessageBoxTextId = 0xFFFF;

// ---- Single instance (platform/shell) ----
// Makes FindWindowW answer for the windows of another running program of the same user and
// content folder, and SetForegroundWindow on the handle it gives bring that window forward there
// (see platform/shell/single_instance.cpp). contentFolder is the --content folder (empty: the
// program's own folder): programs share windows only for the same content. QxRun calls it for
// real program runs only, so that tests in one process never reach another test process.
void EnableSingleInstance(const std::wstring& contentFolder);
// Answers the requests of other programs that are waiting. The listening socket is watched with
// WatchDescriptor, so loops that wait for input call this by themselves.
void PollInstanceRequests();

}  // namespace qx
