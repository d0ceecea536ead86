// A parent window for HTML views that records their notifications and answers their picture
// requests as a test asks, with helpers to send pages, read the view's dump fields and compare
// the screen with golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/htmlview.h"
#include "platform/internal.h"
#include "platform/testing.h"
#include "platform/win.h"

struct ImageRequest {
  std::wstring source;
  DWORD cookie;
};

struct LinkRect {
  std::string href;
  int x, y, width, height;  // device-screen coordinates
};

// How the parent answers NM_INLINE_IMAGE.
enum class Answer {
  Now,    // at once, with the bitmap from MakeBitmap, owned by the view
  Later,  // not during the notification: the test answers with AnswerImages
  Null,   // at once, with a null bitmap
};

class HtmlViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A view filling the parent's client area (or the given rectangle), id kViewId.
  HWND CreateView(DWORD extraStyle = 0, int x = 0, int y = 0, int w = 240, int h = qx::kWorkHeight);
  // Empties the view, sends the page in pieces of at most `piece` characters, ends it, paints.
  void ShowPage(HWND view, const std::wstring& page, size_t piece = 0);
  void SendPiece(HWND view, const std::wstring& text);

  // Fields of the view's window dump.
  std::string DumpHtml(HWND view);
  int DumpScrollY(HWND view);
  std::vector<LinkRect> DumpLinks(HWND view);

  // Taps at a point of the view's client area.
  void TapAt(HWND view, int x, int y);

  static constexpr int kViewId = 1004;
  HWND parent_ = nullptr;
};

// What the recording parent saw and how it answers.
extern std::vector<std::wstring> g_hotspots;
extern std::vector<ImageRequest> g_imageRequests;
extern Answer g_answer;
extern int g_answerWidth, g_answerHeight;  // reported size for answers made at once (0: none)

// A 24-bit DIB section of the given size filled with one colour, as the figure loader makes.
HBITMAP MakeBitmap(int width, int height, COLORREF color);
// Answers every recorded request with the given bitmap maker (owned flag as given).
void AnswerImages(HWND view, HBITMAP (*make)(), BOOL owned);

// Whether a bitmap handle still names a live bitmap.
bool BitmapAlive(HBITMAP bitmap);

// Pixels of the device screen (0x00RRGGBB), taken after pumping.
struct Screen {
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * qx::kScreenWidth + x] & 0xFFFFFF; }
};
Screen TakeScreen();
// Number of pixels in a screen rectangle that are not the given colour.
int CountOther(const Screen& s, const RECT& rc, uint32_t color);

// Compares the device screen with golden/NAME.png exactly. On a mismatch (or with no golden)
// the screen is written beside it as NAME.actual.png; QLX_RECORD_GOLDENS=1 writes the golden.
::testing::AssertionResult MatchesGolden(const std::string& name);
