// The search window; see search_window.h.
#include "find/search_window.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>

#include "appendix/bibliography.h"
#include "appendix/panels.h"
#include "browse/lookup.h"
#include "common/globals.h"
#include "base/text.h"
#include "content/content_path.h"
#include "monograph/document.h"
#include "monograph/popups.h"
#include "navigation/restore.h"
#include "navigation/sections.h"
#include "navigation/statefile.h"
#include "navigation/trail.h"
#include "platform/host.h"
#include "platform/htmlview.h"
#include "platform/shell.h"
#include "render/highlight.h"
#include "render/index_text.h"
#include "render/markup.h"
#include "resources/resource_ids.h"
#include "search/query_words.h"
#include "search/snippet.h"

HWND g_hwndSearch;

namespace {
const wchar_t kClassName[] = L"SEARCHWND";
const wchar_t kTitle[] = L"Search";
const wchar_t kUnreadable[] = L"Search index unreadable";

// Layout of the window's client area: the title band, the box row, the scope bar, the results.
constexpr int kTitleBottom = 20;
constexpr int kBoxTop = 23;
constexpr int kBoxHeight = 18;
constexpr int kScopeTop = 44;
constexpr int kScopeBottom = 64;
constexpr int kResultsTop = 66;
constexpr int kArrowSize = 21;
constexpr int kScopeListTop = 65;
constexpr int kSnippetWords = 9;
constexpr size_t kSnippetChars = 44;  // one line of the results at their size
constexpr size_t kLabelChars = 40;
constexpr int kInputPanelTop = 214;   // screen row where the raised input panel starts

struct State {
  search::SearchIndex index;
  std::string indexPath;  // the index open, or tried, for the content folder in use
  bool unreadableTold = false;
  std::unique_ptr<ContentRecords> content;
  std::vector<search::Hit> hits;
  std::vector<std::wstring> words;
  std::wstring query;
  std::wstring message;  // shown above the results
  bool partial = false;  // the page holds the first screenful of the results only
  int scope = 0;
  int selected = -1;
  WNDPROC boxProc = nullptr;
  WNDPROC resultsProc = nullptr;
};
State g_state;

HWND Box() { return GetDlgItem(g_hwndSearch, kIdSearchBox); }
HWND Scopes() { return GetDlgItem(g_hwndSearch, kIdSearchScopes); }
HWND Results() { return GetDlgItem(g_hwndSearch, kIdSearchResults); }

// ---- Scopes ----

std::wstring ScopeName(int scope) {
  if (scope >= kFirstSection && scope <= kLastSection) return SectionHeading(scope);
  if (scope == kScopeTables) return L"Tables";
  if (scope == kScopeAppendices) return L"Appendices";
  return L"All sections";
}

search::SearchScope ScopeQuery(int scope) {
  if (scope >= kFirstSection && scope <= kLastSection) return {search::SearchScope::Section, scope};
  if (scope == kScopeTables) return {search::SearchScope::Tables, 0};
  if (scope == kScopeAppendices) return {search::SearchScope::Appendices, 0};
  return {};
}

// ---- The index and the texts of results ----

// The index is opened once per content folder (and the folder's records read once).
void OpenIndexOnce() {
  std::string path = ContentPath(search::kSearchIndexFileW);
  if (g_state.content && path == g_state.indexPath) return;
  g_state.indexPath = path;
  g_state.unreadableTold = false;
  g_state.index.Open(path);
  g_state.content = std::make_unique<ContentRecords>(ContentPath(L""));
}

void TellUnreadableOnce() {
  if (g_state.unreadableTold) return;
  g_state.unreadableTold = true;
  MessageBoxW(g_hwndSearch, kUnreadable, L"Error", MB_OK);
}

// Text for the results page, the snippet's match marks made bold.
std::wstring Escaped(std::wstring_view text) {
  std::wstring out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); i++) {
    if (i < text.size() && text[i] != search::kMatchStart && text[i] != search::kMatchEnd) continue;
    out += EscapedHtml(text.substr(start, i - start));
    if (i < text.size()) out += text[i] == search::kMatchStart ? L"<b>" : L"</b>";
    start = i + 1;
  }
  return out;
}

