// Text conversions and the nesting guard of the HTML view: see html_text.h.
#include "platform/htmlview/html_text.h"

#include "base/text.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <cstdlib>
#include <vector>

namespace qx::html {

void AppendEscaped(std::string& out, std::wstring_view text) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); i++) {
    const char* entity = nullptr;
    if (i < text.size()) {
      if (text[i] == L'&') entity = "&amp;";
      else if (text[i] == L'<') entity = "&lt;";
      else if (text[i] == L'>') entity = "&gt;";
      else continue;
    }
    AppendUtf8(out, text.substr(start, i - start));
    if (entity) out += entity;
    start = i + 1;
  }
}

namespace {

// Gumbo's tree for the check lives in one arena, released at once: freeing it node by node
// would recurse as deep as the tree.
class Arena {
 public:
  ~Arena() {
    for (char* block : blocks_) delete[] block;
  }
  static void* Allocate(void* arena, size_t size) { return static_cast<Arena*>(arena)->Take(size); }
  static void Free(void*, void*) {}

 private:
  void* Take(size_t size) {
    size = (size + 15) & ~size_t(15);
    if (size > left_) {
      size_t blockSize = std::max(size, size_t(64 * 1024));
      blocks_.push_back(new char[blockSize]);
      next_ = blocks_.back();
      left_ = blockSize;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }
  std::vector<char*> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

bool IsTableTag(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_TABLE: case GUMBO_TAG_TBODY: case GUMBO_TAG_THEAD: case GUMBO_TAG_TFOOT: case GUMBO_TAG_TR:
    case GUMBO_TAG_TD: case GUMBO_TAG_TH: case GUMBO_TAG_CAPTION: case GUMBO_TAG_COL: case GUMBO_TAG_COLGROUP:
      return true;
    default:
      return false;
  }
}

// How deep the text's elements may nest, found without parsing: a stack of the start tags,
// popped only by an end tag naming the innermost open element (or by the start of a paragraph,
// list item, cell or row when one is innermost). A parser pops at least as much; what it adds
// is at most the document's html and body and, per table, an implied body and row. So its tree
// is never deeper than 3 × depth + 3, nor holds more tables inside tables than `tables`.
struct Nesting {
  size_t depth = 0;
  size_t tables = 0;
};

bool IsAsciiLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !strncasecmp(a.data(), b.data(), a.size());
}

// Elements that never hold content, and those a start tag of their own kind closes when one is
// the innermost open element. `lower` is the tag name in lower case.
bool IsVoidName(std::string_view lower) {
  static constexpr std::string_view kVoid[] = {"area",  "base",   "br",     "col",      "embed",   "hr",
                                               "img",   "input",  "link",   "meta",     "param",   "source",
                                               "track", "wbr",    "basefont", "bgsound", "frame", "keygen"};
  for (std::string_view v : kVoid)
    if (lower == v) return true;
  return false;
}

bool ClosesItsLike(std::string_view lower) {
  for (std::string_view n : {"p", "li", "td", "th", "tr", "dt", "dd", "option"})
    if (lower == n) return true;
  return false;
}

Nesting ScanNesting(const std::string& s) {
  Nesting most;
  std::vector<std::string_view> open;
  size_t tables = 0;
  for (size_t i = 0; i + 1 < s.size(); i++) {
    if (s[i] != '<') continue;
    bool end = s[i + 1] == '/';
    size_t start = i + 1 + (end ? 1 : 0);
    if (start >= s.size() || !IsAsciiLetter(s[start])) continue;
    size_t stop = start;
    while (stop < s.size() && (IsAsciiLetter(s[stop]) || (s[stop] >= '0' && s[stop] <= '9'))) stop++;
    std::string_view name(s.data() + start, stop - start);
    char buffer[12];
    std::string_view lower;  // empty for names longer than any this scan tells apart
    if (name.size() < sizeof buffer) {
      for (size_t k = 0; k < name.size(); k++) buffer[k] = char(name[k] | 0x20);
      lower = std::string_view(buffer, name.size());
    }
    bool table = lower == "table";
    if (end) {
      if (!open.empty() && SameName(open.back(), name)) {
        open.pop_back();
        tables -= table;
      }
    } else if (!IsVoidName(lower)) {
      if (ClosesItsLike(lower) && !open.empty() && SameName(open.back(), name)) open.pop_back();
      open.push_back(name);
      tables += table;
      most.depth = std::max(most.depth, open.size());
      most.tables = std::max(most.tables, tables);
    }
    size_t close = s.find('>', stop);
    if (close == std::string::npos) break;
    i = close;
  }
  return most;
}

struct Walk {
  const GumboNode* node;
  int depth;
  int tables;  // tables enclosing the node
  bool close;
};

const GumboVector* Children(const GumboNode* node) {
  if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
  if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) return &node->v.element.children;
  return nullptr;
}

