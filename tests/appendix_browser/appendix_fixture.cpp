/*
 * Builds the appendix databases the tests read and drives the browser through its windows. The
 * byte helpers lay out each record as big-endian 32-bit numbers followed by NUL-terminated
 * strings. WriteTwoLevel and WriteSingleLevel pack those records into databases in the test
 * folder, so they must run before StartShown starts the application over them. After start-up, the
 * static helpers find the browser through g_hwndContent and its children by id. They tap by
 * converting points to screen coordinates, and they read list boxes and the window dump.
 */
#include "appendix_browser/appendix_fixture.h"

#include <cstring>

#include "appendix/browser.h"
#include "platform/commctrl.h"
#include "platform/htmlview.h"
#include "content_fixture.h"
#include "platform/testing.h"
#include "common/globals.h"

// Ten inclusive {first, last} sub-item ranges, one per category row. Row 6's {10, 9} has last
// below first, so that category covers no records. Rows 2, 4 and 8 each span more than one record.
const CategoryRange kCategoryRanges[10] = {{1, 1}, {2, 2}, {3, 5}, {6, 6}, {7, 8},
                                           {9, 9}, {10, 9}, {10, 10}, {11, 12}, {13, 13}};

// A category record is 12 bytes of big-endian numbers (its own number, then its first and last
// sub-item) and the NUL-terminated name. For example, CategoryBytes(3, 3, 5, "Cat 2") is 12 + 6 =
// 18 bytes.
std::string CategoryBytes(uint32_t self, uint32_t first, uint32_t last, const std::string& name) {
  return BigEndian(self) + BigEndian(first) + BigEndian(last) + name + '\0';
}

// The second number is always written as zero, so an item is 8 bytes of numbers before its title
// and body, each NUL-terminated.
std::string ItemBytes(uint32_t target, const std::string& title, const std::string& body) {
  return BigEndian(target) + BigEndian(0) + title + '\0' + body + '\0';
}

// An entry has one 4-byte number before its title and body, unlike an item's two.
std::string EntryBytes(uint32_t self, const std::string& title, const std::string& body) {
  return BigEndian(self) + title + '\0' + body + '\0';
}

std::string AnnotationBytes(uint32_t self, const std::string& text) { return BigEndian(self) + text + '\0'; }

void AppendixTest::SetUp() {
  AppTest::SetUp();
  // Written before any test starts the application, so every test starts with the same Dispref.001
  // contents.
  WriteFile("Dispref.001", "2");
}

void AppendixTest::WriteTwoLevel(char code) {
  std::vector<std::string> categories, items;
  // Category i (0-based) becomes record i + 1 and takes row i of kCategoryRanges.
  for (uint32_t i = 0; i < 10; i++)
    categories.push_back(
        CategoryBytes(i + 1, kCategoryRanges[i].first, kCategoryRanges[i].last, "Cat " + std::to_string(i)));
  for (uint32_t r = 1; r <= 13; r++) {
    std::string n = std::to_string(r);
    // Every item targets its own record except item 4, which targets 12. So the 3-5 range holds
    // one item whose target lies outside that range.
    items.push_back(ItemBytes(r == 4 ? 12 : r, "Item " + n, "<p>body " + n + "</p>"));
  }
  // The code letter picks the member's files: code 'D' writes QLXDCtMst.pdb and QLXDScDtl.pdb.
  std::string prefix = std::string("QLX") + code;
  WriteDatabase(dir_, prefix + "CtMst.pdb", categories);
  WriteDatabase(dir_, prefix + "ScDtl.pdb", items);
}

void AppendixTest::WriteSingleLevel(int entries) {
  std::vector<std::string> records;
  for (int i = 1; i <= entries; i++) {
    std::string n = std::to_string(i);
    records.push_back(EntryBytes(uint32_t(i), "Entry " + n, "<p>entry " + n + "</p>"));
  }
  // The single-level member has only a category-master database, always named for member C. Its
  // records are numbered 1 to entries, and with entries 0 it is written with no records.
  WriteDatabase(dir_, "QLXCCtMst.pdb", records);
}

void AppendixTest::StartShown() {
  Start();
  // The main window is shown and the queue pumped before any tap, so later taps and visibility
  // checks act on a shown window whose pending messages are handled.
  ShowWindow(g_hwndMain, SW_SHOW);
  QxPump();
}