// The snippet cut to one line of the results, its marks kept in pairs.
std::wstring OneLine(std::wstring snippet, size_t chars = kSnippetChars) {
  size_t shown = 0, cut = snippet.size();
  for (size_t i = 0; i < snippet.size(); i++) {
    if (snippet[i] == search::kMatchStart || snippet[i] == search::kMatchEnd) continue;
    if (++shown > chars) {
      cut = i;
      break;
    }
  }
  if (cut == snippet.size()) return snippet;
  bool open = false;
  for (size_t i = 0; i < cut; i++) {
    if (snippet[i] == search::kMatchStart) open = true;
    if (snippet[i] == search::kMatchEnd) open = false;
  }
  snippet.resize(cut);
  if (open) snippet.push_back(search::kMatchEnd);
  return snippet + L"\u2026";
}

std::wstring RowLabel(const search::IndexRow& row) {
  return WideFromUtf8(row.title) + L" \u2014 " + WideFromUtf8(row.heading);
}

// The page of the results: one block a result, its link "rN" opening result N; the first `rows`
// results only.
std::wstring ResultsPage(const std::wstring& message, size_t rows = SIZE_MAX) {
  std::wstring page =
      L"<html><body style=\"margin:0\"><font face=\"Palatino Linotype\" size=2>";
  if (!message.empty()) page += L"<p style=\"margin:4px\">" + Escaped(message) + L"</p>";
  page += L"<table width=\"100%\" cellspacing=0 cellpadding=2 border=0>";
  for (size_t i = 0; i < g_state.hits.size() && i < rows; i++) {
    const search::Hit& h = g_state.hits[i];
    search::IndexRow row;
    if (!IndexRowOf(*g_state.content, h.kind, h.record, h.part, &row)) {
      row.title = "Record " + std::to_string(h.record);
      row.heading = "not readable";
    }
    std::wstring snippet = OneLine(search::MakeSnippet(row.text, g_state.words, kSnippetWords));
    // One cell a result; the chosen one (Up and Down in the box) on the light band colour.
    const wchar_t* background = int(i) == g_state.selected ? L"#D6E0F2" : L"#FFFFFF";
    page += L"<tr><td nowrap bgcolor=\"";
    page += background;
    page += L"\"><a href=\"r" + std::to_wstring(i) + L"\">" + Escaped(OneLine(RowLabel(row), kLabelChars)) +
            L"</a><br>" + Escaped(snippet) + L"</td></tr>";
  }
  return page + L"</table></font></body></html>";
}

void ShowPage(const std::wstring& page, int scrollY) {
  HWND view = Results();
  SendMessageW(view, WM_SETTEXT, 0, LPARAM(L""));
  SendMessageW(view, DTM_ADDTEXTW, FALSE, LPARAM(page.c_str()));
  SendMessageW(view, DTM_ENDOFSOURCE, 0, 0);
  if (scrollY > 0) SendMessageW(view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scrollY), 0);
}

// The results a view of the window's height shows at once, and one more: a keystroke lays out
// only these, as the whole page of the best results takes several times longer; the rest follow
// when the program is idle (CompleteSearchResults), so typing never waits for rows out of sight.
size_t FirstScreenRows() {
  constexpr int kShortestRow = 24;  // a result is two lines of text (26 pixels)
  RECT view;
  GetClientRect(Results(), &view);
  return size_t(std::max(0, int(view.bottom)) / kShortestRow + 1);
}

