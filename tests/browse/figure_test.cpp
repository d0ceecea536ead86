// The figure window: the figure table, one window at a time, its close box, its geometry on
// narrow and wide owners, and the picture handed to its view.
#include <gtest/gtest.h>

#include <vector>

#include "app_fixture.h"
#include "content_fixture.h"
#include "monograph/monograph.h"
#include "monograph/popups.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "tools/jpeg_write.h"
#include "common/globals.h"

namespace {

// The title-bar colour the tests probe to find where the bar is drawn.
constexpr COLORREF kYellow = RGB(255, 255, 138);

class Figure : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WriteDatabase(dir_, "QLXest.pdb", {TestRecordBytes(1, "Spirometry", {"<p>s</p>"})});
    WriteFile("Dispref.001", "2");
    WritePicture("images/847F.jpg", 0xFF0000);
    WritePicture("images/460F.jpg", 0x0000FF);
    WritePicture("images/AF2.jpg", 0x00FF00);
    Start();
    ShowWindow(g_hwndMain, SW_SHOW);
    OpenMonograph(g_hwndMain, 1, L"Spirometry");
    QxPump();
    QxClearMessageBoxes();  // the folder has no index databases
  }
  // A solid picture larger than the view, so its middle shows the colour.
  void WritePicture(const std::string& name, uint32_t rgb) {
    // 240×210 exceeds the view (198 high in the geometry test), so the view's middle pixel falls
    // on the picture.
    const int w = 240, h = 210;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    // Writes each pixel as R, G, B bytes taken from the 0xRRGGBB value; for example, 0x0000FF
    // gives 0, 0, 255.
    for (size_t i = 0; i < px.size(); i += 3) px[i] = uint8_t(rgb >> 16), px[i + 1] = uint8_t(rgb >> 8), px[i + 2] = uint8_t(rgb);
    std::filesystem::create_directories((dir_ / name).parent_path());
    ASSERT_TRUE(WriteJpegRgb((dir_ / name).string().c_str(), w, h, px.data(), 95));
  }
  void Link(const wchar_t* target) { NotifyLinkTap(g_hwndMonographView, target); }
  static int FigureWindows() {
    std::string dump = QxDump();
    int n = 0;
    // Counts each occurrence of the quoted class name in the dump, resuming the search one
    // character past the last hit.
    for (size_t at = dump.find("\"APPENDIX1\""); at != std::string::npos; at = dump.find("\"APPENDIX1\"", at + 1)) n++;
    return n;
  }
  static COLORREF ViewMiddle() {
    RECT rc;
    GetWindowRect(g_hwndFigureView, &rc);
    // Samples the screen at the view's centre, the point every solid picture covers.
    return QxScreenPixel((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  static void TapFigure(int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(g_hwndFigure, &pt);
    QxTap(pt.x, pt.y);
  }
};

// Compares channel by channel with a tolerance below 8, so JPEG rounding of a solid colour still
// matches; for example, RGB(250, 3, 0) is near RGB(255, 0, 0).
bool Near(COLORREF a, COLORREF b) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) < 8 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) < 8 &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) < 8;
}

TEST_F(Figure, LinksOpenTheFiguresOfTheTable) {
  struct {
    const wchar_t* link;
    const wchar_t* caption;
    COLORREF picture;
  } cases[] = {
      {L"IDBM_T1", L"Figure 1", RGB(255, 0, 0)},                   // images\847F.jpg
      {L"IDBM_T9", L"see figure of normal ECG", RGB(0, 0, 255)},  // images\460F.jpg
  };
  for (auto& c : cases) {
    SCOPED_TRACE(Utf8(c.link));
    // Each link goes through the monograph view's tap notification, and the figure opened by the
    // first link is still there when the second arrives.
    Link(c.link);
    ASSERT_TRUE(IsWindow(g_hwndFigure));
    EXPECT_EQ(g_szFigureCaption, c.caption);
    EXPECT_STREQ(g_szFigureName, c.link);
    // The view is handed a small HTML page whose IMG SRC is the figure name itself, not the file
    // path.
    EXPECT_NE(QxDump().find("<html><IMG SRC=" + Utf8(c.link) + "></IMG></html>"), std::string::npos);
    EXPECT_TRUE(Near(ViewMiddle(), c.picture)) << std::hex << ViewMiddle();
    EXPECT_EQ(GetFocus(), GetWindow(g_hwndFigureView, GW_CHILD)) << "the view has the keyboard";
  }
  EXPECT_EQ(FigureWindows(), 1) << "the second figure replaced the first";
  EXPECT_TRUE(QxMessageBoxes().empty());
  // IDBM_T10, IDBM_t1 and IDBM_T0 are not in the table. IDBM_A1 is in it, yet, as the message
  // says, a monograph link to it opens nothing. In every case g_hwndFigure stays the same window.
  for (const wchar_t* none : {L"IDBM_T10", L"IDBM_t1", L"IDBM_A1", L"IDBM_T0"}) {
    HWND before = g_hwndFigure;
    Link(none);
    EXPECT_EQ(g_hwndFigure, before) << Utf8(none) << " opens no figure from a monograph";
  }
}

