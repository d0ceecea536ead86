// Behaviour of the HTML view control: the document's life (clear, pieces, end of source), link
// taps, pictures asked of the parent and their bitmaps' ownership, shrinking, scrolling and the
// keyboard focus through the view's first child.
#include "html_fixture.h"

namespace {


std::wstring LongPage(int paragraphs) {
  std::wstring page = L"<html><body>";
  for (int i = 0; i < paragraphs; i++)
    page += L"<p>Paragraph " + std::to_wstring(i) + L" of sample text, written for the tests and not for clinical use.</p>";
  return page + L"</body></html>";
}

const RECT kViewArea{0, qx::kWorkTop, 240, qx::kScreenHeight};
constexpr uint32_t kWhite = 0xFFFFFF;

TEST_F(HtmlViewTest, TextArrivesInPiecesAndShowsAtEndOfSource) {
  HWND view = CreateView();
  const std::wstring page = L"<html><body><p>First <a href=\"27\">table</a> and <b>bold</b> text.</p></body></html>";
  // Pieces that split a tag, an attribute and a word.
  for (size_t at = 0; at < page.size(); at += 7) SendPiece(view, page.substr(at, 7));
  QxPump();
  EXPECT_EQ(DumpHtml(view), R"(<html><body><p>First <a href=\"27\">table</a> and <b>bold</b> text.</p></body></html>)");
  EXPECT_EQ(CountOther(TakeScreen(), kViewArea, kWhite), 0) << "nothing is shown before the end of the source";
  EXPECT_TRUE(DumpLinks(view).empty());

  SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);
  QxPump();
  EXPECT_GT(CountOther(TakeScreen(), kViewArea, kWhite), 50);
  std::vector<LinkRect> links = DumpLinks(view);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].href, "27");

  // An empty text clears the document and what is shown.
  SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  QxPump();
  EXPECT_EQ(DumpHtml(view), "");
  EXPECT_TRUE(DumpLinks(view).empty());
  EXPECT_EQ(CountOther(TakeScreen(), kViewArea, kWhite), 0);
}

TEST_F(HtmlViewTest, ParagraphsAfterTheEndOfTheDocumentAreShown) {
  HWND view = CreateView();
  ShowPage(view, L"<html><body><table border=1><tr><td>cell</td></tr></table></body></html>"
                 L"<p>First note <a href=\"n1\">one</a></p><p>Second note <a href=\"n2\">two</a></p>");
  std::vector<LinkRect> links = DumpLinks(view);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].href, "n1");
  EXPECT_EQ(links[1].href, "n2");
  EXPECT_GT(links[1].y, links[0].y) << "the notes stand one below the other, in text order";
}

TEST_F(HtmlViewTest, TapOnLinkSendsItsTargetExactlyAsWritten) {
  HWND view = CreateView();
  const wchar_t* targets[] = {L"IDBM_T3", L"27", L"0", L"316", L"IDBM_T10", L" 12 x", L"Caf\u00e9"};
  std::wstring page = L"<html><body>";
  for (const wchar_t* t : targets) page += std::wstring(L"<p><a href=\"") + t + L"\">link</a></p>";
  page += L"<p><a href=\"\">empty target</a> and plain text</p></body></html>";
  ShowPage(view, page);
  std::vector<LinkRect> links = DumpLinks(view);
  ASSERT_EQ(links.size(), std::size(targets)) << "a link without a target is no link";
  for (size_t i = 0; i < links.size(); i++) {
    g_hotspots.clear();
    QxTap(links[i].x + links[i].width / 2, links[i].y + links[i].height / 2);
    ASSERT_EQ(g_hotspots.size(), 1u) << i;
    EXPECT_EQ(g_hotspots[0], targets[i]);
  }
  // The empty target and the plain text beside it send nothing.
  g_hotspots.clear();
  QxTap(links.back().x + 5, links.back().y + links.back().height + 20);
  QxTap(120, qx::kScreenHeight - 5);
  EXPECT_TRUE(g_hotspots.empty());
}

