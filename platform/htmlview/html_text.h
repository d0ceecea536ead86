// Text conversions and the nesting guard of the HTML view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::html {

// Plain text as HTML: the characters that markup would take (&, <, >) escaped.
void AppendEscaped(std::string& out, std::wstring_view text);

// The layout engine may break a line wherever one element's text meets the next, even inside a
// word such as "CO<sub>2</sub>" or a special character set in its own font. This wraps every such
// word whose markup is balanced in an element of class kNoBreakClass, which the user-agent style
// sheet lays out as one unbreakable box.
constexpr const char* kNoBreakClass = "qx-nobreak";
std::string GlueWords(const std::string& markup);

// Nesting the layout engine is given at most: its work grows with the square of the element
// depth, and as a power of the depth of tables inside tables.
constexpr int kMaxNesting = 200;
constexpr int kMaxTableNesting = 4;
// An upper bound on the depth of the element tree an HTML parser builds from the text, found
// without parsing it.
size_t NestingBound(const std::string& source);
// The markup to lay out for a page's source: the source itself unless its element tree could
// nest deeper than these limits, in which case it is rebuilt with the deeper levels flattened
// (their text kept). Never fails.
std::string BoundedMarkup(const std::string& source);

}  // namespace qx::html
