// Appendix databases made by the tests, and the application started over them with the main
// window shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app_fixture.h"

std::string CategoryBytes(uint32_t self, uint32_t first, uint32_t last, const std::string& name);
std::string ItemBytes(uint32_t target, const std::string& title, const std::string& body);
std::string EntryBytes(uint32_t self, const std::string& title, const std::string& body);
std::string AnnotationBytes(uint32_t self, const std::string& text);

// The sub-item ranges of the ten categories the tests give every two-level member:
//   row 0: 1    (the opening text)      row 5: 9
//   row 1: 2                            row 6: none (last below first)
//   row 2: 3-5  (item 4's target is 12) row 7: 10
//   row 3: 6                            row 8: 11-12
//   row 4: 7-8                          row 9: 13
// Category names are "Cat i"; item r is titled "Item r" with the body "<p>body r</p>". Member C
// gets entries "Entry i" (record i) with the body "<p>entry i</p>".
struct CategoryRange {
  uint32_t first, last;
};
extern const CategoryRange kCategoryRanges[10];

class AppendixTest : public AppTest {
 protected:
  void SetUp() override;
  // Writes the two databases of a two-level member ('A', 'D', 'E' or 'F') from the table above.
  void WriteTwoLevel(char code);
  void WriteSingleLevel(int entries);
  void StartShown();

  // Taps the More tab and then row `row` of the More list, as a user opens an appendix.
  void OpenFromMoreList(int row);

  static HWND Browser();
  static HWND CategoryList();
  static HWND SubItemList();
  static HWND Display(char code);
  // The HTML the display holds (as the window dump reports it).
  static std::string DisplayHtml(char code);
  // Taps a point of the browser's client area.
  static void TapBrowser(int x, int y);
  // Taps row `row` of an open list box.
  static void TapRow(HWND list, int row);
  // A tapped link as the browser's child `id` reports it; the browser must answer 0.
  static void Hotspot(int id, const wchar_t* target);
  static int Count(HWND list);
  static int Selected(HWND list);
  static std::wstring Row(HWND list, int row);
  static RECT ClientRectIn(HWND child, HWND parent);
};
