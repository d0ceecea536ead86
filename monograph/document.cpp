// The monograph document builder.
#include "monograph/document.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "content/content_path.h"
#include "content/pdb.h"
#include "monograph/monograph.h"
#include "navigation/history.h"
#include "navigation/sections.h"
#include "platform/htmlview.h"
#include "render/focus.h"
#include "render/highlight.h"
#include "render/markup.h"
#include "common/globals.h"

namespace {
// The database file name handed to BuildContentPath. ReadTestRecord opens it afresh on every call
// and closes it before returning.
const wchar_t kTestDatabase[] = L"QLXest.pdb";

// Section numbers are stored in the section stack, so they never change.
struct Section {
  // The section number runs from 2 to 16, and field must stay equal to number minus one.
  // SectionPageText derives the field by subtraction and never reads this column.
  int number;
  const wchar_t* heading;
  int field;
};
// FillSectionList walks this table in order, so the list's rows follow ascending section numbers,
// with absent sections skipped.
const Section kSections[kSectionCount] = {
    {2, L"Synonym/Acronym", 1},
    {3, L"Specimen", 2},
    {4, L"Reference Value", 3},
    {5, L"Area of Application", 4},
    {6, L"Contrast", 5},
    {7, L"Description", 6},
    {8, L"Important Note", 7},
    {9, L"Recommendation", 8},
    {10, L"Indications", 9},
    {11, L"Result", 10},
    {12, L"Critical Values", 11},
    {13, L"Interfering Factors", 12},
    {14, L"Pretest (Nursing Implications)", 13},
    {15, L"Intratest (Nursing Implications)", 14},
    {16, L"Post-test (Nursing Implications)", 15},
};

// Owned here and released only through FreeMonographRecord. g_fields points into it, so its
// pointers are meaningless once the record is freed or replaced.
unsigned char* g_record;       // the loaded record, decoded
TestFields g_fields;           // its fields, pointing into g_record
// Maps each row of the section list to its section number. Only the first g_sectionRowCount
// entries (at most kSectionCount) are valid.
int g_sectionRows[kSectionCount];
int g_sectionRowCount;

// A field holding only its zero terminator has length 0 and counts as absent. Stale g_fields left
// after a failed load are ignored because g_record is null.
bool Present(int field) { return g_record && g_fields.length[field] > 0; }

// Reads record n of "QLXest.pdb", decoded; null when it cannot be read (the reader has told the
// user). `length` receives its size.
unsigned char* ReadTestRecord(int n, unsigned* length) {
  char path[kContentPathBuffer];
  BuildContentPath(kTestDatabase, path);
  FILE* db = PdbOpen(path);
  if (!db) return nullptr;
  // A number of 0 or below reads nothing, but the database is still opened and closed.
  unsigned char* record = n > 0 ? PdbReadRecord(db, unsigned(n), length) : nullptr;
  if (record) {
    PdbDecodeRecord(record, *length);
  }
  PdbClose(db);
  return record;
}

void LoadRecord(int n) {
  // The old record is freed before the new read, so a failed read leaves nothing loaded.
  FreeMonographRecord();
  unsigned length = 0;
  g_record = ReadTestRecord(n, &length);
  if (g_record) SplitTestRecord(g_record, length, &g_fields);
}

HWND SectionList() { return GetDlgItem(g_hwndMonograph, kIdSectionList); }

void FillSectionList() {
  // The record is reloaded every time the list is filled, so the rows always match
  // g_nMonographRecord.
  LoadRecord(g_nMonographRecord);
  HWND list = SectionList();
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  g_sectionRowCount = 0;
  for (const Section& s : kSections) {
    if (!Present(s.field)) continue;
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(s.heading));
    g_sectionRows[g_sectionRowCount++] = s.number;
  }
  SendMessageW(list, LB_SETTOPINDEX, 0, 0);
  int height = 0;
  int rows = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  // The list is sized to the sum of its row heights plus 5, so every row shows without scrolling.
  // For example, three rows of 16 pixels give a height of 53.
  for (int r = 0; r < rows; r++) height += int(SendMessageW(list, LB_GETITEMHEIGHT, WPARAM(r), 0));
  RECT client;
  GetClientRect(g_hwndMonograph, &client);
  MoveWindow(list, 2, 43, client.right - 22, height + 5, TRUE);
}

// Shows row r of the section list as the section on view.
void ShowRow(int row) {
  HWND list = SectionList();
  SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
  // wcsncpy does not terminate a heading of kSectionNameMax - 1 characters or more, so the last
  // slot is zeroed on the next line.
  wcsncpy(g_szSectionName, SectionHeading(g_sectionRows[row]), kSectionNameMax - 1);
  g_szSectionName[kSectionNameMax - 1] = 0;
  AddSectionText(g_sectionRows[row]);
}

int RowOf(int section) {
  for (int r = 0; r < g_sectionRowCount; r++)
    if (g_sectionRows[r] == section) return r;
  // Returns -1 when the loaded record lacks that section or nothing is loaded.
  return -1;
}
}  // namespace

