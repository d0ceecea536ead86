// The edit control: typing and the editing keys, the width limit of a box without automatic
// horizontal scrolling, its notifications, and the multi-line read-only text's scrolling,
// selection and copy.
#include "fixture.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kId = 400;

class EditTest : public ControlsTest {
 protected:
  HWND MakeBox(DWORD style, int width = 165) {
    HWND box = Create(L"edit", L"", WS_BORDER | style, 10, 200, width, 19, kId);
    SetFocus(box);
    QxPump();
    TakeNotes();
    return box;
  }
  std::pair<int, int> Sel(HWND box) {
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return {(int)start, (int)end};
  }
  int First(HWND box) { return (int)SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0); }
};

TEST_F(EditTest, TypingAndEditingKeys) {
  HWND box = MakeBox(ES_AUTOHSCROLL);
  QxType(L"hemo");
  EXPECT_EQ(TextOf(box), L"hemo");
  EXPECT_EQ(TakeCodes(kId), std::vector<int>(4, EN_CHANGE));

  struct {
    const char* key;
    const wchar_t* text;
    int caret;
  } steps[] = {{"Left", L"hemo", 3},      {"Left", L"hemo", 2},   {"Backspace", L"hmo", 1},
               {"Delete", L"ho", 1},      {"x", L"hxo", 2},       {"Home", L"hxo", 0},
               {"Backspace", L"hxo", 0},  {"End", L"hxo", 3},     {"Delete", L"hxo", 3},
               {"Right", L"hxo", 3},      {"Backspace", L"hx", 2}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(TextOf(box), s.text) << s.key;
    EXPECT_EQ(Sel(box), std::make_pair(s.caret, s.caret)) << s.key;
  }
  // Only keys that changed the text were reported.
  EXPECT_EQ(TakeCodes(kId).size(), 4u);
}

TEST_F(EditTest, BoxWithoutAutoScrollRefusesTextBeyondItsWidth) {
  HWND narrow = MakeBox(0, 60);
  QxType(std::wstring(40, L'W'));
  std::wstring kept = TextOf(narrow);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), 40u);
  EXPECT_EQ(TakeCodes(kId).size(), kept.size()) << "refused characters change nothing";
  // What was kept fits the client area; one more character would not.
  HDC dc = GetDC(narrow);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, kept.c_str(), (int)kept.size(), &size);
  ReleaseDC(narrow, dc);
  RECT rc;
  GetClientRect(narrow, &rc);
  EXPECT_LE(size.cx, rc.right);
  // Deleting makes room again.
  Key("Backspace");
  QxType(L"i");
  EXPECT_EQ(TextOf(narrow), kept.substr(0, kept.size() - 1) + L"i");

  HWND wide = MakeBox(ES_AUTOHSCROLL, 60);
  QxType(std::wstring(40, L'W'));
  EXPECT_EQ(TextOf(wide).size(), 40u) << "automatic horizontal scrolling takes any length";
}

TEST_F(EditTest, NotificationsOfFocusAndText) {
  HWND box = MakeBox(0);
  HWND other = Create(L"EDIT", L"", WS_BORDER, 10, 230, 100, 19, kId + 1);
  SetFocus(other);
  QxPump();
  std::vector<Note> notes = TakeNotes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].id, kId);
  EXPECT_EQ(notes[0].code, EN_KILLFOCUS);
  EXPECT_EQ(notes[1].id, kId + 1);
  EXPECT_EQ(notes[1].code, EN_SETFOCUS);
  EXPECT_EQ(notes[1].from, other);

  // A tap gives the focus.
  TapAt(box, 5, 5);
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(TakeCodes(kId), std::vector<int>{EN_SETFOCUS});

  // Setting the text by code is reported as a change too, as on the device.
  SetWindowTextW(box, L"abc");
  EXPECT_EQ(TakeCodes(kId), std::vector<int>{EN_CHANGE});
  EXPECT_EQ(TextOf(box), L"abc");
  EXPECT_EQ(GetWindowTextLengthW(box), 3);
}

// Whether a colour shows anywhere in a window's client area on the composed screen.
bool Shows(HWND hwnd, COLORREF colour) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  cairo_surface_t* screen = qx::CairoSurface(qx::ComposeScreen());
  cairo_surface_flush(screen);
  const unsigned char* data = cairo_image_surface_get_data(screen);
  int stride = cairo_image_surface_get_stride(screen);
  uint32_t wanted = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  for (int y = origin.y; y < origin.y + rc.bottom; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = origin.x; x < origin.x + rc.right; ++x) {
      if ((row[x] | 0xFF000000u) == wanted) return true;
    }
  }
  return false;
}

