// The recording parent of the HTML view tests.
#include "html_fixture.h"


#include <cstdlib>
#include <regex>
#include <sys/stat.h>

// Each NM_HOTSPOT target in arrival order, with "(null)" for a null target; SetUp empties this and
// g_imageRequests before each test.
std::vector<std::wstring> g_hotspots;
std::vector<ImageRequest> g_imageRequests;
Answer g_answer = Answer::Now;
int g_answerWidth = 0, g_answerHeight = 0;

namespace {

// Fill colour of the bitmaps the parent makes when it answers an image request at once.
COLORREF g_answerColor = RGB(200, 30, 30);

// Messages other than WM_NOTIFY go to DefWindowProcW, and every WM_NOTIFY is read as an
// NM_HTMLVIEW. The procedure returns 1 for an inline-image request and 0 for other notifications.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_NOTIFY) return DefWindowProcW(hwnd, msg, wp, lp);
  auto* nm = reinterpret_cast<const NM_HTMLVIEW*>(lp);
  if (nm->hdr.code == NM_HOTSPOT) {
    g_hotspots.push_back(nm->szTarget ? nm->szTarget : L"(null)");
  } else if (nm->hdr.code == NM_INLINE_IMAGE) {
    g_imageRequests.push_back({nm->szTarget ? nm->szTarget : L"(null)", nm->dwCookie});
    // Under Answer::Later nothing is sent, so the request waits in g_imageRequests for
    // AnswerImages; under Answer::Null the reply carries a null bitmap.
    if (g_answer != Answer::Later) {
      INLINEIMAGEINFO info{};
      info.dwCookie = nm->dwCookie;
      // The bitmap falls back to 30x20 while the reported size stays as set: with width 50 and
      // height 0, a 50x20 bitmap is sent with a reported size of 50x0.
      info.hbm = g_answer == Answer::Now ? MakeBitmap(g_answerWidth ? g_answerWidth : 30, g_answerHeight ? g_answerHeight : 20, g_answerColor) : nullptr;
      info.iOrigWidth = g_answerWidth;
      info.iOrigHeight = g_answerHeight;
      info.bOwnBitmap = TRUE;
      SendMessageW(nm->hdr.hwndFrom, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&info));
    }
    return 1;
  }
  return 0;
}

// Finds "handle":<decimal handle> and cuts up to the next {"handle": or the end of the dump;
// returns an empty string when the view is not in the dump.
std::string ViewDump(HWND view) {
  // The view's own object in the window dump: from its handle to the next window object.
  std::string dump = QxDump();
  std::string key = "\"handle\":" + std::to_string(reinterpret_cast<uintptr_t>(view));
  size_t at = dump.find(key);
  if (at == std::string::npos) return std::string();
  size_t end = dump.find("{\"handle\":", at + key.size());
  return dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

// The recording globals are reset before the control is initialised and the parent is created, so
// its notifications land in empty lists. RegisterClassW's result is not checked.
void HtmlViewTest::SetUp() {
  QxTestReset();
  g_hotspots.clear();
  g_imageRequests.clear();
  g_answer = Answer::Now;
  g_answerWidth = g_answerHeight = 0;
  InitHTMLControl(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = L"HtmlTestParent";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&wc);
  // CreateView's default rectangle matches this 240-pixel-wide, work-area-high popup; the pump
  // lets creation and painting messages run.
  parent_ = CreateWindowExW(0, L"HtmlTestParent", L"Html", WS_POPUP | WS_VISIBLE, 0, qx::kWorkTop, 240,
                            qx::kWorkHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent_);
  QxPump();
}

void HtmlViewTest::TearDown() { qx::ResetPlatform(); }

HWND HtmlViewTest::CreateView(DWORD extraStyle, int x, int y, int w, int h) {
  HWND view = CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | extraStyle, x, y, w, h,
                              parent_, reinterpret_cast<HMENU>(intptr_t{kViewId}), nullptr, nullptr);
  EXPECT_TRUE(view);
  // Empties the new view and pumps, so each test starts from a painted empty page.
  SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  QxPump();
  return view;
}

