// Panel records over arbitrary bytes. The input is cut at each 0xFF byte into records; the first
// is the panel, the others are the records its number list may name (record n is piece n, any
// other number cannot be read). The split must stay inside its record, the number list cannot
// hold more numbers than it has gaps between '~', and the text starts with the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "appendix/panel_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0xFF) pieces.emplace_back();
    else pieces.back() += char(data[i]);
  }
  // Each piece is copied into a block of exactly its size, so reading past it is caught.
  auto split = [](const std::string& piece, PanelRecord* out) {
    std::vector<unsigned char> exact(piece.begin(), piece.end());
    return SplitPanelRecord(exact.empty() ? nullptr : exact.data(), exact.size(), out);
  };
  PanelRecord panel;
  if (!split(pieces[0], &panel)) return 0;
  size_t fields = panel.name.size() + panel.cpt.size() + panel.specimen.size() + panel.numbers.size();
  if (fields + 4 > pieces[0].size()) abort();
  std::vector<int> numbers = PanelNumbers(panel.numbers);
  // Every number stands between two '~': there cannot be more numbers than '~' characters.
  if (!numbers.empty() && numbers.size() >= size_t(std::count(panel.numbers.begin(), panel.numbers.end(), '~'))) abort();
  std::string text = PanelText(panel, [&](int n, PanelRecord* out) {
    return n > 0 && size_t(n) < pieces.size() && split(pieces[size_t(n)], out);
  });
  if (text.compare(0, panel.name.size(), panel.name) != 0) abort();
  return 0;
}
