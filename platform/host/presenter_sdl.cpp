// The desktop window: an SDL2 window showing the 240 × 320 device screen at a whole or fractional
// scale. The only file of the platform that talks to SDL2.
//
// The window shows the frame at its scale (frame.h: the screen drawn at the whole scale at or above
// it, so text and lines are drawn at that size rather than enlarged, and reduced to a fraction with
// an area filter). The window surface is filled by the CPU (framebuffer acceleration off): under a
// software X server the OpenGL path costs about twice the start-up time. Should the window manager
// give the window more room than asked, the frame is enlarged by the whole factor that fits, pixel
// for pixel.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host/scale.h"
#include "platform/host/presenter.h"
#include "platform/host/script.h"
#include "platform/internal.h"

namespace qx {
namespace {

// A comfortable window leaves some of the display free for the desktop's own bars.
constexpr double kDisplayShare = 0.85;

class WindowPresenter : public Presenter {
 public:
  ~WindowPresenter() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Open(double scale) {
    // The window's class is the program's name, so desktops group its windows and match them to
    // its desktop entry (StartupWMClass).
    const char* name = QxGetProgramInfo().name;
    SDL_SetHint(SDL_HINT_APP_NAME, name);
    setenv("SDL_VIDEO_X11_WMCLASS", name, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name, 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click that brings the window forward is also a tap, as on the device.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "cannot start the display: %s; run with --headless instead\n", SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see or
    // close would run for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
      std::fprintf(stderr, "no display to open a window on (video driver \"%s\"); run with --headless instead\n",
                   driver ? driver : "none");
      return false;
    }
    if (scale <= 0) scale = DefaultScale();
    scale_ = scale;
    SetFrameScale(scale);
    pixelsPerDevice_ = scale;
    title_ = ProgramName();
    // Hidden until the first picture is ready, so the window never shows an empty frame.
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FrameWidth(scale),
                               FrameHeight(scale), SDL_WINDOW_HIDDEN);
    if (!window_) {
      std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
      return false;
    }
    SetIcon(name);
    SDL_StartTextInput();
    return true;
  }

  void Present() override {
    unsigned long serial = ScreenSerial();
    if (shown_ && !dirty_ && serial == shownSerial_) return;
    if (!shown_) {
      SDL_ShowWindow(window_);
      shown_ = true;
    }
    SDL_Surface* dst = SDL_GetWindowSurface(window_);
    if (!dst) return;
    Surface* frame = ComposeFrame();
    BitmapPixels pixels;
    bool composed = GetSurfacePixels(frame, &pixels);
    if (composed) Blit(pixels, dst);
    DestroySurface(frame);
    if (!composed) return;
    SDL_UpdateWindowSurface(window_);
    shownSerial_ = serial;
    dirty_ = false;
    UpdateTitle();
  }

  // One input at a time: the window and focus an input goes to are found when it is injected, so
  // the next one waits until the messages of this one (a tap that moves the focus) are handled.
  void PollEvents() override {
    SDL_Event e;
    while (!HasPendingWork()) {
      if (TypePendingText()) continue;
      if (!SDL_PollEvent(&e)) break;
      Handle(e);
    }
  }

  void WaitEvents(int timeoutMs) override {
    if (!pendingText_.empty()) {
      PollEvents();
      return;
    }
    SDL_Event e;
    int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    if (!got) return;
    Handle(e);
    PollEvents();
  }

  void Raise() override {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }

  bool Headless() const override { return false; }

