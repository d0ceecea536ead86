// Inline markup helpers; see markup.h.
#include "render/markup.h"

#include <cstring>
#include <cwchar>

namespace {

// True when `tag` could be found in, or across either edge of, the inserted text `element`.
bool Interacts(const std::wstring& tag, const std::wstring& element) {
  if (tag.empty() || element.empty()) return false;
  if (element.find(tag) != std::wstring::npos || tag.find(element) != std::wstring::npos) return true;
  for (size_t n = 1; n < tag.size() && n < element.size(); n++) {
    if (element.compare(element.size() - n, n, tag, 0, n) == 0) return true;  // element's end, tag's start
    if (tag.compare(tag.size() - n, n, element, 0, n) == 0) return true;      // tag's end, element's start
  }
  return false;
}

// Each round removes the first opening tag of the text; what stands before it is unchanged,
// so the next search starts where a new tag could first have been formed by the change. In the
// font form the inserted elements never combine with the real tags ("<fg>" and the others);
// for a tag that could, the search goes on after the inserted text so the loop always ends.
void ConvertPairs(std::wstring& text, const wchar_t* open, const wchar_t* close, bool font) {
  if (!open || !*open) return;
  const std::wstring openTag = open;
  const std::wstring closeTag = close ? close : L"";
  const std::wstring element = font ? kMarkupFontOpen : L"";
  const std::wstring endElement = font ? kMarkupFontClose : L"";
  const bool skipInserted = font && (Interacts(openTag, element) || Interacts(openTag, endElement));
  size_t from = 0;
  for (;;) {
    size_t q = text.find(openTag, from);
    if (q == std::wstring::npos) break;
    std::wstring after = text.substr(q + openTag.size());
    if (!after.empty()) after[0] = MapSpecialChar(after[0]);
    size_t c = after.find(closeTag);
    if (c != std::wstring::npos) after.replace(c, closeTag.size(), endElement);
    text.resize(q);
    text += element;
    text += after;
    if (!font)
      from = q >= openTag.size() - 1 ? q - (openTag.size() - 1) : 0;
    else if (skipInserted && c != std::wstring::npos)
      from = q + element.size() + c + endElement.size();
    else
      from = q + element.size();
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
