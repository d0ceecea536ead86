// The annotation and symbol pop-ups of the standard precautions appendix.
#include <gtest/gtest.h>

#include "appendix/annotation.h"
#include "appendix/browser.h"
#include "appendix_browser/appendix_fixture.h"
#include "content_fixture.h"
#include "navigation/trail.h"
#include "platform/htmlview.h"
#include "platform/testing.h"
#include "appendix/appendix.h"
#include "common/globals.h"

namespace {
// Sets up appendix F with one detail item that links to the symbol IDBM_F1 and to annotation 2,
// plus an annotation database with one record for each entry of kLengths. F is opened from More
// row 6.
class Annotations : public AppendixTest {
 protected:
  void SetUp() override {
    AppendixTest::SetUp();
    WriteTwoLevel('F');
    WriteDatabase(dir_, "QLXFScDtl.pdb",
                  {ItemBytes(1, "Overview", "<p>See <a href=\"IDBM_F1\">the symbol</a> and <a href=\"2\">note</a>.</p>")});
    // Annotation n has the length (terminator included) of kLengths[n - 1].
    std::vector<std::string> notes;
    // Record n holds kLengths[n - 1] - 1 letters, so with its terminator it is exactly that long.
    // For example, 229 gives 228 letters.
    for (size_t length : kLengths) notes.push_back(AnnotationBytes(1, std::string(length - 1, 'x')));
    WriteDatabase(dir_, "QLXAnt.pdb", notes);
    StartShown();
    OpenFromMoreList(6);
    ASSERT_TRUE(Browser());
  }
  // The lengths sit on both sides of the height steps. Up to 230 gives ch - 160, 231 to 300 gives
  // ch - 125, and from 301 on gives ch - 60.
  static constexpr size_t kLengths[] = {100, 229, 230, 231, 250, 299, 300, 301, 400};
  // The link's rectangle on the screen, from the window dump.
  static POINT LinkCentre(const std::string& href) {
    std::string dump = QxDump();
    // The dump lists each link as "href" followed by "rect":[x,y,w,h]. The four numbers after the
    // matching href are parsed. A missing link records a non-fatal failure and yields (0, 0).
    size_t at = dump.find("\"href\":\"" + href + "\",\"rect\":[");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return {0, 0};
    int x = 0, y = 0, w = 0, h = 0;
    sscanf(dump.c_str() + dump.find('[', at), "[%d,%d,%d,%d]", &x, &y, &w, &h);
    return {x + w / 2, y + h / 2};
  }
  static RECT ClientOf(HWND hwnd) {
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    return rc;
  }
};
// This is the out-of-class definition of the static array that the test reads by index and with
// std::size.
constexpr size_t Annotations::kLengths[];

TEST_F(Annotations, HeightFollowsTheLengthOfTheText) {
  RECT f = ClientOf(Browser());
  int ch = f.bottom;
  // Worked through: lengths 100, 229 and 230 leave 160 pixels of the client height unused; 231 to
  // 300 leave 125; 301 and 400 leave 60.
  const int expected[] = {ch - 160, ch - 160, ch - 160, ch - 125, ch - 125, ch - 125, ch - 125, ch - 60, ch - 60};
  for (size_t n = 1; n <= std::size(kLengths); n++) {
    SCOPED_TRACE(testing::Message() << "length " << kLengths[n - 1]);
    SetFocus(Display('F'));
    // Hotspot 108 is the control id of F's display; the target "n" opens annotation record n.
    Hotspot(108, std::to_wstring(n).c_str());
    HWND popup = AnnotationWindow();
    ASSERT_TRUE(popup);
    RECT rc;
    GetWindowRect(popup, &rc);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 100);
    EXPECT_EQ(rc.right - rc.left, f.right - 4);
    EXPECT_EQ(rc.bottom - rc.top, expected[n - 1]);
    HWND text = GetDlgItem(popup, kIdAnnotationText);
    ASSERT_TRUE(text);
    EXPECT_EQ(Text(text), std::wstring(kLengths[n - 1] - 1, L'x'));
    // The layout function is checked directly with the same length, terminator included, and the
    // browser's client height.
    EXPECT_EQ(AnnotationWindowHeight(kLengths[n - 1], ch), expected[n - 1]);
  }
  QxPump();
  RECT rc;
  GetWindowRect(AnnotationWindow(), &rc);
  // After painting, a pixel just inside the pop-up's bottom-left corner shows its background
  // colour.
  EXPECT_EQ(QxScreenPixel(rc.left + 2, rc.bottom - 2), RGB(255, 255, 138));
}