 private:
  // The largest step of 0.5 whose window fits in a share of the display's usable area.
  static double DefaultScale() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 2;
      bounds.w = mode.w;
      bounds.h = mode.h;
    }
    return FittingScale(bounds.w, bounds.h, kDisplayShare);
  }

  // The window icon: the program's 64-pixel icon from the icon theme folder of its installation
  // (<prefix>/share/icons/hicolor, found from the program's own folder: bin/ in the build tree,
  // libexec/<name>/ when installed). Without one the window keeps the desktop's default icon.
  void SetIcon(const char* name) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    std::string icon = std::string("share/icons/hicolor/64x64/apps/") + name + ".png";
    for (const char* up : {"../", "../../"}) {
      std::filesystem::path file = exe.parent_path() / up / icon;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      Surface* png = ReadPng(file.string());
      BitmapPixels icon;
      if (GetSurfacePixels(png, &icon) && icon.alpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels, icon.width, icon.height, 32, icon.stride * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (s) {
          SDL_SetWindowIcon(window_, s);
          SDL_FreeSurface(s);
        }
      }
      DestroySurface(png);
      return;
    }
  }

  static std::string ProgramName() {
    const char* name = program_invocation_short_name;
    return name && *name ? name : "device";
  }

  // Where the frame lies in the window: the largest whole factor that fits, centred (a window
  // manager may give the window another size than asked).
  void Layout(int windowW, int windowH, int srcW, int srcH) {
    factor_ = std::max(1, std::min(windowW / srcW, windowH / srcH));
    offsetX_ = std::max(0, (windowW - srcW * factor_) / 2);
    offsetY_ = std::max(0, (windowH - srcH * factor_) / 2);
    pixelsPerDevice_ = static_cast<double>(srcW) / kScreenWidth;
  }

  void Blit(const BitmapPixels& screen, SDL_Surface* dst) {
    int srcW = screen.width;
    int srcH = screen.height;
    int srcStride = screen.stride * 4;
    const auto* src = reinterpret_cast<const unsigned char*>(screen.pixels);
    if (!src || srcW <= 0 || srcH <= 0) return;
    Layout(dst->w, dst->h, srcW, srcH);

    Uint32 fmt = dst->format->format;
    bool direct = dst->format->BytesPerPixel == 4 &&
                  (fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888);
    if (!direct) {
      SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(src), srcW, srcH,
                                                             32, srcStride, SDL_PIXELFORMAT_RGB888);
      if (!from) return;
      SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0, 0, 0));
      SDL_Rect to{offsetX_, offsetY_, srcW * factor_, srcH * factor_};
      SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
      SDL_BlitScaled(from, nullptr, dst, &to);  // software scaling: nearest neighbour
      SDL_FreeSurface(from);
      return;
    }
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return;
    auto* base = static_cast<unsigned char*>(dst->pixels);
    if (offsetX_ || offsetY_ || srcW * factor_ != dst->w || srcH * factor_ != dst->h) {
      for (int y = 0; y < dst->h; ++y) std::memset(base + static_cast<size_t>(y) * dst->pitch, 0, dst->w * 4u);
    }
    // A window smaller than the picture (until its new size has set a smaller scale) shows the
    // part that fits.
    int cols = std::min(srcW, (dst->w - offsetX_) / factor_);
    int rows = std::min(srcH, (dst->h - offsetY_) / factor_);
    // Both sides hold native-endian 0xAARRGGBB words: widen each row, then repeat it.
    for (int y = 0; y < rows; ++y) {
      const auto* in = reinterpret_cast<const Uint32*>(src + static_cast<size_t>(y) * srcStride);
      unsigned char* firstRow = base + static_cast<size_t>(offsetY_ + y * factor_) * dst->pitch;
      auto* out = reinterpret_cast<Uint32*>(firstRow) + offsetX_;
      for (int x = 0; x < cols; ++x) {
        Uint32 p = in[x] | 0xFF000000u;
        for (int k = 0; k < factor_; ++k) *out++ = p;
      }
      for (int k = 1; k < factor_; ++k) {
        std::memcpy(firstRow + static_cast<size_t>(k) * dst->pitch + offsetX_ * 4u,
                    firstRow + offsetX_ * 4u, static_cast<size_t>(cols) * factor_ * 4u);
      }
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
  }

  // A window given less room than asked shows the frame at the largest step of 0.5 that fits,
  // never above the scale asked for (a larger window shows that one enlarged).
  void FitScale(int windowW, int windowH) {
    double fit = scale_;
    if (FrameWidth(fit) > windowW || FrameHeight(fit) > windowH) fit = std::min(scale_, FittingScale(windowW, windowH, 1));
    if (fit != FrameScale()) SetFrameScale(fit);
  }

  // The window title follows the navigation bar: the active window's title, a message box's
  // owner's.
  void UpdateTitle() {
    HWND active = GetActiveWindow();
    if (!active) return;
    wchar_t cls[32];
    if (GetClassNameW(active, cls, 32) > 0 && std::wstring(cls) == QX_MESSAGEBOX_CLASS) {
      if (HWND owner = GetWindow(active, GW_OWNER)) active = owner;
    }
    wchar_t buf[256];
    int n = GetWindowTextW(active, buf, 256);
    if (n <= 0) return;
    std::string title = Utf8FromWide(std::wstring(buf, static_cast<size_t>(n)));
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
  }

  void ToDevice(int wx, int wy, int* dx, int* dy) const {
    double per = factor_ * pixelsPerDevice_;
    int x = static_cast<int>(std::floor((wx - offsetX_) / per));
    int y = static_cast<int>(std::floor((wy - offsetY_) / per));
    *dx = std::clamp(x, 0, kScreenWidth - 1);
    *dy = std::clamp(y, 0, kScreenHeight - 1);
  }

  static UINT VirtualKey(SDL_Keycode key) {
    switch (key) {
      case SDLK_UP: return VK_UP;
      case SDLK_DOWN: return VK_DOWN;
      case SDLK_LEFT: return VK_LEFT;
      case SDLK_RIGHT: return VK_RIGHT;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: return VK_RETURN;
      case SDLK_ESCAPE: return VK_ESCAPE;
      case SDLK_BACKSPACE: return VK_BACK;
      case SDLK_DELETE: return VK_DELETE;
      case SDLK_TAB: return VK_TAB;
      case SDLK_HOME: return VK_HOME;
      case SDLK_END: return VK_END;
      case SDLK_PAGEUP: return VK_PRIOR;
      case SDLK_PAGEDOWN: return VK_NEXT;
      default: return 0;
    }
  }

  void OnKey(const SDL_KeyboardEvent& k, bool down) {
    bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    UINT vk = VirtualKey(k.keysym.sym);
    // Letters with Ctrl type nothing; they are keys (accelerators such as Ctrl+Q).
    if (!vk && ctrl && k.keysym.sym >= SDLK_a && k.keysym.sym <= SDLK_z)
      vk = static_cast<UINT>('A' + (k.keysym.sym - SDLK_a));
    if (!vk) return;  // printable keys arrive as text input
    if (down) KeyDown(vk, ctrl, shift);
    else KeyUp(vk);
  }

  // Text input may carry several characters at once; they are typed one an idle, like `type`.
  void OnText(const char* utf8) {
    for (wchar_t ch : WideFromUtf8(utf8)) TypedCharSteps(ch, &pendingText_);
  }

  bool TypePendingText() {
    if (pendingText_.empty()) return false;
    RunScriptStep(pendingText_.front());
    pendingText_.erase(pendingText_.begin());
    return true;
  }

  void OnClose() {
    DesktopCloseHandler handler = GetDesktopCloseHandler();
    if (!handler) EndRunAsQuit();
    handler();
  }

  void Handle(const SDL_Event& e) {
    int x, y;
    switch (e.type) {
      case SDL_QUIT:
        OnClose();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          dirty_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitScale(e.window.data1, e.window.data2);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || stylusDown_) break;
        ToDevice(e.button.x, e.button.y, &x, &y);
        stylusDown_ = true;
        StylusDown(x, y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !stylusDown_) break;
        ToDevice(e.button.x, e.button.y, &x, &y);
        stylusDown_ = false;
        StylusUp(x, y);
        break;
      case SDL_MOUSEMOTION:
        if (!stylusDown_) break;
        ToDevice(e.motion.x, e.motion.y, &x, &y);
        StylusMove(x, y);
        break;
      case SDL_KEYDOWN:
        OnKey(e.key, true);
        break;
      case SDL_KEYUP:
        OnKey(e.key, false);
        break;
      case SDL_TEXTINPUT:
        OnText(e.text.text);
        break;
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  double scale_ = 1;
  int factor_ = 1, offsetX_ = 0, offsetY_ = 0;
  double pixelsPerDevice_ = 1;  // frame pixels per device pixel
  unsigned long shownSerial_ = 0;
  bool shown_ = false;
  bool dirty_ = true;
  bool stylusDown_ = false;
  std::string title_;
  std::vector<ScriptStep> pendingText_;
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter(double scale) {
  auto presenter = std::make_unique<WindowPresenter>();
  if (!presenter->Open(scale)) return nullptr;
  return presenter;
}

}  // namespace qx
