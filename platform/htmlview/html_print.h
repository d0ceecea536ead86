// How a laid-out page is split across sheets of paper (see platform/print.h).
#pragma once

#include <utility>
#include <vector>

namespace qx::html {

// The cuts that split a page of `height` pixels into sheets of at most `room` pixels each: the
// end of every sheet, the last one `height`. `spans` are the page's lines and pictures (top,
// bottom; Page::InkSpans). A sheet ends at its room's foot when no line crosses it there, else
// at the top of the lines that would be cut; only what is taller than a sheet itself is cut.
std::vector<int> PageCuts(const std::vector<std::pair<int, int>>& spans, int height, int room);

}  // namespace qx::html