void Refresh() {
  if (!g_hwndSearch) return;
  OpenIndexOnce();
  g_state.hits.clear();
  g_state.selected = -1;
  std::string query = Utf8FromWide(g_state.query);
  g_state.words = search::QueryWords(query);
  std::wstring& message = g_state.message;
  message.clear();
  if (g_state.index.status() == search::IndexStatus::Missing) {
    message = L"This content has no search index. Make one with: qlxpack index " + ContentFolder();
  } else {
    if (g_state.index.status() == search::IndexStatus::Ready)
      g_state.hits = g_state.index.Query(query, ScopeQuery(g_state.scope), kSearchResultMax);
    if (g_state.index.status() == search::IndexStatus::Unreadable) {
      message = kUnreadable;
      TellUnreadableOnce();
    } else if (!g_state.words.empty() && g_state.hits.empty()) {
      message = L"No matches in " + ScopeName(g_state.scope) + L".";
    }
  }
  size_t rows = FirstScreenRows();
  g_state.partial = g_state.hits.size() > rows;
  ShowPage(ResultsPage(message, rows), 0);
  if (g_state.partial) QxRunWhenIdle(CompleteSearchResults, true);
  InvalidateRect(g_hwndSearch, nullptr, TRUE);
}

int ResultsScroll() {
  // The view's scroll position, as its scroll bar reports it.
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(Results(), SB_VERT, &si);
  return si.nPos;
}

// ---- Opening a result ----

// Records the window in the trail (and its query in its own file) so Back can bring it back;
// CurrentPlace keeps the place it held.
void RecordSearchPlace() {
  ReplaceStateFile(kSearchStateFile, Utf8FromWide(g_state.query), false);
  Place before = CurrentPlace;
  const char code[2] = {kSearchPlaceCode, 0};
  SetPlaceCode(code);
  CurrentPlace.major = g_state.scope;
  CurrentPlace.minor = ResultsScroll();
  CurrentPlace.testNo = 0;
  AppendPlace();
  CurrentPlace = before;
}

// The category row and item row of item record `item` of appendix `letter`.
bool AppendixRowsOf(char letter, uint32_t item, int* category, int* row) {
  static const char* const kCategoryFiles[] = {"QLXACtMst.pdb", nullptr, "QLXDCtMst.pdb", "QLXECtMst.pdb",
                                               "QLXFCtMst.pdb"};
  if (letter == 'C') {
    *category = int(item) - 1;
    *row = -1;
    return true;
  }
  const char* file = letter == 'A' ? kCategoryFiles[0] : letter == 'D' ? kCategoryFiles[2]
                   : letter == 'E' ? kCategoryFiles[3] : letter == 'F' ? kCategoryFiles[4] : nullptr;
  if (!file) return false;
  unsigned count = g_state.content->Count(file);
  for (unsigned k = 1; k <= count; k++) {
    std::string record = g_state.content->Record(file, k);
    if (record.size() < 12) continue;
    uint32_t first = uint32_t(uint8_t(record[4])) << 24 | uint32_t(uint8_t(record[5])) << 16 |
                     uint32_t(uint8_t(record[6])) << 8 | uint8_t(record[7]);
    uint32_t last = uint32_t(uint8_t(record[8])) << 24 | uint32_t(uint8_t(record[9])) << 16 |
                    uint32_t(uint8_t(record[10])) << 8 | uint8_t(record[11]);
    if (item >= first && item <= last) {
      *category = int(k) - 1;
      *row = int(item - first);
      return true;
    }
  }
  return false;
}

// A browse window of the More list, opened at a place as the History pick opens it.
void OpenBrowsePlace(char code, int major, int minor) {
  if (g_hwndMonograph && IsWindow(g_hwndMonograph)) DestroyWindow(g_hwndMonograph);
  g_hwndMonograph = nullptr;
  if (g_hwndContent && IsWindow(g_hwndContent)) DestroyWindow(g_hwndContent);
  g_hwndContent = nullptr;
  if (g_hwndLookup && IsWindow(g_hwndLookup)) ShowWindow(g_hwndLookup, SW_HIDE);
  ShowWindow(GetDlgItem(g_hwndMain, kIdMoreList), SW_HIDE);
  if (const wchar_t* title = PlaceTitle(code)) {
    wcsncpy(g_szHeading, title, kHeadingMax - 1);
    g_szHeading[kHeadingMax - 1] = 0;
  }
  g_bTabsHidden = 1;
  SetToolbarButton(kCmdBack, true);
  CurrentPlace.major = major;
  CurrentPlace.minor = minor;
  CurrentPlace.testNo = 0;
  if (code == 'B') g_bCreatePanels = 1;
  CreateBrowseWindow(code, g_hwndMain, major, minor, 0);
  FocusBrowseWindow(code);
  InvalidateRect(g_hwndMain, nullptr, TRUE);
}