TEST_F(EditTest, PaintsWithTheColoursItsParentGives) {
  const COLORREF yellow = RGB(255, 255, 0), blue = RGB(0, 0, 255);
  HBRUSH brush = CreateSolidBrush(yellow);
  HWND plain = Create(L"EDIT", L"\x2588\x2588\x2588", 0, 10, 10, 100, 40, kId);
  HWND readOnly = Create(L"EDIT", L"\x2588\x2588\x2588", ES_MULTILINE | ES_READONLY, 120, 10, 100, 40, kId + 1);
  struct {
    UINT answered;
    bool plainColoured;
  } cases[] = {{WM_CTLCOLORSTATIC, false}, {WM_CTLCOLOREDIT, true}};
  for (const auto& c : cases) {
    AnswerColors(c.answered, brush, blue);
    InvalidateRect(plain, nullptr, TRUE);
    InvalidateRect(readOnly, nullptr, TRUE);
    QxPump();
    // A read-only edit asks with WM_CTLCOLORSTATIC, the other with WM_CTLCOLOREDIT; the brush
    // fills the background and the text takes the colour set on the DC.
    for (HWND box : {plain, readOnly}) {
      bool coloured = (box == plain) == c.plainColoured;
      EXPECT_EQ(Shows(box, yellow), coloured) << c.answered;
      EXPECT_EQ(Shows(box, blue), coloured) << c.answered;
    }
  }
  DestroyWindow(plain);
  DestroyWindow(readOnly);
  DeleteObject(brush);
}

class MultiLineTest : public EditTest {
 protected:
  // A read-only text of 60 numbered lines, each starting with its letter.
  HWND MakeText() {
    std::wstring text;
    for (int i = 0; i < 60; ++i) {
      text += (wchar_t)(L'A' + i % 26);
      text += L" line " + std::to_wstring(i) + L"\n";
    }
    HWND box = Create(L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY, 3, 1, 200, 100, kId);
    SetWindowTextW(box, text.c_str());
    QxPump();
    TakeNotes();
    text_ = text;
    return box;
  }
  int Visible(HWND box) {
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(box, SB_VERT, &si);
    return (int)si.nPage;
  }
  std::wstring text_;
};

// A multi-line edit shows its scroll bar only while its text does not fit.
TEST_F(MultiLineTest, ScrollBarShowsOnlyWhenTheTextDoesNotFit) {
  HWND box = Create(L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY, 3, 1, 200, 100, kId);
  RECT rc;
  SetWindowTextW(box, L"Two short\r\nlines");
  GetClientRect(box, &rc);
  EXPECT_EQ(rc.right, 200);
  std::wstring longText;
  for (int i = 0; i < 30; i++) longText += L"line\r\n";
  SetWindowTextW(box, longText.c_str());
  GetClientRect(box, &rc);
  EXPECT_EQ(rc.right, 200 - 13);
  SetWindowTextW(box, L"");
  GetClientRect(box, &rc);
  EXPECT_EQ(rc.right, 200);
}

// The text is wrapped at the width it is shown with: beside the bar when it needs the bar, at the
// full width when it fits there, also when it would not fit beside the bar.
TEST_F(MultiLineTest, TextIsWrappedAtTheWidthItIsShownWith) {
  HWND box = Create(L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY, 3, 1, 200, 100, kId);
  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  const int full = 200 - 4, beside = 200 - 13 - 4;  // less the margins
  std::wstring text;
  bool sawFitsOnlyWithoutBar = false;
  // Words added one at a time take the text from one line to past the page, through the length
  // that fits the page at the full width but not beside the bar.
  for (int n = 0; n < 120; ++n) {
    text += n % 7 == 6 ? L"hemoglobin\r\n" : L"serum ";
    SetWindowTextW(box, text.c_str());
    const int page = Visible(box);
    ASSERT_GT(page, 1);
    const size_t atFull = qx::WrapText(font, text, full).size();
    const size_t atBeside = qx::WrapText(font, text, beside).size();
    const bool bar = atFull > size_t(page);
    RECT rc;
    GetClientRect(box, &rc);
    ASSERT_EQ(rc.right, bar ? 200 - 13 : 200) << n;
    ASSERT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), LRESULT(bar ? atBeside : atFull)) << n;
    sawFitsOnlyWithoutBar |= !bar && atBeside > size_t(page);
    // Asking for the lines of a page stops once they are more than the page, as the whole text.
    const std::vector<qx::TextLine> some = qx::WrapText(font, text, full, size_t(page));
    const std::vector<qx::TextLine> all = qx::WrapText(font, text, full);
    ASSERT_EQ(some.size() > size_t(page), all.size() > size_t(page));
    for (size_t i = 0; i < some.size(); ++i) ASSERT_EQ(some[i].start, all[i].start);
  }
  EXPECT_TRUE(sawFitsOnlyWithoutBar);
}

