// Highlighting searched words in a page; see highlight.h.
#include "render/highlight.h"

#include "search/query_words.h"

// Words the next page is to highlight; TakePageHighlight empties it, so each set is used once.
std::vector<std::wstring> g_pageHighlight;

std::vector<std::wstring> TakePageHighlight() {
  std::vector<std::wstring> words;
  words.swap(g_pageHighlight);
  return words;
}

std::wstring HighlightWords(const std::wstring& html, const std::vector<std::wstring>& words) {
  if (words.empty()) return html;
  std::wstring out;
  out.reserve(html.size() + 64);
  for (size_t i = 0; i < html.size();) {
    wchar_t c = html[i];
    // Tag text is never highlighted; an unclosed tag runs to the end of the input.
    if (c == L'<') {  // a tag is copied whole
      size_t end = html.find(L'>', i);
      end = end == std::wstring::npos ? html.size() : end + 1;
      out.append(html, i, end - i);
      i = end;
    } else if (c == L'&') {  // so is a character reference
      size_t end = i + 1;
      while (end < html.size() && end - i < 10 && html[end] != L';' && html[end] != L'<' && html[end] != L' ') end++;
      if (end < html.size() && html[end] == L';') end++;
      out.append(html, i, end - i);
      i = end;
    } else if (search::IsWordChar(c)) {
      size_t end = i;
      while (end < html.size() && search::IsWordChar(html[end])) end++;
      std::wstring_view word(html.data() + i, end - i);
      // Each run of word characters is tested whole and, when it matches, wrapped in the highlight
      // markers.
      if (search::WordMatches(word, words)) {
        out += kHighlightOpen;
        out += word;
        out += kHighlightClose;
      } else {
        out += word;
      }
      i = end;
    } else {
      out.push_back(c);
      i++;
    }
  }
  return out;
}

// Returns where the first matching word at or after `from` starts and sets `end` past it; npos,
// `end` untouched, when none matches.
size_t FirstMatchedWord(std::wstring_view text, const std::vector<std::wstring>& words, size_t from, size_t* end) {
  for (size_t i = from; i < text.size();) {
    if (!search::IsWordChar(text[i])) {
      i++;
      continue;
    }
    size_t stop = i;
    while (stop < text.size() && search::IsWordChar(text[stop])) stop++;
    if (!words.empty() && search::WordMatches(text.substr(i, stop - i), words)) {
      *end = stop;
      return i;
    }
    i = stop;
  }
  return std::wstring_view::npos;
}