// A text box shows no markup: the first matched word from `from` on is selected instead, and
// the box shows its selection while another window has the keyboard.
void SelectFirstMatch(HWND box, const std::vector<std::wstring>& words, size_t from) {
  if (!box) return;
  int length = GetWindowTextLengthW(box);
  if (length <= 0) return;
  std::wstring text(size_t(length) + 1, L'\0');
  text.resize(size_t(std::max(GetWindowTextW(box, text.data(), length + 1), 0)));
  size_t end = 0;
  size_t start = FirstMatchedWord(text, words, from, &end);
  if (start == std::wstring::npos) return;
  SetWindowLongW(box, GWL_STYLE, GetWindowLongW(box, GWL_STYLE) | ES_NOHIDESEL);
  SendMessageW(box, EM_SETSEL, WPARAM(start), LPARAM(end));
  InvalidateRect(box, nullptr, TRUE);
}

void OpenResult(int index) {
  if (index < 0 || size_t(index) >= g_state.hits.size()) return;
  search::Hit hit = g_state.hits[size_t(index)];
  search::IndexRow row;
  bool readable = IndexRowOf(*g_state.content, hit.kind, hit.record, hit.part, &row);
  if (hit.kind == search::RowKind::Table) {  // the table opens over the window, which stays
    g_pageHighlight = g_state.words;
    OpenTableWindow(g_hwndSearch, int(hit.record));
    g_pageHighlight.clear();
    return;
  }
  RecordSearchPlace();
  std::vector<std::wstring> words = g_state.words;
  CloseSearchWindow();
  switch (hit.kind) {
    case search::RowKind::Section: {
      currentSection = hit.part;
      g_pageHighlight = words;
      std::wstring name = readable ? WideFromUtf8(row.title) : L"";
      OpenChosenTest(int(hit.record), name.c_str());
      g_pageHighlight.clear();
      return;
    }
    case search::RowKind::Appendix: {
      int category = 0, item = -1;
      if (!AppendixRowsOf(char(hit.part), hit.record, &category, &item)) return;
      g_pageHighlight = words;
      OpenBrowsePlace(char(hit.part), category, item);
      g_pageHighlight.clear();
      return;
    }
    case search::RowKind::Panel: {
      // The list leaves record 22 out: rows stand for records 1 to 21, then 23 onwards.
      int panelRow = hit.record < 22 ? int(hit.record) - 1 : int(hit.record) - 2;
      OpenBrowsePlace('B', panelRow, 0);
      if (g_hwndContent) SelectFirstMatch(GetDlgItem(g_hwndContent, kIdPanelText), words, 0);
      return;
    }
    case search::RowKind::Bibliography: {
      OpenBrowsePlace('G', 0, 0);
      if (!readable) return;
      std::wstring reference = WideFromUtf8(row.text.substr(0, row.text.find(" (")));
      JumpToText(reference.c_str());
      size_t at = g_bibText.find(reference);
      if (g_hwndContent && at != std::wstring::npos) SelectFirstMatch(GetDlgItem(g_hwndContent, kIdBibText), words, at);
      return;
    }
    case search::RowKind::Table:
      return;
  }
}

// ---- The window ----