TEST_F(MultiLineTest, ScrollingByLinesPagesAndCaret) {
  HWND box = MakeText();
  EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 61);  // the text ends with a line break
  int visible = Visible(box);
  ASSERT_GT(visible, 1);
  int maxFirst = 61 - visible;

  struct {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    int first;
  } steps[] = {
      {EM_LINESCROLL, 0, 5, 5},          {EM_LINESCROLL, 0, -2, 3},          {EM_SCROLL, SB_LINEDOWN, 0, 4},
      {EM_SCROLL, SB_PAGEDOWN, 0, 4 + visible}, {EM_SCROLL, SB_PAGEUP, 0, 4},  {EM_SCROLL, SB_LINEUP, 0, 3},
      {EM_LINESCROLL, 0, 1000, maxFirst}, {EM_LINESCROLL, 0, -1000, 0},      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0, 7},
      {WM_VSCROLL, SB_BOTTOM, 0, maxFirst}, {WM_VSCROLL, SB_TOP, 0, 0},
  };
  for (const auto& s : steps) {
    SendMessageW(box, s.msg, s.wp, s.lp);
    EXPECT_EQ(First(box), s.first) << s.msg << " " << s.lp;
  }

  // The jump of a letter index: caret to the end, then to the start of a line, each scrolled into
  // view; coming from the bottom, the line found ends up first.
  size_t found = text_.find(L"\nM");
  ASSERT_NE(found, std::wstring::npos);
  SendMessageW(box, EM_SETSEL, text_.size(), text_.size());
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(First(box), maxFirst);
  SendMessageW(box, EM_SETSEL, found + 1, found + 1);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(First(box), 12);
  EXPECT_EQ(Sel(box), std::make_pair((int)found + 1, (int)found + 1));
  // A caret already in view moves nothing.
  SendMessageW(box, EM_SETSEL, found + 3, found + 3);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(First(box), 12);
  EXPECT_NE(QxDump().find("\"firstVisibleLine\":12"), std::string::npos);
}

TEST_F(MultiLineTest, LongLinesWrapAtWords) {
  HWND box = Create(L"EDIT", L"", ES_MULTILINE | ES_READONLY, 0, 0, 120, 100, kId);
  SetWindowTextW(box, L"one two three four five six seven eight nine ten eleven twelve");
  int lines = (int)SendMessageW(box, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  // Wider, it needs fewer lines; a word longer than the line is broken.
  MoveWindow(box, 0, 0, 236, 100, TRUE);
  EXPECT_LT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), lines);
  SetWindowTextW(box, std::wstring(200, L'm').c_str());
  EXPECT_GT(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(MultiLineTest, ReadOnlyTextIsSelectedAndCopiedNotChanged) {
  HWND box = MakeText();
  SetFocus(box);
  QxPump();
  TakeNotes();
  QxType(L"xyz");
  Key("Backspace");
  Key("Delete");
  EXPECT_EQ(TextOf(box), text_);
  EXPECT_TRUE(TakeCodes(kId).empty());

  SendMessageW(box, EM_SETSEL, 2, 2);
  for (int i = 0; i < 4; ++i) KeyWith(VK_RIGHT, false, true);
  EXPECT_EQ(Sel(box), std::make_pair(2, 6));
  Key("Ctrl+C");
  EXPECT_EQ(qx::ClipboardText(), L"line");
  KeyWith(VK_DOWN, false, true);
  Key("Ctrl+C");
  EXPECT_EQ(qx::ClipboardText(), text_.substr(2, text_.find(L'\n') + 1 + 6 - 2));
  Key("Left");
  EXPECT_EQ(Sel(box), std::make_pair(2, 2)) << "an arrow without Shift ends the selection at its start";
  SendMessageW(box, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(box), std::make_pair(0, (int)text_.size()));
}

}  // namespace