TEST_F(HtmlViewTest, DragAcrossLinkScrollsAndSendsNothing) {
  HWND view = CreateView();
  ShowPage(view, L"<html><body><p><a href=\"27\">table 27</a></p>" + LongPage(40).substr(12));
  LinkRect link = DumpLinks(view).at(0);
  int x = link.x + 5, y = link.y + 5;
  QxCommand("down " + std::to_string(x) + " " + std::to_string(y + 60));
  QxCommand("up " + std::to_string(x) + " " + std::to_string(y));
  EXPECT_TRUE(g_hotspots.empty());
  EXPECT_EQ(DumpScrollY(view), 60);
  EXPECT_EQ(DumpLinks(view).at(0).y, link.y - 60) << "link rectangles follow the scrolling";
}

TEST_F(HtmlViewTest, EveryPictureIsAskedForWithItsSourceAndOwnCookie) {
  HWND view = CreateView();
  g_answer = Answer::Later;
  ShowPage(view, L"<html><body><img src=\"bullet\"> one <IMG SRC=IDBM_T2></IMG> two <img src=bullet></body></html>");
  ASSERT_EQ(g_imageRequests.size(), 3u);
  EXPECT_EQ(g_imageRequests[0].source, L"bullet");
  EXPECT_EQ(g_imageRequests[1].source, L"IDBM_T2");
  EXPECT_EQ(g_imageRequests[2].source, L"bullet");
  EXPECT_NE(g_imageRequests[0].cookie, g_imageRequests[1].cookie);
  EXPECT_NE(g_imageRequests[0].cookie, g_imageRequests[2].cookie);
  EXPECT_NE(g_imageRequests[1].cookie, g_imageRequests[2].cookie);
}

TEST_F(HtmlViewTest, PictureAnsweredNowOrLaterIsShown) {
  for (Answer answer : {Answer::Now, Answer::Later}) {
    SCOPED_TRACE(answer == Answer::Now ? "now" : "later");
    HWND view = CreateView();
    g_answer = answer;
    g_imageRequests.clear();
    ShowPage(view, L"<html><body><img src=\"pic\"></body></html>");
    ASSERT_EQ(g_imageRequests.size(), 1u);
    if (answer == Answer::Later) {
      EXPECT_EQ(CountOther(TakeScreen(), kViewArea, kWhite), 0);
      AnswerImages(view, [] { return MakeBitmap(30, 20, RGB(200, 30, 30)); }, TRUE);
    }
    Screen s = TakeScreen();
    // Body margin 4: the picture's middle.
    EXPECT_EQ(s.At(4 + 15, qx::kWorkTop + 4 + 10), 0xC81E1Eu);
    EXPECT_EQ(CountOther(s, kViewArea, kWhite), 30 * 20);
    DestroyWindow(view);
  }
}

TEST_F(HtmlViewTest, NullBitmapShowsNoPicture) {
  HWND view = CreateView();
  g_answer = Answer::Null;
  ShowPage(view, L"<html><IMG SRC=IDBM_T1></IMG></html>");
  ASSERT_EQ(g_imageRequests.size(), 1u);
  EXPECT_EQ(CountOther(TakeScreen(), kViewArea, kWhite), 0);
}

TEST_F(HtmlViewTest, OwnedBitmapsAreDeletedAtTheNextClearAndWithTheView) {
  HWND view = CreateView();
  g_answer = Answer::Later;
  ShowPage(view, L"<html><body><img src=a><img src=b></body></html>");
  ASSERT_EQ(g_imageRequests.size(), 2u);
  HBITMAP owned = MakeBitmap(10, 10, RGB(0, 0, 255));
  HBITMAP lent = MakeBitmap(10, 10, RGB(0, 255, 0));
  INLINEIMAGEINFO a{g_imageRequests[0].cookie, 10, 10, owned, TRUE};
  INLINEIMAGEINFO b{g_imageRequests[1].cookie, 10, 10, lent, FALSE};
  SendMessageW(view, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&a));
  SendMessageW(view, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&b));
  QxPump();
  EXPECT_TRUE(BitmapAlive(owned)) << "the view keeps its picture while it shows it";
  SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  EXPECT_FALSE(BitmapAlive(owned));
  EXPECT_TRUE(BitmapAlive(lent)) << "a bitmap lent to the view stays the caller's";

  // A late answer to a request of the cleared page is not shown, but its bitmap is still the
  // view's to delete; and the view's own pictures go with it when it is destroyed.
  HBITMAP late = MakeBitmap(10, 10, RGB(0, 0, 255));
  INLINEIMAGEINFO stale{g_imageRequests[0].cookie, 10, 10, late, TRUE};
  EXPECT_FALSE(SendMessageW(view, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&stale)));
  g_answer = Answer::Later;
  g_imageRequests.clear();
  ShowPage(view, L"<html><body><img src=c></body></html>");
  HBITMAP kept = MakeBitmap(10, 10, RGB(0, 0, 255));
  INLINEIMAGEINFO c{g_imageRequests.at(0).cookie, 10, 10, kept, TRUE};
  SendMessageW(view, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&c));
  EXPECT_FALSE(BitmapAlive(late)) << "the clear that ShowPage made deleted the late bitmap";
  EXPECT_TRUE(BitmapAlive(kept));
  DestroyWindow(view);
  EXPECT_FALSE(BitmapAlive(kept));
  EXPECT_TRUE(BitmapAlive(lent));
  DeleteObject(lent);
}

