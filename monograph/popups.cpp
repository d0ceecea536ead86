// The figure and table windows still open, each with the window that opened it.
#include <utility>
#include <vector>

#include "monograph/popups.h"

namespace {
std::vector<std::pair<HWND, HWND>> openPopups;  // pop-up, opener

void ForgetClosed() {
  std::erase_if(openPopups, [](const std::pair<HWND, HWND>& p) { return !IsWindow(p.first); });
}
}  // namespace

void AddPopup(HWND popup, HWND opener) {
  ForgetClosed();
  if (popup) openPopups.emplace_back(popup, opener);
}

void ClosePopups(HWND opener) {
  std::vector<std::pair<HWND, HWND>> all;
  all.swap(openPopups);
  for (auto& [popup, from] : all) {
    if (!opener || from == opener) {
      if (IsWindow(popup)) DestroyWindow(popup);
    } else {
      openPopups.emplace_back(popup, from);
    }
  }
  ForgetClosed();
}
