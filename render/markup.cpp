// Inline markup helpers; see markup.h.
#include "render/markup.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string_view>
#include <vector>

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
    const size_t after = q + openTag.size();
    if (after < text.size()) text[after] = MapSpecialChar(text[after]);
    size_t c = text.find(closeTag, after);
    if (c != std::wstring::npos) text.replace(c, closeTag.size(), endElement);
    text.replace(q, openTag.size(), element);
    if (!font)
      from = q >= openTag.size() - 1 ? q - (openTag.size() - 1) : 0;
    else if (skipInserted && c != std::wstring::npos)
      from = c - openTag.size() + element.size() + endElement.size();
    else
      from = q + element.size();
  }
}

// The font form in one pass, for tags that cannot be found in, or across an edge of, the font
// elements (the real pairs): then no tag is ever found overlapping an inserted element, and the
// result is what ConvertPairs gives. The text is read once; the closing tags already paired wait,
// in increasing order, to be written as closing elements when the copy reaches them.
//
// Both searches go forward only. The search for an opening tag starts where the last one ended
// and steps over the waiting closing tags it meets; those are written before the tag it finds.
// The search for a closing tag needs no step over them: a closing tag found always lies past every
// one paired before it, except one that starts right after its opening tag (where the mapping
// may just have made it, and where none can lie under a paired one). So a search that finds none
// is never repeated, and nesting costs nothing: each character is searched once for each tag.
void ConvertFontPairsOnePass(std::wstring& text, const std::wstring& openTag, const std::wstring& closeTag) {
  const std::wstring_view element = kMarkupFontOpen, endElement = kMarkupFontClose;
  std::wstring src = std::move(text);  // special characters are mapped here in place
  const std::wstring_view view = src;
  const size_t n = src.size();
  std::deque<size_t> paired;  // positions in src of the closing tags paired but not yet written, in order
  size_t closeFrom = 0;       // where the next search for a closing tag goes on: past every paired one
  // The first opening tag at or after `from` lying outside every paired closing tag.
  auto findOpen = [&](size_t from) {
    for (size_t i = 0; i <= paired.size(); i++) {
      size_t end = i < paired.size() ? paired[i] : n;
      size_t at = view.substr(0, end).find(openTag, from);
      if (at != std::wstring_view::npos) return at;
      if (i < paired.size()) from = std::max(from, paired[i] + closeTag.size());
    }
    return std::wstring::npos;
  };
  // The first closing tag at or after `after`, the end of the opening tag just found, lying
  // outside every paired closing tag. A closing tag that was there for an earlier search, at or
  // after its start and not yet paired, would have been found by it; so from `after` to
  // `closeFrom` only the one starting at `after` remains to be looked at.
  auto findClose = [&](size_t after) {
    if (after >= closeFrom) return view.find(closeTag, after);
    bool free = paired.empty() || paired.front() >= after + closeTag.size();  // all wait at or after `after`
    if (free && view.compare(after, closeTag.size(), closeTag) == 0) return after;
    return view.find(closeTag, closeFrom);
  };
  text.clear();
  text.reserve(n + n / 4);
  size_t copied = 0;  // src before this is written
  auto copyTo = [&](size_t end) {
    while (!paired.empty() && paired.front() <= end) {
      text.append(src, copied, paired.front() - copied);
      text += endElement;
      copied = paired.front() + closeTag.size();
      paired.pop_front();
    }
    text.append(src, copied, end - copied);
    copied = end;
  };
  size_t from = 0;
  for (;;) {
    size_t q = findOpen(from);
    if (q == std::wstring::npos) break;
    copyTo(q);
    text += element;
    size_t after = q + openTag.size();
    copied = after;
    // The character after the tag is mapped, unless a closing element stands there ("<" maps to
    // itself). The paired closing tags still waiting all lie at or after `after`.
    bool atPaired = !paired.empty() && paired.front() == after;
    if (after < n && !atPaired) src[after] = MapSpecialChar(src[after]);
    size_t c = findClose(after);
    if (c == std::wstring::npos) {
      closeFrom = n + 1;  // none left: only one made by the mapping can still be found
    } else {
      if (c < closeFrom) paired.push_front(c);  // it starts at `after`, before every waiting one
      else paired.push_back(c);
      closeFrom = std::max(closeFrom, c + closeTag.size());
    }
    from = after;
  }
  copyTo(n);
}

// The matcher of one tag (Knuth-Morris-Pratt): a state is how many characters of the tag the text
// read so far ends with (the longest such start of the tag).
class TagMatcher {
 public:
  explicit TagMatcher(const std::wstring& tag) : tag_(tag), border_(tag.size() + 1, 0) {
    for (size_t k = 2; k <= tag.size(); k++) border_[k] = Step(border_[k - 1], tag[k - 1]);
  }
  size_t size() const { return tag_.size(); }
  // The state after `c` read in `state` (which is less than the tag's length).
  size_t Step(size_t state, wchar_t c) const {
    while (state > 0 && tag_[state] != c) state = border_[state];
    return tag_[state] == c ? state + 1 : state;
  }
  // The longest start of the tag that the last `length` characters of a text in `state` end with.
  size_t Shorten(size_t state, size_t length) const {
    while (state > length) state = border_[state];
    return state;
  }
  // The state after reading text[from, to) in state 0.
  size_t Read(const wchar_t* text, size_t from, size_t to) const {
    size_t state = 0;
    for (size_t i = from; i < to; i++) state = Step(state, text[i]);
    return state;
  }

 private:
  const std::wstring& tag_;
  std::vector<size_t> border_;  // border_[k]: the longest proper start of the tag that tag[0, k) ends with
};

