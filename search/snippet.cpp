// Snippets of results; see snippet.h.
#include "search/snippet.h"

#include "base/text.h"
#include "search/query_words.h"

namespace search {

namespace {
// One run of word characters, as offsets [start, end) into the wide text, and whether it matches
// one of the query words.
struct Word {
  size_t start, end;
  bool match;
};

// Splits the text into maximal runs of IsWordChar characters and skips everything between them, so
// "pH-7 level" gives three words; each is tested against the query once, here.
std::vector<Word> WordsOf(std::wstring_view text, const std::vector<std::wstring>& query) {
  std::vector<Word> words;
  for (size_t i = 0; i < text.size();) {
    if (!IsWordChar(text[i])) {
      i++;
      continue;
    }
    size_t start = i;
    while (i < text.size() && IsWordChar(text[i])) i++;
    words.push_back({start, i, WordMatches(text.substr(start, i - start), query)});
  }
  return words;
}

// Copies text[from, to) into `out`, wrapping each matching word inside it in kMatchStart and
// kMatchEnd. Words come in text order, so `at` only moves forward; callers pass word bounds or the
// text's ends.
void AppendMarked(std::wstring* out, std::wstring_view text, const std::vector<Word>& words, size_t from,
                  size_t to) {
  size_t at = from;
  for (const Word& w : words) {
    if (w.end <= from || w.start >= to || !w.match) continue;
    out->append(text.substr(at, w.start - at));
    out->push_back(kMatchStart);
    out->append(text.substr(w.start, w.end - w.start));
    out->push_back(kMatchEnd);
    at = w.end;
  }
  out->append(text.substr(at, to - at));
}
}  // namespace

std::wstring MarkMatches(std::wstring_view text, const std::vector<std::wstring>& query) {
  std::wstring out;
  AppendMarked(&out, text, WordsOf(text, query), 0, text.size());
  return out;
}

std::wstring MakeSnippet(std::string_view utf8, const std::vector<std::wstring>& query, size_t count) {
  std::wstring text = WideFromUtf8(utf8);
  std::vector<Word> words = WordsOf(text, query);
  // No words, or a count of zero: the first 80 characters, unmarked and without "…".
  if (words.empty() || count == 0) return text.substr(0, 80);
  size_t first = 0;
  while (first < words.size() && !words[first].match) first++;
  // No match at all: the snippet starts at the first word.
  if (first == words.size()) first = 0;
  // Up to three words of lead-in before the match. Example: 30 words, match at word 10, count 14
  // gives words 7 to 20 with "…" at both ends.
  size_t lead = first < 3 ? first : 3;
  size_t begin = first - lead;
  size_t last = begin + count < words.size() ? begin + count : words.size();
  // From the text's start when nothing is cut there, so leading punctuation stays; otherwise from
  // the first kept word.
  size_t from = begin == 0 ? 0 : words[begin].start;
  size_t to = last == words.size() ? text.size() : words[last - 1].end;
  std::wstring out;
  if (begin > 0) out += L"\u2026";
  AppendMarked(&out, text, words, from, to);
  if (last < words.size()) out += L"\u2026";
  return out;
}

}  // namespace search