// Scrolls the results so that the chosen one is in view. The page is the results alone, rows of
// one height (a label line and a snippet line, neither wrapping) without margins, so row n of
// N takes the n-th N-th of the page's height.
void ScrollToSelected() {
  HWND view = Results();
  int count = int(g_state.hits.size());
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if (count == 0 || g_state.selected < 0 || !GetScrollInfo(view, SB_VERT, &si)) return;
  int height = si.nMax + 1, shown = int(si.nPage);
  if (height <= shown) return;
  int top = int(int64_t(height) * g_state.selected / count);
  int bottom = int(int64_t(height) * (g_state.selected + 1) / count);
  int y = si.nPos;
  if (top < y) y = top;
  else if (bottom > y + shown) y = bottom - shown;
  if (y != si.nPos) SendMessageW(view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, y), 0);
}

void Select(int delta) {
  int count = int(g_state.hits.size());
  if (count == 0) return;
  int next = g_state.selected < 0 ? (delta > 0 ? 0 : count - 1) : g_state.selected + delta;
  if (next < 0) next = 0;
  if (next >= count) next = count - 1;
  g_state.selected = next;
  int scroll = ResultsScroll();
  g_state.partial = false;
  ShowPage(ResultsPage(g_state.message), scroll);
  ScrollToSelected();
}

// The search box: Up and Down choose a result, Enter opens the chosen one (or the first),
// Escape closes the window; everything else is the box's.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && (wp == VK_DOWN || wp == VK_UP)) {
    Select(wp == VK_DOWN ? 1 : -1);
    return 0;
  }
  if (msg == WM_KEYDOWN && wp == VK_RETURN) {
    OpenResult(g_state.selected < 0 ? 0 : g_state.selected);
    return 0;
  }
  if (msg == WM_KEYDOWN && wp == VK_ESCAPE) {
    CloseSearchWindow();
    return 0;
  }
  if (msg == WM_CHAR && (wp == L'\r' || wp == 27)) return 0;
  return CallWindowProcW(g_state.boxProc, hwnd, msg, wp, lp);
}

// The results view: the page is completed before the user scrolls or taps it.
LRESULT CALLBACK ResultsProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VSCROLL || msg == WM_LBUTTONDOWN || msg == WM_KEYDOWN) CompleteSearchResults();
  return CallWindowProcW(g_state.resultsProc, hwnd, msg, wp, lp);
}

void FillScopes(HWND list) {
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (int row = 0;; row++) {
    int scope = ScopeOfRow(row);
    if (scope < 0) break;
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(ScopeName(scope).c_str()));
  }
}

void OnCreate(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, 2,
                             kBoxTop, client.right - 4, kBoxHeight, hwnd, HMENU(intptr_t(kIdSearchBox)), g_hInst,
                             nullptr);
  g_state.boxProc = WNDPROC(SetWindowLongPtrW(box, GWL_WNDPROC, LONG_PTR(BoxProc)));
  HWND results = CreateWindowExW(0, DISPLAYCLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, kResultsTop,
                                 client.right, client.bottom - kResultsTop, hwnd,
                                 HMENU(intptr_t(kIdSearchResults)), g_hInst, nullptr);
  g_state.resultsProc = WNDPROC(SetWindowLongPtrW(results, GWL_WNDPROC, LONG_PTR(ResultsProc)));
  HWND scopes = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 2, kScopeListTop,
                                client.right - 22, client.bottom - kScopeListTop - 2, hwnd,
                                HMENU(intptr_t(kIdSearchScopes)), g_hInst, nullptr);
  FillScopes(scopes);
}

