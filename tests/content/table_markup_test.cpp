// The table markup converter, case by case: the page is compared character for character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/markup.h"
#include "render/table_markup.h"

namespace {

// Every page converted from markup with a <T> starts with this exact text. kClose is appended even
// when there is no <T>, as the "empty text" case shows.
const std::wstring kOpen =
    L"<html><body BGCOLOR = \"#FFFAFA\"><table BORDER = 1 CELLPADDING=2 CELLSPACING=0 width=\"100%\">";
const std::wstring kClose = L"</table></body></html>";

// Header cells use this font and bold. Span adds COLSPAN=2 with a space before the '>', and Em
// puts the same styling in a <td> for emphasised first cells.
std::wstring Th(const std::wstring& c) { return L"<th><font color = \"#448866\" size = 2><b>" + c + L"</b></font></th>"; }
std::wstring Span(const std::wstring& c) {
  return L"<th COLSPAN=2 ><font color = \"#448866\" size = 2><b>" + c + L"</b></font></th>";
}
std::wstring Em(const std::wstring& c) { return L"<td><font color = \"#448866\" size = 2><b>" + c + L"</b></font></td>"; }
std::wstring Td(const std::wstring& c) { return L"<td>" + c + L"</td>"; }
std::wstring Tr(const std::wstring& cells) { return L"<tr>" + cells + L"</tr>"; }

// Markup of n two-cell rows "rK a^rK b".
std::wstring Rows(int from, int to) {
  std::wstring m;
  // Rows(1, 2) gives "<R>r1 a^r1 b</R><R>r2 a^r2 b</R>", where '^' separates cells.
  for (int k = from; k <= to; k++) m += L"<R>r" + std::to_wstring(k) + L" a^r" + std::to_wstring(k) + L" b</R>";
  return m;
}
// The HTML of those rows, the first cell emphasised or not.
std::wstring RowsHtml(int from, int to, bool emphasised = false) {
  std::wstring h;
  for (int k = from; k <= to; k++) {
    std::wstring a = L"r" + std::to_wstring(k) + L" a", b = L"r" + std::to_wstring(k) + L" b";
    // RowsHtml(1, 1) gives "<tr><td>r1 a</td><td>r1 b</td></tr>", or an Em first cell when
    // emphasised.
    h += Tr((emphasised ? Em(a) : Td(a)) + Td(b));
  }
  return h;
}

// The header row expected from "<C>A^B</C>".
const std::wstring kAB = Tr(Th(L"A") + Th(L"B"));

TEST(TableMarkup, Pages) {
  // Each case pairs markup with the full expected page; the name labels a failing comparison.
  struct Case {
    const char* name;
    std::wstring markup;
    std::wstring page;
  } cases[] = {
      {"header repeated before rows 6 and 12", L"<T><C>A^B</C>" + Rows(1, 12),
       kOpen + kAB + RowsHtml(1, 5) + kAB + RowsHtml(6, 11) + kAB + RowsHtml(12, 12) + kClose},
      {"<N>: the header stands once", L"<T><N><C>A^B</C>" + Rows(1, 12), kOpen + kAB + RowsHtml(1, 12) + kClose},
      {"<F>: first cells emphasised, a one-cell row left plain",
       L"<T><F><N><C>A^B</C>" + Rows(1, 2) + L"<R>alone</R>",
       kOpen + kAB + RowsHtml(1, 2, true) + Tr(Td(L"alone")) + kClose},
      {"<S>: a header between rows 3 and 4, no periodic repetition",
       L"<T><S><C>A^B</C>" + Rows(1, 3) + L"<C>X^Y</C>" + Rows(4, 14),
       kOpen + kAB + RowsHtml(1, 3) + Tr(Th(L"X") + Th(L"Y")) + RowsHtml(4, 14) + kClose},
      {"<S>: a header after the last row is not shown", L"<T><S><C>A^B</C>" + Rows(1, 2) + L"<C>X^Y</C>",
       kOpen + kAB + RowsHtml(1, 2) + kClose},
      {"spanning header above a four-cell header", L"<T><N><C S = 2>P^Q</C><C>A^B^C^D</C><R>1^2^3^4</R>",
       kOpen + Tr(Span(L"P") + Span(L"Q")) + Tr(Th(L"A") + Th(L"B") + Th(L"C") + Th(L"D")) +
           Tr(Td(L"1") + Td(L"2") + Td(L"3") + Td(L"4")) + kClose},
      {"spanning header without <C>: no header at all", L"<T><C S = 2>P^Q</C>" + Rows(1, 6),
       kOpen + RowsHtml(1, 6) + kClose},
      {"no <C>: nothing repeated", L"<T>" + Rows(1, 7), kOpen + RowsHtml(1, 7) + kClose},
      {"two notes after </html>, in text order", L"<A>first</A><T><R>x</R><A>second</A>",
       kOpen + Tr(Td(L"x")) + kClose + L"<p>first</p><p>second</p>"},
      {"trailing ^ gives an empty last cell", L"<T><R>a^b^</R>", kOpen + Tr(Td(L"a") + Td(L"b") + Td(L"")) + kClose},
      {"no <T>: rows without the table opening", L"<R>a</R>", Tr(Td(L"a")) + kClose},
      {"caption not in the page", L"<T><L>Cap</L><R>a</R>", kOpen + Tr(Td(L"a")) + kClose},
      {"cells keep their HTML; <fg> and <ch> converted over the page",
       L"<T><C>CO<sub>2</sub>^<fg>m</fg>g</C><R><ch>b</ch>-blocker^x</R><A>5 <fg>m</fg>L</A>",
       kOpen + Tr(Th(L"CO<sub>2</sub>") + Th(std::wstring(kMarkupFontOpen) + MapSpecialChar(L'm') + kMarkupFontClose + L"g")) +
           Tr(Td(std::wstring(1, MapSpecialChar(L'b')) + L"-blocker") + Td(L"x")) + kClose + L"<p>5 " + kMarkupFontOpen +
           MapSpecialChar(L'm') + kMarkupFontClose + L"L</p>"},
      // Markup that breaks the grammar gives a page from what was read.
      {"unclosed <R> runs to the end", L"<T><R>a^b", kOpen + Tr(Td(L"a") + Td(L"b")) + kClose},
      {"unclosed <R> ends where the next row opens", L"<T><R>a^b<R>c<R>d</R>",
       kOpen + Tr(Td(L"a") + Td(L"b")) + Tr(Td(L"c")) + Tr(Td(L"d")) + kClose},
      {"unclosed <A> ends where the next note opens", L"<T><A>one<A>two</A><A>three",
       kOpen + kClose + L"<p>one</p><p>two</p><p>three</p>"},
      {"unclosed <C>", L"<T><N><C>A^B" + Rows(1, 1),
       kOpen + Tr(Th(L"A") + Th(L"B<R>r1 a") + Th(L"r1 b</R>")) + RowsHtml(1, 1) + kClose},
      {"unclosed <A>", L"<T><R>x</R><A>note", kOpen + Tr(Td(L"x")) + kClose + L"<p>note</p>"},
      {"spanning header without ^", L"<T><N><C S = 2>P</C><C>A</C>",
       kOpen + Tr(Span(L"P") + Span(L"")) + Tr(Th(L"A")) + kClose},
      {"unclosed spanning header", L"<T><N><C>A</C><C S = 2>P^Q",
       kOpen + Tr(Span(L"P") + Span(L"Q")) + Tr(Th(L"A")) + kClose},
      {"empty text", L"", kClose},
      {"tags cut at the end", L"<T><R", kOpen + kClose},
  };
  // Each markup is converted on its own, and the whole page is compared as one string.
  for (const Case& c : cases) {
    TablePage p = ConvertTableMarkup(c.markup);
    EXPECT_EQ(p.page, c.page) << c.name;
  }
}

// The caption comes from the first <L> only. Inner tags are stripped, and <fg>m</fg> becomes the
// mapped character with no font markup. An unclosed <L> runs to the end, and a stray </L> before
// it is skipped. With no <L>, the caption is empty and hasCaption is false.
TEST(TableMarkup, Captions) {
  struct {
    std::wstring markup;
    std::wstring caption;
    bool has;
  } cases[] = {
      {L"<T><L>Table 3. Lipids</L><R>x</R>", L"Table 3. Lipids", true},
      {L"<L>first</L><L>second</L>", L"first", true},
      {L"<L>Free T<sub>4</sub> and <fg>m</fg>g</L>", std::wstring(L"Free T4 and ") + MapSpecialChar(L'm') + L"g", true},
      {L"<L>never closed", L"never closed", true},
      {L"</L>x<L>closed before", L"closed before", true},
      {L"<T><R>no caption</R>", L"", false},
  };
  for (auto& c : cases) {
    TablePage p = ConvertTableMarkup(c.markup);
    EXPECT_EQ(p.caption, c.caption);
    EXPECT_EQ(p.hasCaption, c.has);
  }
}

// A 5000-character header cell, row cell and caption each come through whole, with no truncation.
TEST(TableMarkup, LongRowsAndHeadersHaveNoLimit) {
  std::wstring cell(5000, L'x');
  TablePage p = ConvertTableMarkup(L"<T><C>" + cell + L"</C><R>" + cell + L"^" + cell + L"</R><L>" + cell + L"</L>");
  EXPECT_EQ(p.page, kOpen + Tr(Th(cell)) + Tr(Td(cell) + Td(cell)) + kClose);
  EXPECT_EQ(p.caption, cell);
}

// However the markup breaks the grammar, the page grows in proportion to the record: doubling the
// repeated part of a record at most doubles the page. Each shape below used to give a page that
// grew with the square of the record (a row or note without its closing tag ran over all the
// rows or notes after it; a header shown again every six rows could be as long as the record).
std::wstring Times(int n, const std::wstring& unit) {
  // Times(3, "<A>a") gives "<A>a<A>a<A>a".
  std::wstring m;
  for (int i = 0; i < n; i++) m += unit;
  return m;
}

TEST(TableMarkup, PageGrowsInProportionToTheRecord) {
  struct {
    const char* name;
    // Each lambda captures nothing, so it converts to this plain function pointer.
    std::wstring (*markup)(int n);
  } shapes[] = {
      {"rows never closed", [](int n) { return L"<T><C>A^B</C>" + Times(n, L"<R>cell a^cell b"); }},
      {"rows closed once, at the end",
       [](int n) { return L"<T><F><C>A^B</C>" + Times(n, L"<R>cell a^cell b") + L"</R>"; }},
      {"notes never closed", [](int n) { return L"<T><R>x</R>" + Times(n, L"<A>a note"); }},
      {"header never closed, over rows", [](int n) { return L"<T><C>A^B" + Times(n, L"<R>cell a^cell b</R>"); }},
      {"header as wide as the rows are many",
       [](int n) { return L"<T><C>" + Times(n, L"^") + L"</C>" + Times(n, L"<R>1</R>"); }},
  };
  // The unclosed-header cases above show why this matters. Header text runs to the end of the
  // record, so "B<R>r1 a" became a header cell while the row was still shown as well.
  for (const auto& shape : shapes) {
    // Each shape is converted at 120 and at 240 repetitions.
    size_t once = ConvertTableMarkup(shape.markup(120)).page.size();
    size_t twice = ConvertTableMarkup(shape.markup(240)).page.size();
    // The strict check makes sure the page really grows with the record.
    EXPECT_GT(twice, once) << shape.name;
    // For example, if the 120-repetition page is 9000 characters, the 240-repetition page must be
    // over 9000 and at most 18000.
    EXPECT_LE(twice, 2 * once) << shape.name << ": " << once << " then " << twice << " characters";
  }
}

}  // namespace
