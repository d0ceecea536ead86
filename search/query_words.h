// Query text as words: what the user types is never FTS5 syntax. The text is cut into words at
// blanks, every word is quoted (so quotes, operators, '*', NEAR and lone '-' are plain text) and
// made a prefix, and the words must all occur.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace search {

// The words of `query` (UTF-8; invalid bytes are taken as U+FFFD), each folded for comparison
// (FoldForSearch), in order, without repeats. Pieces of a word that hold no letter or digit are
// dropped ("--", "*").
std::vector<std::wstring> QueryWords(std::string_view query);

// The FTS5 match expression for `query`: "w1"* "w2"* ... ; empty when the query has no words.
// At most kMaxQueryWords words are taken.
constexpr size_t kMaxQueryWords = 16;
std::string MatchExpression(std::string_view query);
// The terms of that expression, one a word: "w1"*, "w2"*, ...
std::vector<std::string> MatchTerms(std::string_view query);

// A character as the index compares it: lower case, without its accent (Latin letters), others
// unchanged. Used to find the matched words in a page.
wchar_t FoldForSearch(wchar_t c);
// Whether `c` is part of a word for the index (letters, digits and every character outside
// ASCII that is no punctuation or space of Latin-1 or the general punctuation block).
bool IsWordChar(wchar_t c);

// Whether the word `word` (as it stands in a text) starts with one of `words` (folded, as from
// QueryWords).
bool WordMatches(std::wstring_view word, const std::vector<std::wstring>& words);

}  // namespace search