TEST_F(Annotations, SymbolPopUpAndClosingOnFocusLoss) {
  // The browser is given a fixed 240 by 236 rectangle at y = 36, so the symbol pop-up's place can
  // be checked in fixed numbers.
  MoveWindow(Browser(), 0, 36, 240, 236, TRUE);
  QxPump();
  POINT link = LinkCentre("IDBM_F1");
  QxTap(link.x, link.y);
  HWND popup = AnnotationWindow();
  ASSERT_TRUE(popup);
  RECT rc;
  GetWindowRect(popup, &rc);
  // 72 is (240 - 96) / 2, which matches a 96-wide pop-up centred across the 240-wide browser.
  EXPECT_EQ(rc.left, 72);
  EXPECT_EQ(rc.top, 118);
  EXPECT_EQ(rc.right - rc.left, 96);
  EXPECT_EQ(rc.bottom - rc.top, 100);
  // Unlike an annotation, the symbol pop-up has no text control; it only draws.
  EXPECT_FALSE(GetDlgItem(popup, kIdAnnotationText));
  QxPump();
  RECT client = ClientOf(popup);
  POINT corner = {1, 1}, centre = {client.right / 2, client.bottom / 2};
  ClientToScreen(popup, &corner);
  ClientToScreen(popup, &centre);
  EXPECT_EQ(QxScreenPixel(corner.x, corner.y), RGB(255, 255, 255));
  int red = 0;  // the symbol is drawn in the middle
  // This counts strongly red pixels in the 31 by 31 square around the centre; more than 50 of the
  // 961 must be red.
  for (int dy = -15; dy <= 15; dy++)
    for (int dx = -15; dx <= 15; dx++) red += GetRValue(QxScreenPixel(centre.x + dx, centre.y + dy)) > 150 &&
                                              GetGValue(QxScreenPixel(centre.x + dx, centre.y + dy)) < 100;
  EXPECT_GT(red, 50);

  // A tap on the display closes it; a tap on the other link then opens the annotation.
  RECT display;
  GetWindowRect(Display('F'), &display);
  // The tap lands near the display's bottom-left corner, away from both links.
  QxTap(display.left + 5, display.bottom - 5);
  EXPECT_FALSE(AnnotationWindow());
  EXPECT_FALSE(IsWindow(popup));
  link = LinkCentre("2");
  QxTap(link.x, link.y);
  ASSERT_TRUE(AnnotationWindow());
  // Link "2" opens record 2, whose length is 229, so it holds 228 letters.
  EXPECT_EQ(Text(GetDlgItem(AnnotationWindow(), kIdAnnotationText)), std::wstring(kLengths[1] - 1, L'x'));
  // The appendix's selection and place are untouched; the pop-up goes with the appendix.
  EXPECT_EQ(CurrentPlace.code, std::string("F"));
  EXPECT_EQ(CurrentPlace.minor, -1);
  SendMessageW(g_hwndMain, WM_COMMAND, kCmdHome, 0);
  EXPECT_FALSE(AnnotationWindow());
}

TEST_F(Annotations, TargetsThatNameNoRecordOpenNothing) {
  QxClearMessageBoxes();
  // None of these targets names a record: zero, not a number, past the 9 records, negative, empty,
  // wrong case, a trailing space, and too many digits. None opens a pop-up or a message box.
  for (const wchar_t* target : {L"0", L"abc", L"10", L"-1", L"", L"idbm_f1", L"IDBM_F1 ", L"123456789"}) {
    SCOPED_TRACE(Utf8(target));
    Hotspot(108, target);
    EXPECT_FALSE(AnnotationWindow());
  }
  EXPECT_TRUE(QxMessageBoxes().empty());
  Hotspot(2001, L"1");  // not from the display
  EXPECT_FALSE(AnnotationWindow());
}

TEST_F(Annotations, TheSymbolNeverReadsTheAnnotations) {
  // Without the annotation database the symbol still opens with no message box, while an
  // annotation target shows exactly one box.
  std::filesystem::remove(dir_ / "QLXAnt.pdb");
  QxClearMessageBoxes();
  Hotspot(108, L"IDBM_F1");
  EXPECT_TRUE(AnnotationWindow());
  EXPECT_TRUE(QxMessageBoxes().empty());
  CloseAnnotationWindow();
  Hotspot(108, L"1");
  EXPECT_FALSE(AnnotationWindow());
  ASSERT_EQ(QxMessageBoxes().size(), 1u);
  EXPECT_EQ(QxMessageBoxes()[0].text, L"Database could not be opened");
}
}  // namespace
