/*
 * Builds the content and helpers for the lookup tests. SetUp writes the Main Index, test name,
 * detail and test databases and "Dispref.001" into the test folder before anything starts.
 * StartOnMainIndex then starts the application, shows the main window and pumps messages so the
 * lookup page is filled. The other helpers find controls of g_hwndLookup by id, so they need that
 * window to exist.
 */
#include "lookup_fixture.h"

#include <vector>

#include "browse/lookup.h"
#include "content_fixture.h"
#include "platform/commctrl.h"
#include "platform/testing.h"
#include "common/globals.h"

// The names are in case-insensitive order, and the tests' scroll positions and typed searches
// depend on this order and on the count.
const char* const kIndexNames[] = {
    "Alpha one", "Beta pair", "Cardiac heading", "Delta",
    "Extraordinarily long entry name that cannot fit its column",
    "Filler 01", "Filler 02", "Filler 03", "Filler 04", "Filler 05", "Filler 06", "Filler 07", "Filler 08",
    "Filler 09", "Filler 10", "Filler 11", "Filler 12", "Filler 13", "Filler 14", "Filler 15", "Filler 16",
    "Filler 17", "Filler 18", "Filler 19", "Filler 20", "Filler 21", "Filler 22", "Filler 23", "Filler 24",
    "Filler 25", "Hematocrit", "HEMOGLOBIN", "Zinc 01", "Zinc 02", "Zinc 03", "Zinc 04", "Zinc 05", "Zinc 06",
    "Zinc 07", "Zinc 08", "Zinc 09", "Zinc 10",
};
// Derived from the array, so 42 here; adding a name shifts the tests' last-page limits.
const int kIndexCount = int(sizeof kIndexNames / sizeof kIndexNames[0]);

void LookupTest::SetUp() {
  AppTest::SetUp();
  std::vector<std::string> index;
  for (int n = 1; n <= kIndexCount; n++) {
    // Every entry lists test 5 except the first four: one test, two tests, an empty list, and test
    // 1.
    std::string name = kIndexNames[n - 1], tests = "5";
    if (n == 1) tests = "812";
    if (n == 2) tests = "812,77";
    if (n == 3) tests = "";
    if (n == 4) tests = "1";
    index.push_back(IndexRecordBytes(uint32_t(n), name, tests, n == 3 ? 1 : 0, n == 3 ? 3 : 0));
  }
  WriteDatabase(dir_, "QLXIdxMst.pdb", index);
  WriteDatabase(dir_, "QLXTstName.pdb",
                {IndexRecordBytes(1, "Glucose", "1"), IndexRecordBytes(2, "Hemoglobin", "2")});
  WriteDatabase(dir_, "QLXIdxDtl.pdb",
                {DetailRecordBytes(1, "Sub one", "77"), DetailRecordBytes(2, "Sub two", "812,77"),
                 DetailRecordBytes(3, "Sub three", "1")});
  std::vector<std::string> tests;
  // Records 1 to 812 give each number the index lists, 812 the highest, a name "Test n".
  for (int n = 1; n <= 812; n++) tests.push_back(TestRecordBytes(uint32_t(n), "Test " + std::to_string(n), {"Synonyms"}));
  WriteDatabase(dir_, "QLXest.pdb", tests);
  WriteFile("Dispref.001", "2");
}

void LookupTest::StartOnMainIndex() {
  Start();
  ShowWindow(g_hwndMain, SW_SHOW);
  QxPump();
}

HWND LookupTest::List() { return GetDlgItem(g_hwndLookup, kIdLookupList); }
HWND LookupTest::Scroll() { return GetDlgItem(g_hwndLookup, kIdLookupScroll); }
HWND LookupTest::Box() { return GetDlgItem(g_hwndLookup, kIdLookupBox); }

std::wstring LookupTest::Row(HWND list, int row, int column) {
  // The zeroed buffer and the 255-character limit keep the returned text terminated.
  wchar_t buf[256] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = 255;
  SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
  return buf;
}

int LookupTest::Rows(HWND list) { return int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int LookupTest::ScrollPos() { return GetScrollPos(Scroll(), SB_CTL); }

void LookupTest::TapRow(HWND list, int row, int x) {
  RECT rc = {};
  // LVM_GETITEMRECT reads the kind of rectangle from rc.left.
  rc.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc)));
  // The tap goes to the row's vertical middle, turned into screen coordinates for QxTap.
  POINT pt = {x, (rc.top + rc.bottom) / 2};
  ClientToScreen(list, &pt);
  QxTap(pt.x, pt.y);
}
