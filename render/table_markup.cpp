// The table markup converter; see table_markup.h. The HTML it produces is fixed to the character.
#include "render/table_markup.h"

#include <algorithm>

#include "render/markup.h"

namespace {

constexpr std::wstring_view kTableOpening =
    L"<html><body BGCOLOR = \"#FFFAFA\"><table BORDER = 1 CELLPADDING=2 CELLSPACING=0 width=\"100%\">";
constexpr std::wstring_view kSpanningCellStart = L"<th COLSPAN=2 ><font color = \"#448866\" size = 2><b>";
constexpr std::wstring_view kHeaderCellStart = L"<th><font color = \"#448866\" size = 2><b>";
constexpr std::wstring_view kHeaderCellEnd = L"</b></font></th>";
constexpr std::wstring_view kEmphasisedCellStart = L"<td><font color = \"#448866\" size = 2><b>";
constexpr std::wstring_view kEmphasisedCellEnd = L"</b></font></td>";
constexpr std::wstring_view kTableClosing = L"</table></body></html>";

constexpr std::wstring_view kHeader = L"<C>";
constexpr std::wstring_view kSpanningHeader = L"<C S = 2>";
constexpr std::wstring_view kHeaderEnd = L"</C>";
constexpr std::wstring_view kRow = L"<R>";
constexpr std::wstring_view kRowEnd = L"</R>";
constexpr std::wstring_view kNote = L"<A>";
constexpr std::wstring_view kNoteEnd = L"</A>";
constexpr wchar_t kCellSeparator = L'^';
constexpr size_t kRepeatBudget = 16;   // characters of repeated header per character of markup
constexpr size_t kRepeatSlack = 375;   // and for the fixed parts of a short record

bool Contains(std::wstring_view text, std::wstring_view tag) { return text.find(tag) != std::wstring_view::npos; }

// The content of the element opened at `open` (the tag included) up to its closing tag, or up to
// the end of `text` when it is not closed.
std::wstring_view Content(std::wstring_view text, size_t open, std::wstring_view tag, std::wstring_view end) {
  size_t start = open + tag.size();
  size_t stop = text.find(end, start);
  return text.substr(start, stop == std::wstring_view::npos ? std::wstring_view::npos : stop - start);
}

// Where the rows (or notes) of a text end, visited in text order. An element ends at its closing
// tag, or where the next element of its kind opens when that comes first (its closing tag is
// missing), or at the end of the text. The closing tag found last is kept, so the whole visit
// reads the text once however many elements lack one.
class ElementEnds {
 public:
  ElementEnds(std::wstring_view text, std::wstring_view end) : text_(text), end_(end) {}
  // The end of the element whose content starts at `start`; `next` is where the next one opens.
  size_t EndOf(size_t start, size_t next) {
    if (close_ != std::wstring_view::npos && (!found_ || close_ < start)) {
      close_ = text_.find(end_, start);
      found_ = true;
    }
    return std::min({close_, next, text_.size()});
  }