TEST_F(HtmlViewTest, ShrinkModeDecidesWhetherWidePicturesFitTheView) {
  // A picture 400 × 100 in a 240-pixel view: shrunk to the width by default, at its own size
  // (and cut at the view's edge) with DTM_ENABLESHRINK FALSE.
  for (bool shrink : {true, false}) {
    SCOPED_TRACE(shrink ? "shrink" : "own size");
    HWND view = CreateView();
    if (!shrink) SendMessageW(view, DTM_ENABLESHRINK, 0, FALSE);
    g_answerWidth = 400;
    g_answerHeight = 100;
    ShowPage(view, L"<html><IMG SRC=IDBM_T2></IMG></html>");
    Screen s = TakeScreen();
    int top = qx::kWorkTop + 4;
    EXPECT_EQ(s.At(200, top + 40), 0xC81E1Eu);
    EXPECT_EQ(s.At(200, top + 80), shrink ? kWhite : 0xC81E1Eu);
    EXPECT_EQ(s.At(236, top + 10), shrink ? kWhite : 0xC81E1Eu);
    DestroyWindow(view);
  }
}

TEST_F(HtmlViewTest, KeysScrollThroughTheFocusedFirstChild) {
  HWND view = CreateView();
  ShowPage(view, LongPage(40));
  // Applications focus a view by focusing its first child.
  HWND first = GetWindow(view, GW_CHILD);
  ASSERT_TRUE(first);
  SetFocus(first);
  struct Step {
    const char* key;
    int expected;  // scrollY afterwards; -1: the last position
  };
  int page = qx::kWorkHeight - 16;
  const Step steps[] = {{"Down", 16}, {"Down", 32}, {"Up", 16}, {"End", -1}, {"Down", -1}, {"Home", 0}, {"Up", 0}};
  int last = -1;
  for (const Step& step : steps) {
    QxKey(step.key);
    int y = DumpScrollY(view);
    if (step.expected >= 0) {
      EXPECT_EQ(y, step.expected) << step.key;
    } else {
      if (last < 0) last = y;
      EXPECT_EQ(y, last) << step.key;
      EXPECT_GT(y, 2 * page);
    }
  }
  // PageDown and PageUp move by the view's height less a line.
  qx::KeyDown(VK_NEXT, false, false);
  QxPump();
  EXPECT_EQ(DumpScrollY(view), page);
  qx::KeyDown(VK_PRIOR, false, false);
  QxPump();
  EXPECT_EQ(DumpScrollY(view), 0);
}