bool WithinBounds(const GumboNode* root) {
  std::vector<Walk> stack{{root, 0, 0, false}};
  while (!stack.empty()) {
    Walk w = stack.back();
    stack.pop_back();
    if (w.depth > kMaxNesting || w.tables > kMaxTableNesting) return false;
    const GumboVector* children = Children(w.node);
    if (!children) continue;
    int tables = w.tables + (w.node->type == GUMBO_NODE_ELEMENT && w.node->v.element.tag == GUMBO_TAG_TABLE);
    for (unsigned i = 0; i < children->length; i++)
      stack.push_back({static_cast<const GumboNode*>(children->data[i]), w.depth + 1, tables, false});
  }
  return true;
}

void AppendEscapedUtf8(std::string& out, const char* text, bool attribute) {
  for (const char* p = text; p && *p; p++) {
    if (*p == '&') out += "&amp;";
    else if (*p == '<') out += "&lt;";
    else if (*p == '>') out += "&gt;";
    else if (attribute && *p == '"') out += "&quot;";
    else out += *p;
  }
}

bool IsVoid(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR: case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED: case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT:
    case GUMBO_TAG_LINK: case GUMBO_TAG_META: case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR:
      return true;
    default:
      return false;
  }
}

// Writes the tree back as markup without the element tags below half the nesting limit and
// without the table tags inside more than kMaxTableNesting tables; their text is kept.
std::string Flatten(const GumboNode* root) {
  std::string out;
  std::vector<Walk> stack{{root, 0, 0, false}};
  while (!stack.empty()) {
    Walk w = stack.back();
    stack.pop_back();
    const GumboNode* node = w.node;
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
      AppendEscapedUtf8(out, node->v.text.text, false);
      continue;
    }
    const GumboVector* children = Children(node);
    if (!children) continue;  // comments
    bool element = node->type != GUMBO_NODE_DOCUMENT;
    GumboTag tag = element ? node->v.element.tag : GUMBO_TAG_UNKNOWN;
    bool writeTag = element && w.depth < kMaxNesting / 2 && !(IsTableTag(tag) && w.tables >= kMaxTableNesting);
    const char* name = writeTag ? gumbo_normalized_tagname(tag) : "";
    if (writeTag && !*name) name = "span";
    if (w.close) {
      out += "</";
      out += name;
      out += '>';
      continue;
    }
    if (writeTag) {
      out += '<';
      out += name;
      const GumboVector& attrs = node->v.element.attributes;
      for (unsigned i = 0; i < attrs.length; i++) {
        auto* attr = static_cast<const GumboAttribute*>(attrs.data[i]);
        out += ' ';
        AppendEscapedUtf8(out, attr->name, true);
        out += "=\"";
        AppendEscapedUtf8(out, attr->value, true);
        out += '"';
      }
      out += '>';
      if (IsVoid(tag)) continue;
      stack.push_back({node, w.depth, w.tables, true});
    }
    int tables = w.tables + (tag == GUMBO_TAG_TABLE);
    for (unsigned i = children->length; i-- > 0;)
      stack.push_back({static_cast<const GumboNode*>(children->data[i]), w.depth + 1, tables, false});
  }
  return out;
}

}  // namespace