const wchar_t* SectionHeading(int section) {
  for (const Section& s : kSections)
    if (s.number == section) return s.heading;
  // Null for any number outside 2 to 16, such as 0 or 1.
  return nullptr;
}

uint32_t SplitTestRecord(const unsigned char* record, size_t length, TestFields* fields) {
  // The first 4 bytes hold the record's number. For a 9-byte record ending in 'A','B',0,'C','D',
  // field 0 is "AB" (length 2), field 1 is "CD" (cut at the end, length 2), and fields 2 to 15 are
  // empty.
  size_t at = 4;
  for (int f = 0; f < kTestFields; f++) {
    if (at >= length) {
      fields->text[f] = "";
      fields->length[f] = 0;
      continue;
    }
    // Searching only length - at bytes keeps the scan inside the record even when the last field
    // has no zero byte.
    const void* nul = memchr(record + at, 0, length - at);
    size_t end = nul ? size_t(static_cast<const unsigned char*>(nul) - record) : length;
    fields->text[f] = reinterpret_cast<const char*>(record + at);
    fields->length[f] = end - at;
    at = end + 1;
  }
  return length >= 4 ? BigEndian32At(record) : 0;
}

void FreeMonographRecord() {
  PdbFreeRecord(g_record);
  g_record = nullptr;
}

// Any row outside the filled range gives 0, including the -1 of LB_ERR.
int SectionOfRow(int row) { return row >= 0 && row < g_sectionRowCount ? g_sectionRows[row] : 0; }
int SectionRowCount() { return g_sectionRowCount; }

std::wstring SectionPageText(int section) {
  if (!SectionHeading(section) || !g_record) return L"";
  // SectionHeading has already limited section to 2 to 16, so field lies in 1 to 15.
  int field = section - 1;
  std::wstring text(g_fields.length[field], L'\0');
  CodePageToWideBuffer(text.data(), g_fields.text[field], g_fields.length[field]);
  // Trims at the first zero character, dropping any part of the zero-filled buffer the conversion
  // left unused.
  text.resize(wcslen(text.c_str()));
  FontMarkupPair(text, L"<fg>", L"</fg>");
  StripMarkupPair(text, L"<ch>", L"</ch>");
  return text;
}

void AddSectionText(int section) {
  const wchar_t* heading = SectionHeading(section);
  if (heading && g_record) {
    std::wstring text = SectionPageText(section);
    // A page opened from the search window shows the searched words highlighted.
    if (!g_pageHighlight.empty()) text = HighlightWords(text, TakePageHighlight());
    SendMessageW(g_hwndMonographView, DTM_ADDTEXTW, FALSE, LPARAM(text.c_str()));
  }
  // The closing tags and the end of source are sent even when the section is absent or nothing is
  // loaded. This ends the document ShowMonograph opened with "<html><body>".
  SendMessageW(g_hwndMonographView, DTM_ADDTEXTW, FALSE, LPARAM(L"</body></html>"));
  SendMessageW(g_hwndMonographView, DTM_ENDOFSOURCE, 0, 0);
  FocusFirstChild(g_hwndMonographView);
}

void ShowMonograph() {
  ShowWindow(g_hwndMonographView, SW_SHOW);
  ShowWindow(SectionList(), SW_HIDE);
  SendMessageW(g_hwndMonographView, WM_SETTEXT, 0, LPARAM(L""));
  SendMessageW(g_hwndMonographView, DTM_ADDTEXTW, FALSE, LPARAM(L"<html><body>"));
  // The record loads after the view is cleared and opened but before a row is shown, because
  // ShowRow and RowOf read what FillSectionList stores.
  FillSectionList();
  int row = RowOf(currentSection);
  if (row >= 0) {
    ShowRow(row);
  } else {
    // When none of these fallbacks is present either, no section is sent and currentSection keeps
    // its value.
    for (int fallback : {2, 3, 5}) {
      row = RowOf(fallback);
      if (row < 0) continue;
      ShowRow(row);
      currentSection = fallback;
      break;
    }
  }
  InvalidateRect(g_hwndMonograph, nullptr, TRUE);
}

void TestNameOf(int testNo, wchar_t* name, size_t size) {
  // Returns without touching `name` when size is 0 or the record cannot be read.
  if (size == 0) return;
  unsigned length = 0;
  unsigned char* record = ReadTestRecord(testNo, &length);
  if (!record) return;
  TestFields fields;
  SplitTestRecord(record, length, &fields);
  // At most size - 1 bytes of the name field are converted, keeping the buffer's last slot.
  size_t n = std::min(fields.length[0], size - 1);
  CodePageToWideBuffer(name, fields.text[0], n);
  PdbFreeRecord(record);
}

void AddTestToHistory(int testNo) {
  // Zeroed first, so the name stays empty when the record cannot be read and keeps a terminating
  // zero after TestNameOf.
  wchar_t name[kHistoryNameBuffer] = {};
  TestNameOf(testNo, name, kHistoryNameBuffer);
  AddToHistory(testNo, name);
}