TEST_F(HtmlViewTest, TallPageGetsAScrollBarThatScrollsIt) {
  HWND view = CreateView();
  ShowPage(view, L"<html><body><p>Short page.</p></body></html>");
  EXPECT_FALSE(GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL);
  ShowPage(view, LongPage(40));
  ASSERT_TRUE(GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL);
  RECT rc;
  GetClientRect(view, &rc);
  EXPECT_EQ(rc.right, 240 - qx::kScrollBarWidth) << "the page is laid out beside the bar";
  // A tap on the bar below its thumb moves a page down.
  QxTap(240 - qx::kScrollBarWidth / 2, qx::kScreenHeight - 30);
  EXPECT_GT(DumpScrollY(view), 100);
  // A short page again takes the bar away.
  ShowPage(view, L"<html><body><p>Short page.</p></body></html>");
  EXPECT_FALSE(GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(DumpScrollY(view), 0);
}

TEST_F(HtmlViewTest, TapGivesTheViewTheFocus) {
  HWND view = CreateView();
  ShowPage(view, LongPage(40));
  SetFocus(parent_);
  TapAt(view, 100, 100);
  EXPECT_EQ(GetFocus(), GetWindow(view, GW_CHILD));
  QxKey("Down");
  EXPECT_EQ(DumpScrollY(view), 16);
}

TEST_F(HtmlViewTest, TablePageRequestIsAcceptedAndChangesNothing) {
  HWND view = CreateView();
  EXPECT_EQ(SendMessageW(view, DTM_TABLEPAGE, 0, 0), 0);
  ShowPage(view, L"<html><body><a href=\"x\">x</a></body></html>");
  EXPECT_EQ(DumpLinks(view).size(), 1u);
}

TEST_F(HtmlViewTest, ResizingLaysThePageOutAgain) {
  HWND view = CreateView();
  const std::wstring page =
      L"<html><body><p>Words that fill more than one line in a narrow view <a href=\"end\">end</a></p></body></html>";
  ShowPage(view, page);
  int yWide = DumpLinks(view).at(0).y;
  MoveWindow(view, 0, 0, 100, qx::kWorkHeight, FALSE);
  QxPump();
  EXPECT_GT(DumpLinks(view).at(0).y, yWide);
  // A view of no size takes its page all the same and shows it once it has a size.
  MoveWindow(view, 0, 0, 0, 0, FALSE);
  ShowPage(view, page);
  MoveWindow(view, 0, 0, 240, qx::kWorkHeight, FALSE);
  QxPump();
  ASSERT_EQ(DumpLinks(view).size(), 1u);
  EXPECT_EQ(DumpLinks(view)[0].y, yWide);
}

// A page shown again (a section chosen again) is taken back as it was laid out, and laid out
// anew when the view changed size meanwhile; a page with a picture is parsed anew each time.
TEST_F(HtmlViewTest, PageShownAgainLooksAndActsAsBefore) {
  HWND view = CreateView();
  // Links at the top and after text that wraps: the second one moves with the width.
  std::wstring a = LongPage(30).insert(12, L"<p>Start <a href=\"a1\">first</a></p>");
  a.insert(a.size() - 14, L"<p><a href=\"a2\">last</a></p>");
  const std::wstring b = L"<html><body><p>Another page with <a href=\"b\">its link</a>.</p></body></html>";
  ShowPage(view, a);
  const Screen first = TakeScreen();
  const std::vector<LinkRect> links = DumpLinks(view);
  ASSERT_EQ(links.size(), 2u);
  ShowPage(view, b);
  ASSERT_EQ(DumpLinks(view).size(), 1u);
  ShowPage(view, a);
  EXPECT_EQ(TakeScreen().pixels, first.pixels);
  std::vector<LinkRect> again = DumpLinks(view);
  ASSERT_EQ(again.size(), links.size());
  for (size_t i = 0; i < links.size(); i++) {
    EXPECT_EQ(again[i].href, links[i].href);
    EXPECT_EQ(again[i].y, links[i].y);
    EXPECT_EQ(again[i].width, links[i].width);
  }
  // The scroll bar and scrolling work on the page taken back.
  SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
  QxPump();
  EXPECT_GT(DumpScrollY(view), 0);

  // Narrower meanwhile: the kept page is laid out for the new width, like a fresh one.
  ShowPage(view, b);
  MoveWindow(view, 0, 0, 120, qx::kWorkHeight, FALSE);
  QxPump();
  ShowPage(view, a);
  const std::vector<LinkRect> narrow = DumpLinks(view);
  HWND fresh = CreateView(0, 0, 0, 120, qx::kWorkHeight);
  ShowPage(fresh, a);
  const std::vector<LinkRect> expected = DumpLinks(fresh);
  ASSERT_EQ(narrow.size(), expected.size());
  for (size_t i = 0; i < narrow.size(); i++) EXPECT_EQ(narrow[i].y - DumpScrollY(view), expected[i].y);
  DestroyWindow(fresh);

  // A page with a picture asks for it every time it is shown.
  const std::wstring pictured = L"<html><body><img src=\"p.jpg\"></body></html>";
  g_imageRequests.clear();
  ShowPage(view, pictured);
  ShowPage(view, b);
  ShowPage(view, pictured);
  EXPECT_EQ(g_imageRequests.size(), 2u);
}

// A figure's page shown in a view that is gone since, shown again in a new view: it asks for its
// picture again, shows nothing of the old one meanwhile, and takes the size of the new one.
TEST_F(HtmlViewTest, AFigurePageShownAgainInANewViewIsShownAfresh) {
  const std::wstring page = L"<html><IMG SRC=IDBM_T5></IMG></html>";
  HWND first = CreateView();
  ShowPage(first, page);
  ASSERT_EQ(g_imageRequests.size(), 1u);
  const Screen shown = TakeScreen();
  EXPECT_EQ(CountOther(shown, kViewArea, kWhite), 30 * 20);
  DestroyWindow(first);
  QxPump();

  g_imageRequests.clear();
  g_answer = Answer::Later;
  HWND second = CreateView();
  ShowPage(second, page);
  ASSERT_EQ(g_imageRequests.size(), 1u);
  EXPECT_EQ(g_imageRequests[0].source, L"IDBM_T5");
  EXPECT_EQ(CountOther(TakeScreen(), kViewArea, kWhite), 0) << "no picture until the parent answers";
  AnswerImages(second, [] { return MakeBitmap(30, 20, RGB(200, 30, 30)); }, TRUE);
  EXPECT_EQ(TakeScreen().pixels, shown.pixels);
  DestroyWindow(second);
  QxPump();

  g_imageRequests.clear();
  HWND third = CreateView();
  ShowPage(third, page);
  AnswerImages(third, [] { return MakeBitmap(60, 45, RGB(200, 30, 30)); }, TRUE);
  EXPECT_EQ(CountOther(TakeScreen(), kViewArea, kWhite), 60 * 45);
}

TEST_F(HtmlViewTest, LineBreakStartsANewLine) {
  HWND view = CreateView();
  ShowPage(view, L"<html><body><a href=\"a\">first</a> <a href=\"b\">same line</a><br><a href=\"c\">next</a></body></html>");
  std::vector<LinkRect> links = DumpLinks(view);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[1].y, links[0].y);
  EXPECT_GT(links[2].y, links[1].y);
  EXPECT_LT(links[2].x, links[1].x);
}

