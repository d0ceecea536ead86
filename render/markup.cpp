// Inline markup helpers; see markup.h.
#include "render/markup.h"

#include <cstring>
#include <cwchar>

namespace {

// Each round removes the first opening tag of the text; what stands before it is unchanged,
// so the next search starts where a new tag could first have been formed by the change.
void ConvertPairs(std::wstring& text, const wchar_t* open, const wchar_t* close, bool font) {
  if (!open || !*open) return;
  const size_t openLen = wcslen(open);
  const std::wstring closeTag = close ? close : L"";
  const std::wstring element = font ? kMarkupFontOpen : L"";
  const std::wstring endElement = font ? kMarkupFontClose : L"";
  size_t from = 0;
  for (;;) {
    size_t q = text.find(open, from, openLen);
    if (q == std::wstring::npos) break;
    std::wstring after = text.substr(q + openLen);
    if (!after.empty()) after[0] = MapSpecialChar(after[0]);
    size_t c = after.find(closeTag);
    if (c != std::wstring::npos) after.replace(c, closeTag.size(), endElement);
    text.resize(q);
    text += element;
    text += after;
    // The font element never combines with its neighbours into "<fg>"; stepping over it also
    // keeps the loop finite for any other tag.
    from = font ? q + element.size() : (q >= openLen - 1 ? q - (openLen - 1) : 0);
  }
}

}  // namespace

wchar_t MapSpecialChar(wchar_t c) {
  switch (c) {
    case L'a': return 0x03B1;
    case L'b': return 0x03B2;
    case L'g': return 0x03B3;
    case L'd': return 0x03B4;
    case L'm': return 0x03BC;
    case L'e': return 0x00E9;
    case L'o': return 0x00F6;
    case L'A': return 0x00C5;
    default: return c;
  }
}

void StripMarkupPair(std::wstring& text, const wchar_t* open, const wchar_t* close) {
  ConvertPairs(text, open, close, false);
}

void StripMarkupPair(wchar_t* text, const wchar_t* open, const wchar_t* close) {
  if (!text) return;
  std::wstring work(text);
  ConvertPairs(work, open, close, false);
  wmemcpy(text, work.c_str(), work.size() + 1);
}

void FontMarkupPair(std::wstring& text, const wchar_t* open, const wchar_t* close) {
  ConvertPairs(text, open, close, true);
}

bool FontMarkupPair(wchar_t* text, size_t capacity, const wchar_t* open, const wchar_t* close) {
  if (!text) return false;
  std::wstring work(text);
  ConvertPairs(work, open, close, true);
  if (work.size() + 1 > capacity) return false;
  wmemcpy(text, work.c_str(), work.size() + 1);
  return true;
}