 private:
  std::wstring_view text_, end_;
  size_t close_ = 0;
  bool found_ = false;
};

// Calls `cell(text, last)` for each "^"-separated cell: n separators make n + 1 cells.
template <typename F>
void ForEachCell(std::wstring_view row, F cell) {
  for (;;) {
    size_t sep = row.find(kCellSeparator);
    if (sep == std::wstring_view::npos) {
      cell(row, true);
      return;
    }
    cell(row.substr(0, sep), false);
    row.remove_prefix(sep + 1);
  }
}

void AppendCell(std::wstring& out, std::wstring_view start, std::wstring_view cell, std::wstring_view end) {
  out += start;
  out += cell;
  out += end;
}

// The header rows of a stretch of text; empty when the stretch has no "<C>" (even when it has a
// spanning header).
std::wstring BuildHeader(std::wstring_view stretch) {
  size_t header = stretch.find(kHeader);
  if (header == std::wstring_view::npos) return {};
  std::wstring h = L"<tr>";
  size_t spanning = stretch.find(kSpanningHeader);
  if (spanning != std::wstring_view::npos) {
    std::wstring_view both = Content(stretch, spanning, kSpanningHeader, kHeaderEnd);
    size_t sep = both.find(kCellSeparator);
    std::wstring_view a = both.substr(0, sep);
    std::wstring_view b = sep == std::wstring_view::npos ? std::wstring_view() : both.substr(sep + 1);
    AppendCell(h, kSpanningCellStart, a, kHeaderCellEnd);
    AppendCell(h, kSpanningCellStart, b, kHeaderCellEnd);
    h += L"</tr><tr>";
  }
  ForEachCell(Content(stretch, header, kHeader, kHeaderEnd),
              [&](std::wstring_view cell, bool) { AppendCell(h, kHeaderCellStart, cell, kHeaderCellEnd); });
  h += L"</tr>";
  return h;
}

void AppendRow(std::wstring& out, std::wstring_view row, bool emphasiseFirst) {
  out += L"<tr>";
  bool first = true;
  ForEachCell(row, [&](std::wstring_view cell, bool last) {
    if (emphasiseFirst && first && !last) AppendCell(out, kEmphasisedCellStart, cell, kEmphasisedCellEnd);
    else AppendCell(out, L"<td>", cell, L"</td>");
    first = false;
  });
  out += L"</tr>";
}

}  // namespace

TablePage ConvertTableMarkup(std::wstring_view text) {
  TablePage result;
  const bool noRepeat = Contains(text, L"<N>");
  const bool subHeaders = Contains(text, L"<S>");
  const bool firstColumn = Contains(text, L"<F>");
  std::wstring& d = result.page;
  if (Contains(text, L"<T>")) d = kTableOpening;

  size_t caption = text.find(L"<L>");
  if (caption != std::wstring_view::npos) {
    size_t start = caption + 3, stop = text.find(L"</L>");
    // A "</L>" missing or standing before the "<L>": the caption runs to the end of the text.
    result.caption = text.substr(start, stop == std::wstring_view::npos || stop < start ? std::wstring_view::npos
                                                                                         : stop - start);
    result.hasCaption = true;
    StripMarkupPair(result.caption, L"<fg>", L"</fg>");
    StripMarkupPair(result.caption, L"<sub>", L"</sub>");
    StripMarkupPair(result.caption, L"<sup>", L"</sup>");
  }

  std::wstring header = BuildHeader(text);
  const bool hasHeader = !header.empty();
  d += header;

  // A repeated header is a help for reading, not content: the copies stop once they would take
  // more than kRepeatBudget characters for each character of the markup (far more than any table
  // whose rows are longer than a few characters ever needs), so that a wide header over many
  // short rows cannot make the page grow with the square of the record.
  const size_t repeatBudget = kRepeatBudget * (text.size() + kRepeatSlack);
  size_t repeated = 0;
  ElementEnds rowEnds(text, kRowEnd);
  size_t k = 1;
  for (size_t row = text.find(kRow); row != std::wstring_view::npos; k++) {
    if (k % 6 == 0 && !noRepeat && !subHeaders && hasHeader && repeated + header.size() <= repeatBudget) {
      d += header;
      repeated += header.size();
    }
    size_t start = row + kRow.size();
    size_t next = text.find(kRow, start);
    AppendRow(d, text.substr(start, rowEnds.EndOf(start, next) - start), firstColumn);
    if (subHeaders && next != std::wstring_view::npos) {
      std::wstring_view between = text.substr(start, next - start);
      if (Contains(between, kHeader)) {
        header = BuildHeader(between);
        d += header;
      }
    }
    row = next;
  }
  d += kTableClosing;

  ElementEnds noteEnds(text, kNoteEnd);
  for (size_t note = text.find(kNote); note != std::wstring_view::npos;) {
    size_t start = note + kNote.size();
    note = text.find(kNote, start);
    d += L"<p>";
    d += text.substr(start, noteEnds.EndOf(start, note) - start);
    d += L"</p>";
  }

  FontMarkupPair(d, L"<fg>", L"</fg>");
  StripMarkupPair(d, L"<ch>", L"</ch>");
  return result;
}
