// Marking the words of a search in a page: every word of the page's text (outside tags and
// character references) that starts with one of the search's words is wrapped in a highlight.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The element put around a matched word: bold, in a dark orange (the view paints no background
// behind inline text).
constexpr wchar_t kHighlightOpen[] = L"<b><font color=\"#A02800\">";
constexpr wchar_t kHighlightClose[] = L"</font></b>";

// `html` with the words matching `words` (folded, as search::QueryWords makes them) highlighted;
// unchanged when `words` is empty.
std::wstring HighlightWords(const std::wstring& html, const std::vector<std::wstring>& words);

// The first word of plain text, from `from` on, that matches `words`: its start, its end in
// `end`; npos when there is none.
size_t FirstMatchedWord(std::wstring_view text, const std::vector<std::wstring>& words, size_t from, size_t* end);

// The words to highlight in the next page a window shows, set by the search window just before
// it opens a result and taken (emptied) by the page.
extern std::vector<std::wstring> g_pageHighlight;
std::vector<std::wstring> TakePageHighlight();
