// Query text as words; see query_words.h.
#include "search/query_words.h"

#include "base/text.h"

namespace search {

namespace {
// Latin-1 letters À to ÿ without their accents, lower case ('\0' where the character stays).
constexpr char kLatin1Base[] =
    "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0\0"   // C0 to DF
    "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";  // E0 to FF
// Latin Extended-A, U+0100 to U+017F, by base letter.
constexpr char kLatinExtABase[] =
    "aaaaaaccccccccdd\0\0eeeeeeeeeegggggggghh\0\0iiiiiiiii\0\0\0jjkk\0llllll\0\0\0\0"
    "nnnnnn\0\0\0oooooo\0\0rrrrrrsssssssstttt\0\0uuuuuuuuuuuuwwyyyzzzzzz\0";
static_assert(sizeof(kLatin1Base) - 1 == 0x40, "one entry per character of the range");
static_assert(sizeof(kLatinExtABase) - 1 == 0x80, "one entry per character of the block");
}  // namespace

wchar_t FoldForSearch(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return wchar_t(c - L'A' + L'a');
  if (c < 0xC0) return c;
  if (c <= 0xFF) {
    char base = kLatin1Base[c - 0xC0];
    if (base) return wchar_t(base);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return wchar_t(c + 0x20);  // Æ, Ð, Þ
    return c;
  }
  if (c >= 0x100 && c <= 0x17F) {
    char base = kLatinExtABase[c - 0x100];
    return base ? wchar_t(base) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return wchar_t(c + 0x20);  // Greek capitals
  return c;
}

bool IsWordChar(wchar_t c) {
  if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return true;
  if (c < 0x80) return false;
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xB2 || c == 0xB3 || c == 0xB9;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;  // general punctuation and spaces
  if (c == 0xFFFD || c == 0xFEFF || c == 0x3000) return false;
  return true;
}

std::vector<std::wstring> QueryWords(std::string_view query) {
  std::wstring wide = WideFromUtf8(query);
  std::vector<std::wstring> words;
  std::wstring word;
  auto finish = [&] {
    if (word.empty()) return;
    bool seen = false;
    for (const std::wstring& w : words) seen = seen || w == word;
    if (!seen && words.size() < kMaxQueryWords) words.push_back(word);
    word.clear();
  };
  for (wchar_t c : wide) {
    if (IsWordChar(c)) word.push_back(FoldForSearch(c));
    else finish();
  }
  finish();
  return words;
}

std::vector<std::string> MatchTerms(std::string_view query) {
  std::vector<std::string> terms;
  // A word holds no quote (quotes are no word characters), so quoting it is enough.
  for (const std::wstring& w : QueryWords(query)) terms.push_back('"' + Utf8FromWide(w) + "\"*");
  return terms;
}

std::string MatchExpression(std::string_view query) {
  std::string expr;
  for (const std::string& term : MatchTerms(query)) {
    if (!expr.empty()) expr += ' ';
    expr += term;
  }
  return expr;
}

bool WordMatches(std::wstring_view word, const std::vector<std::wstring>& words) {
  for (const std::wstring& w : words) {
    if (w.size() > word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < w.size() && same; i++) same = FoldForSearch(word[i]) == w[i];
    if (same) return true;
  }
  return false;
}

}  // namespace search