void AppendixTest::OpenFromMoreList(int row) {
  TapMain(200, 32);  // the More tab
  HWND more = GetDlgItem(g_hwndMain, kIdMoreList);
  ASSERT_TRUE(more && IsWindowVisible(more));
  RECT rc = {};
  // LVM_GETITEMRECT reads which part to measure from rc.left on input. LVIR_BOUNDS asks for the
  // whole row, and the same RECT comes back holding its coordinates.
  rc.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(more, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc)));
  // The tap goes to the row's centre, converted from the list's client coordinates to the screen,
  // so it stays inside the row whatever its height.
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(more, &pt);
  QxTap(pt.x, pt.y);
}

// Yields null when g_hwndContent is unset or its window is gone, so callers can test the result
// before using it.
HWND AppendixTest::Browser() { return g_hwndContent && IsWindow(g_hwndContent) ? g_hwndContent : nullptr; }
HWND AppendixTest::CategoryList() { return GetDlgItem(Browser(), kIdCategoryList); }
HWND AppendixTest::SubItemList() { return GetDlgItem(Browser(), kIdSubItemList); }
HWND AppendixTest::Display(char code) { return GetDlgItem(Browser(), AppendixDisplayId(code)); }

std::string AppendixTest::DisplayHtml(char code) {
  HWND display = Display(code);
  if (!display) return "<no display>";
  std::string dump = QxDump();
  // Finds this display's object in the dump by its numeric handle followed by a comma, which keeps
  // handle 12 from matching 123. It then takes the first html field after that point.
  size_t at = dump.find("\"handle\":" + std::to_string(uintptr_t(display)) + ",");
  size_t html = dump.find("\"html\":\"", at);
  // If the handle is absent, at is npos and the search that starts from it also fails, so both
  // cases return "<no html>".
  if (at == std::string::npos || html == std::string::npos) return "<no html>";
  // Skips the 8 characters of "html":" including the opening quote.
  html += 8;
  size_t end = html;
  while (end < dump.size() && dump[end] != '"') end += dump[end] == '\\' ? 2 : 1;
  return dump.substr(html, end - html);
}

void AppendixTest::TapBrowser(int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(Browser(), &pt);
  QxTap(pt.x, pt.y);
}

void AppendixTest::TapRow(HWND list, int row) {
  RECT rc = {};
  // LB_ERR means the row is out of range; the assertion stops the helper before it taps a
  // meaningless point.
  ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rc)), LB_ERR);
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(list, &pt);
  QxTap(pt.x, pt.y);
}

void AppendixTest::Hotspot(int id, const wchar_t* target) {
  NM_HTMLVIEW note = {};
  // Builds the notification as if the child with that id had sent it, and sends it straight to the
  // browser, so no tap on the HTML view is needed.
  note.hdr.hwndFrom = GetDlgItem(Browser(), id);
  note.hdr.idFrom = UINT_PTR(id);
  note.hdr.code = NM_HOTSPOT;
  note.szTarget = target;
  EXPECT_EQ(SendMessageW(Browser(), WM_NOTIFY, WPARAM(id), LPARAM(&note)), 0);
}

int AppendixTest::Count(HWND list) { return int(SendMessageW(list, LB_GETCOUNT, 0, 0)); }
int AppendixTest::Selected(HWND list) { return int(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

std::wstring AppendixTest::Row(HWND list, int row) {
  wchar_t buf[256] = {};
  // A text of 255 characters or more would not fit the 256-wide buffer with its NUL, so it is
  // reported as "<long>" without being read.
  if (SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0) >= 255) return L"<long>";
  SendMessageW(list, LB_GETTEXT, WPARAM(row), LPARAM(buf));
  return buf;
}

RECT AppendixTest::ClientRectIn(HWND child, HWND parent) {
  RECT rc = {};
  // Converts both corners of the child's screen rectangle into the parent's client coordinates,
  // giving where the child sits inside the parent.
  GetWindowRect(child, &rc);
  POINT a = {rc.left, rc.top}, b = {rc.right, rc.bottom};
  ScreenToClient(parent, &a);
  ScreenToClient(parent, &b);
  return RECT{a.x, a.y, b.x, b.y};
}
