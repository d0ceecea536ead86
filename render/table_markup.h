// The table markup of "QLXTblMst.pdb" records, converted into the page the table window shows.
//
//   <T>                    the page is a table page (it opens with the table opening)
//   <L>caption</L>         the caption, shown in the window's band, not in the page
//   <N>                    the header row is never repeated
//   <S>                    header rows may stand between data rows
//   <F>                    the first cell of every data row of two or more cells is emphasised
//   <C S = 2>a^b</C>       a header row above the main one, a and b each spanning two columns
//   <C>cell^cell...</C>    the header row (the first "<C>" of the text)
//   <R>cell^cell...</R>    a data row
//   <A>text</A>            a note, a paragraph after the table
//
// Without "<N>" and "<S>" the header row stands again before data rows 6, 12, 18 and so on.
// Elements are found by plain substring search. A row or note without its closing tag ends
// where the next row or note opens, or at the end of the text; a header without its closing tag
// runs to the end of the text (a header between rows: to the end of that stretch). The header
// stands again only while its copies together stay within 16 times the markup's length (plus a
// little for short records), so the page grows in proportion to the record whatever the markup.
#pragma once

#include <string>
#include <string_view>

struct TablePage {
  std::wstring page;     // the HTML sent to the view, in one piece
  std::wstring caption;  // the caption as the band shows it: inline markup taken out
  bool hasCaption = false;
};

TablePage ConvertTableMarkup(std::wstring_view markup);
