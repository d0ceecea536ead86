// The one-line snippet of a result: the stretch of a text around its first matched words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace search {

// In a snippet each matched word stands between these two characters.
constexpr wchar_t kMatchStart = 1;
constexpr wchar_t kMatchEnd = 2;

// About `words` words of `text` (UTF-8), from a little before its first word that matches one
// of `query` (folded words, as from QueryWords) or from its start, with "…" where it is cut and
// every matching word marked.
std::wstring MakeSnippet(std::string_view text, const std::vector<std::wstring>& query, size_t words = 14);

// `text` with every word that matches one of `query` marked as in a snippet.
std::wstring MarkMatches(std::wstring_view text, const std::vector<std::wstring>& query);

}  // namespace search