TEST_F(Figure, EveryRowOfTheFigureTable) {
  struct {
    const wchar_t* name;
    const wchar_t* caption;
    const wchar_t* file;
  } rows[] = {
      {L"IDBM_A1", L"Figure 1", L"images\\AF1.jpg"},
      {L"IDBM_A2", L"Figure 2", L"images\\AF2.jpg"},
      {L"IDBM_A3", L"Figure 3", L"images\\AF3.jpg"},
      {L"IDBM_A4", L"Figure 4", L"images\\AF4.jpg"},
      {L"IDBM_A5", L"Figure 5", L"images\\AF5.jpg"},
      {L"IDBM_T1", L"Figure 1", L"images\\847F.jpg"},
      {L"IDBM_T2", L"Normal", L"images\\TF2.jpg"},
      {L"IDBM_T3", L"Restrictive", L"images\\TF3.jpg"},
      {L"IDBM_T4", L"Obstructive", L"images\\TF4.jpg"},
      {L"IDBM_T5", L"Small airway disease", L"images\\TF5.jpg"},
      {L"IDBM_T6", L"Fixed upper airway obstruction", L"images\\TF6.jpg"},
      {L"IDBM_T7", L"Variable upper airway obstruction", L"images\\TF7.jpg"},
      {L"IDBM_T8", L"Sleep Apnea Disorder", L"images\\TF8.jpg"},
      {L"IDBM_T9", L"see figure of normal ECG", L"images\\460F.jpg"},
  };
  for (auto& r : rows) {
    // The lookup is case-sensitive: IDBM_T1 is found, while idbm_t1 below finds nothing.
    const FigureEntry* e = FindFigure(r.name);
    ASSERT_NE(e, nullptr) << Utf8(r.name);
    EXPECT_STREQ(e->caption, r.caption);
    EXPECT_STREQ(e->file, r.file);
  }
  EXPECT_EQ(FindFigure(L"IDBM_T10"), nullptr);
  EXPECT_EQ(FindFigure(L"idbm_t1"), nullptr);
}

TEST_F(Figure, AppendixFigureWithAMissingFileShowsCaptionAndNoPicture) {
  ShowFigure(g_hwndMonograph, L"IDBM_A2");
  QxPump();
  // AF2.jpg was written green in SetUp, so the middle of the view shows green before the next call
  // replaces it.
  EXPECT_TRUE(Near(ViewMiddle(), RGB(0, 255, 0)));
  // The missing file still updates the caption. The view's middle is white and no message box
  // appears.
  ShowFigure(g_hwndMonograph, L"IDBM_A1");  // images\AF1.jpg is not there
  QxPump();
  EXPECT_EQ(g_szFigureCaption, L"Figure 1");
  EXPECT_EQ(ViewMiddle(), RGB(255, 255, 255));
  EXPECT_TRUE(QxMessageBoxes().empty());
  RECT rc;
  GetWindowRect(g_hwndFigure, &rc);
  // (150, 10) from the window's top-left corner lies inside the title bar.
  EXPECT_EQ(QxScreenPixel(rc.left + 150, rc.top + 10), kYellow) << "the title bar is drawn";
}

TEST_F(Figure, UnknownNameGivesAnEmptyWindowWithThePreviousCaption) {
  ShowFigure(g_hwndMonograph, L"IDBM_T9");
  // An unknown name keeps the open window and the caption of IDBM_T9, and hands the view no IMG
  // page.
  ShowFigure(g_hwndMonograph, L"IDBM_X");
  QxPump();
  ASSERT_TRUE(IsWindow(g_hwndFigure));
  EXPECT_EQ(g_szFigureCaption, L"see figure of normal ECG");
  EXPECT_EQ(QxDump().find("IMG SRC"), std::string::npos);
  EXPECT_EQ(FigureWindows(), 1);
}