void OnPaint(HWND hwnd) {
  HBITMAP arrow = LoadBitmapW(g_hInst, MAKEINTRESOURCE(IDB_BAND_ARROW));
  HBRUSH band = CreateSolidBrush(kBandColour);
  HBRUSH light = CreateSolidBrush(kLightBandColour);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  int w = client.right;
  SetBkMode(dc, TRANSPARENT);

  RECT title = {0, 0, w, kTitleBottom};
  FillRect(dc, &title, band);
  HGDIOBJ oldFont = SelectObject(dc, g_hFontBold);
  RECT titleText = {2, 0, w - 4, kTitleBottom};
  DrawTextW(dc, kTitle, -1, &titleText, DT_SINGLELINE | DT_VCENTER);
  if (!g_state.words.empty()) {
    std::wstring count = g_state.hits.size() >= size_t(kSearchResultMax)
                             ? L"best " + std::to_wstring(kSearchResultMax)
                             : std::to_wstring(g_state.hits.size()) + (g_state.hits.size() == 1 ? L" match" : L" matches");
    SelectObject(dc, g_hFontNormal);
    DrawTextW(dc, count.c_str(), -1, &titleText, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }

  RECT scope = {0, kScopeTop, w, kScopeBottom};
  FillRect(dc, &scope, light);
  SelectObject(dc, g_hFontNormal);
  RECT scopeText = {2, kScopeTop, w - kArrowSize, kScopeBottom};
  std::wstring name = L"In: " + ScopeName(g_state.scope);
  DrawTextW(dc, name.c_str(), -1, &scopeText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, arrow);
  BitBlt(dc, w - kArrowSize, kScopeTop, kArrowSize, kArrowSize - 1, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);

  HGDIOBJ oldPen = SelectObject(dc, g_hPenRule);
  MoveToEx(dc, 0, kResultsTop - 1, nullptr);
  LineTo(dc, w, kResultsTop - 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
  DeleteObject(band);
  DeleteObject(light);
  DeleteObject(arrow);
}

void OnTap(HWND hwnd, int x, int y) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (y >= kScopeTop && y < kScopeBottom && x >= 0 && x < client.right) {
    HWND list = Scopes();
    SendMessageW(list, LB_SETCURSEL, WPARAM(RowOfScope(g_state.scope)), 0);
    ShowWindow(list, SW_SHOW);
    SetFocus(list);
  } else if (y >= kBoxTop && y < kBoxTop + kBoxHeight) {
    SetFocus(Box());
  }
}

// The results end above the input panel while it is up, so every row can be scrolled into view.
void LayoutResults(bool panelUp) {
  RECT client, window;
  GetClientRect(g_hwndSearch, &client);
  GetWindowRect(g_hwndSearch, &window);
  int bottom = panelUp ? std::min<int>(client.bottom, kInputPanelTop - window.top) : client.bottom;
  MoveWindow(Results(), 0, kResultsTop, client.right, std::max(0, bottom - kResultsTop), TRUE);
  if (!panelUp) CompleteSearchResults();  // a taller view shows more than the first screenful
}

void OnCommand(HWND, int id, int code) {
  if (id == kIdSearchBox && code == EN_CHANGE) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(Box(), buffer, int(std::size(buffer)));
    g_state.query = buffer;
    Refresh();
  } else if (id == kIdSearchBox && code == EN_SETFOCUS) {
    SHSipPreference(g_hwndSearch, SIP_UP);
    LayoutResults(true);
  } else if (id == kIdSearchBox && code == EN_KILLFOCUS) {
    LayoutResults(false);
  } else if (id == kIdSearchScopes && code == LBN_SELCHANGE) {
    int row = int(SendMessageW(Scopes(), LB_GETCURSEL, 0, 0));
    ShowWindow(Scopes(), SW_HIDE);
    if (ScopeOfRow(row) >= 0) g_state.scope = ScopeOfRow(row);
    SetFocus(Box());
    Refresh();
  } else if (id == kIdSearchScopes && code == LBN_KILLFOCUS) {
    ShowWindow(Scopes(), SW_HIDE);
  }
}

LRESULT OnNotify(const NMHDR* hdr) {
  if (!hdr || hdr->idFrom != UINT_PTR(kIdSearchResults) || hdr->code != NM_HOTSPOT) return 0;
  const NM_HTMLVIEW* note = reinterpret_cast<const NM_HTMLVIEW*>(hdr);
  const wchar_t* target = note->szTarget ? note->szTarget : L"";
  if (target[0] == L'r' && target[1] >= L'0' && target[1] <= L'9') OpenResult(int(wcstol(target + 1, nullptr, 10)));
  return 0;
}