TEST_F(HtmlViewTest, BodyColourFillsTheWholeView) {
  HWND view = CreateView();
  ShowPage(view, L"<html><body BGCOLOR = \"#00FF00\"><p>Short page.</p></body></html>");
  Screen s = TakeScreen();
  EXPECT_EQ(s.At(1, qx::kWorkTop + 1), 0x00FF00u);
  EXPECT_EQ(s.At(238, qx::kScreenHeight - 2), 0x00FF00u) << "below the document's end";
}

TEST_F(HtmlViewTest, NotificationHandlerMayEmptyOrDestroyTheView) {
  // A parent that empties the view while it asks for a picture, and one that destroys it.
  HWND view = CreateView();
  static HWND s_view;
  static bool s_destroy;
  s_view = view;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(parent_, GWL_WNDPROC));
  static WNDPROC s_old;
  s_old = old;
  SetWindowLongPtrW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_NOTIFY) {
      if (s_destroy) DestroyWindow(s_view);
      else SendMessageW(s_view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      return 0;
    }
    return CallWindowProcW(s_old, h, m, w, l);
  }));
  s_destroy = false;
  ShowPage(view, L"<html><body><img src=a><img src=b><a href=x>x</a></body></html>");
  EXPECT_EQ(DumpHtml(view), "");
  s_destroy = true;
  ShowPage(view, L"<html><body><img src=a><img src=b></body></html>");
  EXPECT_FALSE(IsWindow(view));
  SetWindowLongPtrW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

}  // namespace