// The strip form in one pass; what ConvertPairs gives, on any text and tags. ConvertPairs's rounds
// always remove the first opening tag of the whole text (none stands before its search point),
// and what precedes it never changes again. So the text is read once, front to back, into `out`,
// which holds no opening tag: one is found as it is completed and taken off the end of `out`, and
// the reading goes on in the matcher's state over what is left before it, so that a tag formed
// across the removal is found as ConvertPairs finds it.
// What is not yet read is ahead[start, end) followed by src[next, n): `ahead` is the part already
// searched for closing tags since the last removal, and holds none. A search goes on from its end,
// and the closing tag it finds is the last characters of `ahead`, taken off; a closing tag formed
// across that removal is found the same way by the next search. Each character is read once into
// `ahead` and once into `out`, and a removal costs a tag's length more. Only when the mapping
// changes the character after an opening tag can that cost the closing tag's length once more.
void StripPairsOnePass(std::wstring& text, const std::wstring& openTag, const std::wstring& closeTag) {
  const TagMatcher open(openTag), close(closeTag);
  const size_t k = openTag.size(), m = closeTag.size();
  std::wstring src = std::move(text);  // the character after an opening tag is mapped here in place
  const size_t n = src.size();
  std::wstring out(n, L'\0');
  std::wstring ahead;  // made on the first search: then as long as what is left to read
  size_t w = 0;  // out[0, w) is done
  size_t start = 0, end = 0, next = 0;
  size_t closeState = 0;  // the closing tag's state over ahead[start, end), maybe not yet shortened

  // The first closing tag after an opening tag's removal is removed. `mappedAhead` says that the
  // mapping changed ahead[start]: a closing tag may start there now, and the state may change.
  auto removeFirstClosingTag = [&](bool mappedAhead) {
    if (ahead.empty()) ahead.resize(n - next);
    closeState = close.Shorten(closeState, end - start);
    if (mappedAhead && end - start >= m) {
      // The state is over fewer characters than the tag, so it leaves ahead[start] out.
      if (ahead.compare(start, m, closeTag) == 0) {
        start += m;
        closeState = close.Shorten(closeState, end - start);
        return;
      }
    } else if (mappedAhead) {
      closeState = close.Read(ahead.data(), start, end);
    }
    while (next < n) {
      if (closeState == 0) {
        while (next < n && src[next] != closeTag[0]) ahead[end++] = src[next++];
        if (next == n) return;
      }
      ahead[end++] = src[next];
      closeState = close.Step(closeState, src[next++]);
      if (closeState == m) {
        end -= m;
        closeState = close.Read(ahead.data(), std::max(start, end >= m ? end - (m - 1) : 0), end);
        return;
      }
    }
  };

  size_t state = 0;  // the opening tag's state over out[0, w)
  for (;;) {
    // The next character comes from `ahead` while it has any, then from `src`.
    wchar_t* in;
    size_t* at;
    size_t stop;
    if (start < end) {
      in = ahead.data(), at = &start, stop = end;
    } else if (next < n) {
      start = end = closeState = 0;
      in = src.data(), at = &next, stop = n;
    } else {
      break;
    }
    size_t i = *at;
    if (state == 0)  // what cannot begin the tag leaves the state at 0
      while (i < stop && in[i] != openTag[0]) out[w++] = in[i++];
    if (i < stop) {
      out[w++] = in[i];
      state = open.Step(state, in[i++]);
    }
    *at = i;
    if (state < k) continue;
    w -= k;
    state = open.Read(out.data(), w >= k ? w - (k - 1) : 0, w);
    bool mappedAhead = false;
    if (start < end) {
      wchar_t mapped = MapSpecialChar(ahead[start]);
      mappedAhead = mapped != ahead[start];
      ahead[start] = mapped;
    } else if (next < n) {
      src[next] = MapSpecialChar(src[next]);
    }
    if (m > 0) removeFirstClosingTag(mappedAhead);
  }
  out.resize(w);
  text = std::move(out);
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
  // Most texts have no tag: they cost one search, before the tags are copied into strings.
  if (!open || !*open || text.find(open) == std::wstring::npos) return;
  StripPairsOnePass(text, open, close ? close : L"");
}

void StripMarkupPair(wchar_t* text, const wchar_t* open, const wchar_t* close) {
  if (!text) return;
  std::wstring work(text);
  StripMarkupPair(work, open, close);
  wmemcpy(text, work.c_str(), work.size() + 1);
}

void StripMarkupPairStepByStep(std::wstring& text, const wchar_t* open, const wchar_t* close) {
  ConvertPairs(text, open, close, false);
}

void FontMarkupPair(std::wstring& text, const wchar_t* open, const wchar_t* close) {
  if (!open || !*open) return;
  const std::wstring openTag = open, closeTag = close ? close : L"";
  const std::wstring element = kMarkupFontOpen, endElement = kMarkupFontClose;
  if (Interacts(openTag, element) || Interacts(openTag, endElement) || Interacts(closeTag, endElement) ||
      MapSpecialChar(endElement[0]) != endElement[0])
    ConvertPairs(text, open, close, true);
  else
    ConvertFontPairsOnePass(text, openTag, closeTag);
}

bool FontMarkupPair(wchar_t* text, size_t capacity, const wchar_t* open, const wchar_t* close) {
  if (!text) return false;
  std::wstring work(text);
  FontMarkupPair(work, open, close);
  if (work.size() + 1 > capacity) return false;
  wmemcpy(text, work.c_str(), work.size() + 1);
  return true;
}

void FontMarkupPairStepByStep(std::wstring& text, const wchar_t* open, const wchar_t* close) {
  ConvertPairs(text, open, close, true);
}

std::wstring EscapedHtml(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'&') out += L"&amp;";
    else if (c == L'<') out += L"&lt;";
    else if (c == L'>') out += L"&gt;";
    else out.push_back(c);
  }
  return out;
}