LRESULT CALLBACK SearchWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_LBUTTONDOWN: OnTap(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_COMMAND: OnCommand(hwnd, LOWORD(wp), HIWORD(wp)); return 0;
    case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lp));
    case WM_DESTROY:
      ClosePopups(hwnd);
      if (g_hwndSearch == hwnd) g_hwndSearch = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Creates the window with `query` in its box, showing `scope`, scrolled to `scrollY`.
HWND CreateSearchWindow(HWND parent, const std::wstring& query, int scope, int scrollY) {
  RegisterWindowClass(kClassName, SearchWndProc);
  RECT main = {}, toolbar = {};
  GetClientRect(parent, &main);
  if (g_hwndToolbar) GetClientRect(g_hwndToolbar, &toolbar);
  g_state.query = query;
  g_state.scope = ScopeName(scope) == L"All sections" ? 0 : scope;
  g_hwndSearch = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, main.right,
                                 main.bottom - toolbar.bottom, parent, nullptr, g_hInst, nullptr);
  if (!g_hwndSearch) return nullptr;
  HWND box = Box();
  // Setting the text notifies EN_CHANGE, which runs the query; the scroll position comes after.
  SendMessageW(box, WM_SETTEXT, 0, LPARAM(query.c_str()));
  if (query.empty()) Refresh();
  if (scrollY > 0) {
    CompleteSearchResults();  // the position may lie beyond the first screenful
    SendMessageW(Results(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, scrollY), 0);
  }
  SendMessageW(box, EM_SETSEL, WPARAM(query.size()), LPARAM(query.size()));
  SetFocus(box);
  return g_hwndSearch;
}

// The restore entry: Back (and the History pick) re-create the window from its trail entry.
HWND RestoreSearchWindow(HWND parent, int major, int minor, int) {
  if (g_hwndSearch && IsWindow(g_hwndSearch)) DestroyWindow(g_hwndSearch);
  std::string saved;
  ReadStateFile(kSearchStateFile, &saved);
  return CreateSearchWindow(parent, WideFromUtf8(saved.substr(0, 1000)), major, minor);
}

}  // namespace

int ScopeOfRow(int row) {
  if (row == 0) return 0;
  if (row >= 1 && row <= kLastSection - kFirstSection + 1) return kFirstSection + row - 1;
  if (row == kLastSection - kFirstSection + 2) return kScopeTables;
  if (row == kLastSection - kFirstSection + 3) return kScopeAppendices;
  return -1;
}

int RowOfScope(int scope) {
  for (int row = 0; ScopeOfRow(row) >= 0; row++)
    if (ScopeOfRow(row) == scope) return row;
  return 0;
}

HWND OpenSearchWindow(HWND parent) {
  if (g_hwndSearch && IsWindow(g_hwndSearch)) {
    SetFocus(Box());
    return g_hwndSearch;
  }
  return CreateSearchWindow(parent, L"", 0, 0);
}

bool CloseSearchWindow() {
  if (!g_hwndSearch || !IsWindow(g_hwndSearch)) return false;
  SHSipPreference(g_hwndSearch, SIP_DOWN);
  HWND hwnd = g_hwndSearch;
  g_hwndSearch = nullptr;
  DestroyWindow(hwnd);
  return true;
}

bool SearchScriptCommand(const std::string&) {
  CloseSearchWindow();
  if (g_hwndMain && IsWindow(g_hwndMain)) OpenSearchWindow(g_hwndMain);
  return true;
}

const std::vector<search::Hit>& SearchHits() { return g_state.hits; }

void RefreshSearchResults() { Refresh(); }

void CompleteSearchResults() {
  if (!g_hwndSearch || !g_state.partial) return;
  g_state.partial = false;
  ShowPage(ResultsPage(g_state.message), ResultsScroll());
}

void RegisterSearchRestore() { RegisterRestoreEntry(kSearchPlaceCode, {RestoreSearchWindow, nullptr, nullptr, nullptr}); }