namespace {

// Elements whose tags may stand inside a word: sub- and superscripts and the special-character
// font element.
bool GluesWords(std::string_view lower) { return lower == "sub" || lower == "sup" || lower == "font"; }

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The end of the tag starting at `at` ('<'): just past its '>', skipping quoted attribute
// values; npos when the text ends first.
size_t TagEnd(const std::string& s, size_t at) {
  char quote = 0;
  for (size_t i = at + 1; i < s.size(); i++) {
    if (quote) {
      if (s[i] == quote) quote = 0;
    } else if (s[i] == '"' || s[i] == '\'') {
      quote = s[i];
    } else if (s[i] == '>') {
      return i + 1;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string GlueWords(const std::string& s) {
  // A word runs from after white space or an ordinary tag to the next of either. It is glued
  // when text stands on both sides of one of its tags and its tags are balanced within it.
  std::vector<std::pair<size_t, size_t>> glued;
  size_t wordStart = 0;
  bool textBefore = false, tagAfterText = false, crossed = false, balanced = true;
  std::vector<std::string_view> open;
  auto endWord = [&](size_t end, size_t nextStart) {
    if (crossed && balanced && open.empty()) glued.emplace_back(wordStart, end);
    wordStart = nextStart;
    textBefore = tagAfterText = crossed = false;
    balanced = true;
    open.clear();
  };
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '<' && i + 1 < s.size() && (IsAsciiLetter(s[i + 1]) || s[i + 1] == '/' || s[i + 1] == '!')) {
      size_t end = TagEnd(s, i);
      if (end == std::string::npos) break;
      bool closing = s[i + 1] == '/';
      size_t nameStart = i + 1 + (closing ? 1 : 0), nameStop = nameStart;
      while (nameStop < end && (IsAsciiLetter(s[nameStop]) || (s[nameStop] >= '0' && s[nameStop] <= '9'))) nameStop++;
      char buffer[8];
      std::string_view lower;
      if (nameStop - nameStart < sizeof buffer) {
        for (size_t k = nameStart; k < nameStop; k++) buffer[k - nameStart] = char(s[k] | 0x20);
        lower = std::string_view(buffer, nameStop - nameStart);
      }
      if (s[i + 1] != '!' && GluesWords(lower)) {
        std::string_view name(s.data() + nameStart, nameStop - nameStart);
        if (!closing) {
          open.push_back(name);
        } else if (!open.empty() && SameName(open.back(), name)) {
          open.pop_back();
        } else {
          balanced = false;
        }
        if (textBefore) tagAfterText = true;
      } else {
        endWord(i, end);
      }
      i = end;
      continue;
    }
    if (IsHtmlSpace(c)) {
      endWord(i, i + 1);
    } else {
      if (tagAfterText) crossed = true;
      textBefore = true;
    }
    i++;
  }
  if (i >= s.size()) endWord(s.size(), s.size());
  if (glued.empty()) return s;

  std::string out;
  out.reserve(s.size() + glued.size() * 40);
  std::string opening = std::string("<span class=\"") + kNoBreakClass + "\">";
  size_t at = 0;
  for (auto [start, end] : glued) {
    out.append(s, at, start - at);
    out += opening;
    out.append(s, start, end - start);
    out += "</span>";
    at = end;
  }
  out.append(s, at, std::string::npos);
  return out;
}

size_t NestingBound(const std::string& source) { return 3 * ScanNesting(source).depth + 3; }

std::string BoundedMarkup(const std::string& source) {
  Nesting nesting = ScanNesting(source);
  if (3 * nesting.depth + 3 <= size_t(kMaxNesting) && nesting.tables <= size_t(kMaxTableNesting)) return source;
  Arena arena;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = Arena::Allocate;
  options.deallocator = Arena::Free;
  options.userdata = &arena;
  options.max_errors = 0;
  GumboOutput* output = gumbo_parse_with_options(&options, source.data(), source.size());
  if (!output) return std::string();
  if (WithinBounds(output->document)) return source;
  return Flatten(output->document);
}

}  // namespace qx::html
