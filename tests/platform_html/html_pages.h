// Pages in the HTML dialect the application sends, shared by the golden tests, the fuzz seeds
// and the benchmarks. Sample content, written for the tests, not for clinical use.
#pragma once

#include <string>

namespace html_pages {

// A table page as the table viewer builds it: a spanning header over a header row of four
// cells, 60 data rows with the header repeated before rows 6, 12, 18 and so on, and two notes
// after "</html>".
inline std::wstring TablePage() {
  const std::wstring th = L"<th><font color = \"#448866\" size = 2><b>";
  const std::wstring span = L"<th COLSPAN=2 ><font color = \"#448866\" size = 2><b>";
  const std::wstring end = L"</b></font></th>";
  std::wstring header = L"<tr>" + span + L"Serum" + end + span + L"Urine" + end + L"</tr><tr>";
  for (const wchar_t* cell : {L"Age", L"Value", L"Age", L"Value"}) header += th + cell + end;
  header += L"</tr>";
  std::wstring page = L"<html><body BGCOLOR = \"#FFFAFA\"><table BORDER = 1 CELLPADDING=2 CELLSPACING=0 width=\"100%\">";
  page += header;
  for (int k = 1; k <= 60; k++) {
    if (k % 6 == 0) page += header;
    page += L"<tr><td>" + std::to_wstring(k) + L"\u2013" + std::to_wstring(k + 1) + L" y</td><td>" +
            std::to_wstring(k * 3 % 17) + L"." + std::to_wstring(k % 10) + L" mg/dL</td><td>Adult</td><td>" +
            std::to_wstring(k * 7 % 90) + L" mmol/L<sub>" + std::to_wstring(k % 3) + L"</sub></td></tr>";
  }
  page += L"</table></body></html>";
  page += L"<p>Sample values for the tests, not for clinical use.</p>";
  page += L"<p>Body surface is given in m<sup>2</sup>; <font size=3 face=\"Palatino Linotype\">\u03bc</font>g/dL is micrograms per decilitre.</p>";
  return page;
}

// A monograph section page: body text with the special-character font element, sub- and
// superscripts, bold, a coloured font, links by name and by number, and a long word.
inline std::wstring TextPage() {
  return L"<html><body>"
         L"<p>Sample text for the tests, not for clinical use. Normal range 5 to 20 "
         L"<font size=3 face=\"Palatino Linotype\">\u03bc</font>g/dL; in children 3 to 12 "
         L"<font size=3 face=\"Palatino Linotype\">\u03bc</font>g/dL.</p>"
         L"<p>CO<sub>2</sub> content 23 to 29 mEq/L; body surface 1.7 m<sup>2</sup>; "
         L"P<sub>a</sub>O<sub>2</sub> 80 to 100 mm Hg; 10<sup>9</sup> cells/L.</p>"
         L"<p><b>Critical values:</b> <font color=\"#CC0000\">below 2.5 or above 7.0</font>. "
         L"<font size=2>Smaller print</font> and <font size=4>larger print</font>.</p>"
         L"<p>See <a href=\"IDBM_T2\">the figure</a> and table <a href=\"27\">27</a>.</p>"
         L"<p>Pseudohypoparathyroidismfamilialtypeonealbrighthereditaryosteodystrophy is one long word.</p>"
         L"</body></html>";
}

// The figure page of a figure window.
inline std::wstring FigurePage() { return L"<html><IMG SRC=IDBM_T2></IMG></html>"; }

// About 20 KB of monograph text in paragraphs, with the dialect's inline elements.
inline std::wstring LongTextPage() {
  static const wchar_t* const words[] = {L"specimen", L"blood",    L"serum",     L"plasma",  L"urine",  L"test",
                                         L"value",    L"level",    L"patient",   L"sample",  L"collected", L"tube",
                                         L"laboratory", L"result", L"normal",    L"increased", L"decreased", L"may",
                                         L"be",       L"in",       L"with",      L"for",     L"to",     L"is",
                                         L"the",      L"of",       L"and",       L"after",   L"before", L"fasting",
                                         L"hours",    L"adult",    L"children",  L"reference", L"range", L"method"};
  std::wstring page = L"<html><body>";
  unsigned seed = 7;
  int link = 1;
  while (page.size() < 20000) {
    page += L"<p>";
    for (int i = 0; i < 60; i++) {
      seed = seed * 1103515245 + 12345;
      page += words[(seed >> 16) % std::size(words)];
      page += L' ';
    }
    page += L"<b>Note:</b> CO<sub>2</sub> and m<sup>2</sup>, 5 <font size=3 face=\"Palatino Linotype\">\u03bc</font>g/dL, "
            L"see table <a href=\"" + std::to_wstring(link) + L"\">" + std::to_wstring(link) + L"</a>.</p>";
    link++;
  }
  return page + L"</body></html>";
}

}  // namespace html_pages
