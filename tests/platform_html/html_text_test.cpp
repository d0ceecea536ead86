// The HTML view's text helpers: plain text as markup, and the guard that keeps the element tree within the nesting the layout engine is given.
#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <string>

#include "platform/htmlview/html_page.h"
#include "platform/htmlview/html_text.h"

namespace {

using namespace qx::html;

TEST(HtmlText, PlainTextIsEscaped) {
  std::string out;
  AppendEscaped(out, L"a < b & c > d");
  EXPECT_EQ(out, "a &lt; b &amp; c &gt; d");
}

TEST(HtmlText, WordsAcrossSubscriptsAndSpecialCharactersAreGlued) {
  const std::string g = "<span class=\"qx-nobreak\">";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"CO<sub>2</sub> level", g + "CO<sub>2</sub></span> level"},
      {"P<sub>a</sub>O<sub>2</sub>", g + "P<sub>a</sub>O<sub>2</sub></span>"},
      {"1.7 m<SUP>2</SUP>;", "1.7 " + g + "m<SUP>2</SUP>;</span>"},
      {"5 <font size=3 face=\"Palatino Linotype\">\xce\xbc</font>g/dL", "5 " + g + "<font size=3 face=\"Palatino Linotype\">\xce\xbc</font>g/dL</span>"},
      {"<td>7 mmol/L<sub>1</sub></td>", "<td>7 " + g + "mmol/L<sub>1</sub></span></td>"},
      // Nothing to glue: no text on one side, white space inside, other tags, unbalanced tags.
      {"x <sub>2</sub> y", "x <sub>2</sub> y"},
      {"<sub>2</sub>", "<sub>2</sub>"},
      {"a<sub>b c</sub>d", "a<sub>b c</sub>d"},
      {"a<b>b</b>c", "a<b>b</b>c"},
      {"a</sub>b", "a</sub>b"},
      {"a<sub>b", "a<sub>b"},
      {"<a title=\"x<sub>2</sub>y\">z</a>", "<a title=\"x<sub>2</sub>y\">z</a>"},
      {"a<sub", "a<sub"},
  };
  for (const Case& c : cases) EXPECT_EQ(GlueWords(c.in), c.out) << c.in;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

int GumboDepth(const GumboNode* node) {
  const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                : node->type == GUMBO_NODE_ELEMENT ? &node->v.element.children
                                                                   : nullptr;
  int deepest = 0;
  for (unsigned i = 0; children && i < children->length; i++)
    deepest = std::max(deepest, 1 + GumboDepth(static_cast<const GumboNode*>(children->data[i])));
  return deepest;
}

// The bound found without parsing holds for what a parser makes of awkward markup: implied
// elements, paragraphs and cells closed by their successors, formatting elements closed out of
// order and reopened by the parser, stray end tags, tags in comments and attribute values.
TEST(HtmlText, NestingBoundHoldsForAwkwardMarkup) {
  std::string reopened;
  for (int i = 0; i < 20; i++) reopened += "<b id=" + std::to_string(i) + "><i id=" + std::to_string(i) + ">";
  const std::string cases[] = {
      "plain text",
      "<p>one<p>two<p>three<b>bold<p>four",
      "<table><td>cell<td>cell<tr><td>row</table>",
      "<table><tr><td><table><td><table><caption>c</caption><col><tr><th>x</table></table></table>",
      Repeat("<b><i><u></b>text", 30),
      Repeat(reopened + "</p>text", 5),
      Repeat("<div><b></div>text", 40),
      Repeat("<ul><li>a<li>b<ul><li>c", 10),
      Repeat("<a href=1><a href=2>", 20) + "text",
      "<!-- <b><b><b> --><p title=\"<b>\">x</p>" + Repeat("</span>", 10),
      Repeat("<font size=2><sub><sup>", 25) + "deep",
  };
  for (const std::string& page : cases) {
    GumboOutput* out = gumbo_parse(page.c_str());
    int depth = GumboDepth(out->document);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    EXPECT_LE(size_t(depth), NestingBound(page)) << page;
  }
}

TEST(HtmlText, OrdinaryPagesAreLaidOutAsTheyCame) {
  const std::string pages[] = {
      "<html><body><p>text <b>bold</b></p></body></html>",
      "<html><body>" + Repeat("<p>row <b>x</b> <a href=1>1</a></p>", 200) + "</body></html>",
      "<table><tr><td><table><tr><td>two tables deep</td></tr></table></td></tr></table>",
  };
  for (const std::string& page : pages) EXPECT_EQ(BoundedMarkup(page), page);
}

TEST(HtmlText, DeepNestingIsFlattenedKeepingTheText) {
  struct Case {
    const char* name;
    std::string page;
  } cases[] = {
      {"blocks", Repeat("<div>", 5000) + "deep text" + Repeat("</div>", 5000)},
      {"inline, unclosed", Repeat("<b>", 3000) + "deep text"},
      {"misnested formatting", Repeat("<b id=1><i id=2><u id=3></b>", 1000) + "deep text"},
      {"tables", Repeat("<table><tr><td>", 30) + "deep text"},
  };
  for (const Case& c : cases) {
    std::string bounded = BoundedMarkup(c.page);
    EXPECT_NE(bounded, c.page) << c.name;
    EXPECT_NE(bounded.find("deep text"), std::string::npos) << c.name;
    EXPECT_EQ(BoundedMarkup(bounded), bounded) << c.name << ": the result is within the limits";
    // And the page lays out and paints.
    Page page;
    page.Load(c.page);
    page.Layout(240, 294);
    EXPECT_GT(page.Height(), 0) << c.name;
  }
}

}  // namespace