TEST_F(Figure, CloseBoxTapZone) {
  struct {
    int x, y;
    bool closes = false;
  } taps[] = {{205, 10}, {206, 10, true}, {220, 20}, {220, 1, true}, {220, 19, true}, {220, 0}, {100, 10}};
  for (auto& t : taps) {
    // A fresh figure is shown before each tap, because a tap that closes destroys the window.
    ShowFigure(g_hwndMonograph, L"IDBM_T1");
    QxPump();
    TapFigure(t.x, t.y);
    EXPECT_EQ(!IsWindow(g_hwndFigure), t.closes) << t.x << ", " << t.y;
  }
}

TEST_F(Figure, GeometryOnNarrowAndWideOwners) {
  ShowFigure(g_hwndMonograph, L"IDBM_T1");
  QxPump();
  RECT rc, view;
  GetWindowRect(g_hwndFigure, &rc);
  // Over the main owner, the window sits at screen (15, 70) and is 225 square.
  EXPECT_EQ(rc.left, 15);
  EXPECT_EQ(rc.top, 70);
  EXPECT_EQ(rc.right - rc.left, 225);
  EXPECT_EQ(rc.bottom - rc.top, 225);
  RECT client;
  GetClientRect(g_hwndFigure, &client);
  GetWindowRect(g_hwndFigureView, &view);
  POINT origin = {0, 0};
  ClientToScreen(g_hwndFigure, &origin);
  // The view is inset 4 on each side, so its width is the client width minus 8. It starts 24 below
  // the client top, under the title bar, and is 198 high.
  EXPECT_EQ(view.left - origin.x, 4);
  EXPECT_EQ(view.top - origin.y, 24);
  EXPECT_EQ(view.right - view.left, client.right - 8);
  EXPECT_EQ(view.bottom - view.top, 198);
  // (client.right - 1, 9) is the bar's last column, so the bar fills the whole width of the
  // 225-wide window.
  EXPECT_EQ(QxScreenPixel(origin.x + client.right - 1, origin.y + 9), kYellow) << "the bar fills a 225-wide window";

  // A wider owner: the window widens, the title bar and the close box stay where they are.
  HWND wide = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 26, 400, 294, nullptr, nullptr, nullptr, nullptr);
  ShowFigure(wide, L"IDBM_T2");
  QxPump();
  GetWindowRect(g_hwndFigure, &rc);
  // The 400-wide owner gives a 385-wide window, 15 less than the owner's width.
  EXPECT_EQ(rc.right - rc.left, 385);
  origin = {0, 0};
  ClientToScreen(g_hwndFigure, &origin);
  EXPECT_EQ(QxScreenPixel(origin.x + 150, origin.y + 9), kYellow);
  // x 230 lies past the bar's 225 length, so the pixel there is not the bar colour.
  EXPECT_NE(QxScreenPixel(origin.x + 230, origin.y + 9), kYellow) << "the bar stays 225 long";
  TapFigure(206, 10);
  // The close zone keeps its x from 206 on the wider window, as on the 225-wide one.
  EXPECT_FALSE(IsWindow(g_hwndFigure)) << "the close box stays at 205";

  // The window goes with the window that opened it.
  ShowFigure(wide, L"IDBM_T2");
  HWND figure = g_hwndFigure;
  // Destroying the owner takes the figure window with it.
  DestroyWindow(wide);
  EXPECT_FALSE(IsWindow(figure));
  ShowFigure(g_hwndMonograph, L"IDBM_T2");
  figure = g_hwndFigure;
  // Opening a test again in the monograph also closes an open figure.
  OpenMonograph(g_hwndMain, 1, L"Spirometry");
  EXPECT_FALSE(IsWindow(figure)) << "closed when the monograph shows a test again";
  ShowFigure(g_hwndMonograph, L"IDBM_T2");
  figure = g_hwndFigure;
  DestroyWindow(g_hwndMonograph);
  EXPECT_FALSE(IsWindow(figure)) << "closed with the monograph";
}

}  // namespace
