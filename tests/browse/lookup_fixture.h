// Content for the lookup tests: a Main Index of 33 entries (one test, two tests, a sub-index
// heading, a name too wide for its column, fillers), three detail entries and 812 tests.
#pragma once

#include <string>

#include "app_fixture.h"
#include "platform/win.h"

class LookupTest : public AppTest {
 protected:
  void SetUp() override;
  // Starts the application and shows the main window on the Main Index tab.
  void StartOnMainIndex();
  HWND List();
  HWND Scroll();
  HWND Box();
  std::wstring Row(HWND list, int row, int column = 0);
  int Rows(HWND list);
  int ScrollPos();
  // Taps row `row` of a list view at client x `x` (column 0 by default).
  void TapRow(HWND list, int row, int x = 40);
  std::string Trail() { return ReadFile("Navigation.txt"); }
};

// Names of the Main Index, in order (record n is kIndexNames[n - 1]).
extern const char* const kIndexNames[];
extern const int kIndexCount;