void HtmlViewTest::SendPiece(HWND view, const std::wstring& text) {
  SendMessageW(view, DTM_ADDTEXTW, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void HtmlViewTest::ShowPage(HWND view, const std::wstring& page, size_t piece) {
  SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  // A piece of 0 means one piece: for a 10-character page it becomes 11, so a single SendPiece
  // runs. A piece of 4 sends 4, 4 and 2 characters. An empty page sends no piece, only
  // DTM_ENDOFSOURCE.
  if (piece == 0) piece = page.size() + 1;
  for (size_t at = 0; at < page.size(); at += piece) SendPiece(view, page.substr(at, piece));
  SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);
  QxPump();
}

std::string HtmlViewTest::DumpHtml(HWND view) {
  std::smatch m;
  std::string dump = ViewDump(view);
  // The field is a JSON string; the tests' pages hold no quotes or backslashes in text.
  static const std::regex html("\"html\":\"((?:[^\"\\\\]|\\\\.)*)\"");
  return std::regex_search(dump, m, html) ? m[1].str() : std::string("(none)");
}

int HtmlViewTest::DumpScrollY(HWND view) {
  std::smatch m;
  std::string dump = ViewDump(view);
  static const std::regex scroll("\"scrollY\":(-?[0-9]+)");
  // -1 means the dump has no scrollY field.
  return std::regex_search(dump, m, scroll) ? std::stoi(m[1].str()) : -1;
}

std::vector<LinkRect> HtmlViewTest::DumpLinks(HWND view) {
  std::vector<LinkRect> links;
  std::string dump = ViewDump(view);
  // Matches only link objects whose keys are href then rect in that order; the four numbers fill
  // x, y, width and height.
  static const std::regex link("\\{\"href\":\"([^\"]*)\",\"rect\":\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]\\}");
  for (std::sregex_iterator it(dump.begin(), dump.end(), link), end; it != end; ++it)
    links.push_back({(*it)[1].str(), std::stoi((*it)[2].str()), std::stoi((*it)[3].str()), std::stoi((*it)[4].str()),
                     std::stoi((*it)[5].str())});
  return links;
}

void HtmlViewTest::TapAt(HWND view, int x, int y) {
  POINT pt{x, y};
  // QxTap takes screen coordinates, so the client point is converted first.
  ClientToScreen(view, &pt);
  QxTap(pt.x, pt.y);
}

HBITMAP MakeBitmap(int width, int height, COLORREF color) {
  BITMAPINFO bmi{};
  // With a width of 30 there are 90 bytes, padded to 92; with a width of 5 there are 15 bytes,
  // padded to 16.
  int stride = (width * 3 + 3) / 4 * 4;  // 24-bit rows padded to 4 bytes
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  bmi.bmiHeader.biSizeImage = stride * height;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  // On failure the handle, possibly null, is returned without being filled.
  if (!bitmap || !bits) return bitmap;
  auto* p = static_cast<uint8_t*>(bits);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint8_t* d = p + size_t(y) * stride + 3 * x;
      // DIB pixels are stored as blue, green, red. A positive biHeight makes the rows bottom-up,
      // but a single colour makes the row order irrelevant.
      d[0] = GetBValue(color);
      d[1] = GetGValue(color);
      d[2] = GetRValue(color);
    }
  return bitmap;
}

// Answers every request recorded so far, including any already answered, calling make once for
// each request.
void AnswerImages(HWND view, HBITMAP (*make)(), BOOL owned) {
  for (const ImageRequest& r : g_imageRequests) {
    INLINEIMAGEINFO info{};
    info.dwCookie = r.cookie;
    info.hbm = make();
    info.bOwnBitmap = owned;
    SendMessageW(view, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&info));
  }
  QxPump();
}

bool BitmapAlive(HBITMAP bitmap) {
  BITMAP bm{};
  // GetObjectW returns 0 when the handle no longer names a GDI object.
  return GetObjectW(bitmap, sizeof bm, &bm) != 0;
}

Screen TakeScreen() {
  Screen out;
  out.pixels = QxScreenPixels();
  return out;
}

// right and bottom are exclusive. The colour must be 0x00RRGGBB, because At masks off the top
// byte.
int CountOther(const Screen& s, const RECT& rc, uint32_t color) {
  int n = 0;
  for (int y = rc.top; y < rc.bottom; y++)
    for (int x = rc.left; x < rc.right; x++) n += s.At(x, y) != color;
  return n;
}

::testing::AssertionResult MatchesGolden(const std::string& name) {
  std::string dir = QLX_HTML_GOLDEN_DIR;
  std::string golden = dir + "/" + name + ".png", actual = dir + "/" + name + ".actual.png";
  // Only the exact value "1" records; recording always succeeds and does no comparison.
  const char* record = std::getenv("QLX_RECORD_GOLDENS");
  if (record && std::string(record) == "1") {
    QxShot(golden);
    return ::testing::AssertionSuccess() << "recorded " << golden;
  }
  int differing = QxCompareScreenWithPng(golden);
  if (differing == 0) {
    // A match removes any stale NAME.actual.png; the result of std::remove is ignored when there
    // is none.
    std::remove(actual.c_str());
    return ::testing::AssertionSuccess();
  }
  QxShot(actual);
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (or no golden); the screen is in "
                                       << actual;
}
