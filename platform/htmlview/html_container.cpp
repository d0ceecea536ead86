// The HTML view's document container: see html_container.h.
#include "platform/htmlview/html_container.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_image.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_tr.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/htmlview/html_fonts.h"
#include "platform/gdi/surface.h"

namespace qx::html {
namespace {

// Default look of the pages' HTML. The layout engine brings no style sheet of its own, so every
// element the pages (and ordinary HTML) use gets its presentation here. Its line layout ignores
// vertical-align, so sub- and superscripts are moved by relative positioning.
const char kUserAgentStyle[] = R"CSS(
html, body, div, p, center, blockquote, address, form, pre, ul, ol, dl, dt, dd,
h1, h2, h3, h4, h5, h6, hr { display: block; }
head, title, meta, link, script, style, base, noscript, template { display: none; }
body { margin: 4px; }
p { margin: 0.5em 0; }
b, strong { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
tt, code, kbd, samp, pre { font-family: monospace; }
pre { white-space: pre; margin: 0.5em 0; }
center { text-align: center; }
small { font-size: smaller; }
big { font-size: larger; }
sub { position: relative; top: 0.3em; font-size: 75%; }
sup { position: relative; top: -0.4em; font-size: 75%; }
a[href] { color: #0000FF; text-decoration: underline; }
h1 { font-size: 1.5em; font-weight: bold; margin: 0.5em 0; }
h2 { font-size: 1.3em; font-weight: bold; margin: 0.5em 0; }
h3 { font-size: 1.15em; font-weight: bold; margin: 0.5em 0; }
h4, h5, h6 { font-weight: bold; margin: 0.5em 0; }
ul, ol { margin: 0.5em 0; padding-left: 20px; }
ul { list-style-type: disc; }
ul ul, ol ul { list-style-type: circle; }
ul ul, ul ol, ol ul, ol ol { margin: 0; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { margin-left: 20px; }
hr { border-top: 1px solid #808080; margin: 0.5em 0; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; padding: 1px; vertical-align: middle; }
img, br, .qx-nobreak { display: inline-block; }
th { font-weight: bold; text-align: center; }
)CSS";

// Colour of table and cell borders asked for with a table's border attribute.
const char kTableBorderColor[] = "#808080";

// An attribute's leading integer, read as HTML reads it: spaces, an optional sign, digits.
// Returns false when there are no digits.
bool ParseInt(const char* text, long* out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f') text++;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') text++;
  if (*text < '0' || *text > '9') return false;
  long value = 0;
  for (; *text >= '0' && *text <= '9'; text++) value = std::min(value * 10 + (*text - '0'), 1000000L);
  *out = negative ? -value : value;
  return true;
}

std::string Pixels(long n) { return std::to_string(n) + "px"; }

void SetColor(cairo_t* cr, const litehtml::web_color& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Largest length in pixels a width or height attribute may ask for.
constexpr long kMaxLength = 4000;

// An attribute as the layout engine gets it. Pages carry no styling of their own beyond the
// HTML attributes (a style attribute is dropped), and lengths and spans stay within what the
// engine lays out in reasonable time (spans of 0, negative or not a number would make its
// table layout read out of bounds). Returns false to drop the attribute.
bool SafeAttribute(const char* name, const char* value, std::string* out) {
  long n = 0;
  if (!strcasecmp(name, "style")) return false;
  if (!strcasecmp(name, "colspan") || !strcasecmp(name, "rowspan")) {
    if (!ParseInt(value, &n)) n = 1;
    *out = std::to_string(std::clamp(n, 1L, 1000L));
    return true;
  }
  if (!strcasecmp(name, "width") || !strcasecmp(name, "height")) {
    if (!ParseInt(value, &n)) return false;
    bool percent = strchr(value, '%') != nullptr;
    *out = std::to_string(std::clamp(n, 0L, percent ? 100L : kMaxLength)) + (percent ? "%" : "");
    return true;
  }
  *out = value;
  return true;
}

// A property parsed once and kept: a table gives every one of its cells the same padding and
// border, and parsing them anew for each cell is a good part of a table page's cost.
const litehtml::style& Parsed(const char* name, const std::string& value) {
  static auto* parsed = new std::map<std::pair<std::string, std::string>, litehtml::style>;
  auto key = std::make_pair(std::string(name), value);
  auto it = parsed->find(key);
  if (it == parsed->end()) {
    if (parsed->size() >= 64) parsed->clear();
    it = parsed->emplace(key, litehtml::style()).first;
    it->second.add_property(name, value.c_str(), "", false, nullptr);
  }
  return it->second;
}

// A declaration block of a style rule, parsed once and kept: the engine hands an element the text
// of every rule that matches it, and parsing that text anew for each element is a good part of a
// page's cost. Blocks that refer to custom properties depend on the element: they are not kept.
const litehtml::style* ParsedBlock(const litehtml::tstring& text, const litehtml::tstring& baseurl) {
  static auto* blocks = new std::map<std::pair<std::string, std::string>, litehtml::style, std::less<>>;
  if (text.find("var(") != std::string::npos) return nullptr;
  auto key = std::make_pair(text, baseurl);
  auto it = blocks->find(key);
  if (it == blocks->end()) {
    if (blocks->size() >= 256) blocks->clear();
    it = blocks->emplace(std::move(key), litehtml::style()).first;
    it->second.add(text.c_str(), baseurl.c_str(), nullptr);
  }
  return &it->second;
}

// What an element answers for an inherited property, noted while a document's styles are parsed.
// Styles parse from the root down and none changes meanwhile, so an element's children find the
// answer at their parent instead of asking every ancestor up to the root, once per property and
// element. The notes of a parse are dropped when it ends (a new epoch).
class InheritedNotes {
 public:
  // Opens a parse; the outermost one starts a new epoch.
  static void Enter() {
    if (depth_++ == 0) {
      count_ = 0;
      if (++epoch_ == 0) {  // the epochs went round: no slot may look current
        slots_.assign(slots_.size(), Slot());
        epoch_ = 1;
      }
    }
  }
  static void Leave() { depth_--; }
  static bool Active() { return depth_ > 0; }

  // The noted answer of `element` for `name`: true and *value set when there is one.
  static bool Find(const void* element, const char* name, const char** value) {
    if (slots_.empty()) return false;
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(element, name) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.epoch != epoch_) return false;
      if (s.element == element && s.key == name && !strcmp(s.name, name)) {
        *value = s.value;
        return true;
      }
    }
  }
  static void Note(const void* element, const char* name, const char* value) {
    Slot s;
    if (strlen(name) >= sizeof(s.name)) return;
    s.epoch = epoch_;
    s.element = element;
    s.key = name;
    strcpy(s.name, name);
    s.value = value;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Insert(s);
  }

 private:
  // A note is found by the element and the name's address (the engine names properties with
  // constants); the name's text, kept too, makes sure the address still names the same property.
  struct Slot {
    unsigned epoch = 0;  // 0: never used
    const void* element = nullptr;
    const char* key = nullptr;
    char name[40] = {};
    const char* value = nullptr;
  };
  static size_t Hash(const void* element, const char* name) {
    size_t h = (reinterpret_cast<uintptr_t>(element) ^ (reinterpret_cast<uintptr_t>(name) << 17)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 31);
  }
  static void Insert(const Slot& s) {
    size_t mask = slots_.size() - 1;
    size_t i = Hash(s.element, s.key) & mask;
    while (slots_[i].epoch == epoch_) i = (i + 1) & mask;
    slots_[i] = s;
    count_++;
  }
  static void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(std::max<size_t>(1024, old.size() * 2));
    count_ = 0;
    for (const Slot& s : old)
      if (s.epoch == epoch_) Insert(s);
  }
  static inline std::vector<Slot> slots_;
  static inline unsigned epoch_ = 0;
  static inline size_t count_ = 0;
  static inline int depth_ = 0;
};

template <class Base>
class Element : public Base {
 public:
  using Base::Base;
  void set_attr(const char* name, const char* value) override {
    std::string safe;
    if (name && value && SafeAttribute(name, value, &safe)) Base::set_attr(name, safe.c_str());
  }

  // The default style of the element's tag, taken when it is made (its style is empty then).
  void TakeStyle(const litehtml::style& style) {
    this->m_style = style;
    tagStyle_ = &style;
  }

  void add_style(const litehtml::tstring& text, const litehtml::tstring& baseurl) override {
    tagStyle_ = nullptr;
    if (const litehtml::style* block = ParsedBlock(text, baseurl)) this->m_style.combine(*block);
    else Base::add_style(text, baseurl);
  }

  // The engine's lookup (the element's own value; else, for an inherited property or the value
  // "inherit", its parent's answer; else the default), with inherited answers noted during a parse.
  const char* get_style_property(const char* name, bool inherited, const char* def) const override {
    const char* value = nullptr;
    bool noting = inherited && InheritedNotes::Active();
    if (noting && InheritedNotes::Find(this, name, &value)) return value ? value : def;
    value = this->m_style.get_property(name);
    if (!value || !strcasecmp(value, "inherit")) {
      if (litehtml::element::ptr parent = this->parent(); parent && (value || inherited))
        value = parent->get_style_property(name, inherited, nullptr);
    }
    if (noting) InheritedNotes::Note(this, name, value);
    return value ? value : def;
  }

  // A paint walks the whole document in each of its passes, whatever part it paints. A box laid
  // out as a block (a paragraph, a list item, a table, a cell, a glued word) holds what its
  // children draw: pages bring no floats, no absolute positions and no fixed heights that content
  // could overflow, so the only things drawn outside it are subscripts and superscripts moved by
  // a fraction of their line, which kPaintSlack covers. The children of a box that far from the
  // painted area draw nothing there, and are not walked.
  void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                     litehtml::draw_flag flag, int zindex) override {
    if (clip && FarFrom(y, *clip)) return;
    Base::draw_children(hdc, x, y, clip, flag, zindex);
  }

  void parse_styles(bool is_reparse) override {
    InheritedNotes::Enter();
    Base::parse_styles(is_reparse);
    InheritedNotes::Leave();
  }


 protected:
  static constexpr int kPaintSlack = 64;

  // Whether the element's box, drawn with its parent's content at vertical offset y, lies more
  // than kPaintSlack pixels above or below the area `clip` (false for boxes not laid out as a block).
  bool FarFrom(int y, const litehtml::position& clip) const {
    switch (this->get_display()) {
      case litehtml::display_block:
      case litehtml::display_list_item:
      case litehtml::display_table:
      case litehtml::display_table_cell:
      case litehtml::display_inline_block:
        break;
      default:
        return false;
    }
    int top = y + this->m_pos.y - this->m_padding.top - this->m_borders.top - kPaintSlack;
    int bottom = y + this->m_pos.bottom() + this->m_padding.bottom + this->m_borders.bottom + kPaintSlack;
    return bottom <= clip.top() || top >= clip.bottom();
  }

  // The tag's default style while the element's style is still just that; null once a style
  // sheet's rule added to it (or when the tag has none).
  const litehtml::style* tagStyle_ = nullptr;

 public:
  // An element that sets none of the font's properties has its parent's font: the same lookups
  // would find the same face, weight, style and decoration, and the same size.
  void init_font() override {
    litehtml::element::ptr parent = this->parent();
    static const char* const kFontProperties[] = {"font-size", "font-family", "font-weight", "font-style",
                                                  "text-decoration"};
    bool own = !parent;
    for (const char* p : kFontProperties) own = own || this->m_style.get_property(p);
    if (own) return Base::init_font();
    this->m_font_size = parent->get_font_size();
    this->m_font = parent->get_font(&this->m_font_metrics);
  }
};

class BodyElement : public Element<litehtml::el_body> {
 public:
  using Element::Element;
  void parse_attributes() override {
    if (const char* v = get_attr("bgcolor")) m_style.add_property("background-color", v, "", false, this);
    if (const char* v = get_attr("text")) m_style.add_property("color", v, "", false, this);
    el_body::parse_attributes();
  }
};

class FontElement : public Element<litehtml::html_tag> {
 public:
  using Element::Element;
  void parse_attributes() override {
    if (const char* v = get_attr("color")) m_style.add_property("color", v, "", false, this);
    if (const char* v = get_attr("face")) m_style.add_property("font-family", v, "", false, this);
    long size;
    if (const char* v = get_attr("size"); ParseInt(v, &size)) {
      while (*v == ' ') v++;
      if (*v == '+' || *v == '-') size += 3;  // relative to the default size 3
      static const char* const kSizes[] = {"x-small", "x-small", "small", "medium", "large", "x-large", "xx-large"};
      m_style.add_property("font-size", kSizes[std::clamp(size, 0L, 6L)], "", false, this);
    }
    html_tag::parse_attributes();
  }
};

class TableElement : public Element<litehtml::el_table> {
 public:
  using Element::Element;
  void parse_attributes() override {
    long n;
    if (const char* v = get_attr("width")) m_style.add_property("width", v, "", false, this);
    long spacing = 2;
    if (ParseInt(get_attr("cellspacing"), &spacing)) {
      spacing = std::clamp(spacing, 0L, 100L);
      m_style.add_property("border-spacing", Pixels(spacing).c_str(), "", false, this);
    }
    if (ParseInt(get_attr("border"), &n) && n > 0) {
      m_style.add_property("border", (Pixels(std::min(n, 100L)) + " solid " + kTableBorderColor).c_str(), "", false,
                           this);
      // Without spacing the cells' borders meet: draw each line once.
      if (spacing == 0) m_style.add_property("border-collapse", "collapse", "", false, this);
    }
    if (const char* v = get_attr("bgcolor")) m_style.add_property("background-color", v, "", false, this);
    if (const char* v = get_attr("align"); v && !strcasecmp(v, "center")) {
      m_style.add_property("margin-left", "auto", "", false, this);
      m_style.add_property("margin-right", "auto", "", false, this);
    }
    html_tag::parse_attributes();
  }
};

// A list item knows its number in its list (counted from the list's start attribute), which the
// markers of ordered lists show.
class ListItemElement : public Element<litehtml::html_tag> {
 public:
  using Element::Element;
  void parse_attributes() override {
    if (litehtml::element::ptr list = parent()) {
      long number = 1;
      ParseInt(list->get_attr("start"), &number);
      for (int i = 0, n = int(list->get_children_count()); i < n; i++) {
        litehtml::element::ptr sibling = list->get_child(i);
        if (sibling.get() == this) break;
        if (!strcasecmp(sibling->get_tagName(), "li")) number++;
      }
      html_tag::set_attr("list_index", std::to_string(number).c_str());
    }
    html_tag::parse_attributes();
  }
};

// A cell's tag style with a table's cell padding (none when negative) and border combined, made
// once for every cell alike: copying a style costs less than combining the parts into each cell.
const litehtml::style& CellStyle(const litehtml::style& tag, long padding, bool border) {
  static auto* styles = new std::map<std::tuple<const litehtml::style*, long, bool>, litehtml::style>;
  auto key = std::make_tuple(&tag, padding, border);
  auto it = styles->find(key);
  if (it == styles->end()) {
    if (styles->size() >= 64) styles->clear();
    it = styles->emplace(key, tag).first;
    if (padding >= 0) it->second.combine(Parsed("padding", Pixels(padding)));
    if (border) it->second.combine(Parsed("border", std::string("1px solid ") + kTableBorderColor));
  }
  return it->second;
}

class CellElement : public Element<litehtml::el_td> {
 public:
  using Element::Element;
  // A table's cell padding and border reach its cells.
  void parse_attributes() override {
    litehtml::element::ptr table = parent();
    while (table && strcasecmp(table->get_tagName(), "table") != 0) table = table->parent();
    long n, padding = -1;
    if (table && ParseInt(table->get_attr("cellpadding"), &n) && n >= 0) padding = std::min(n, 100L);
    bool border = table && ParseInt(table->get_attr("border"), &n) && n > 0;
    if (tagStyle_) {
      // A cell whose style is still its tag's: the same style as every such cell of the table.
      m_style = CellStyle(*tagStyle_, padding, border);
    } else {
      if (padding >= 0) m_style.combine(Parsed("padding", Pixels(padding)));
      if (border) m_style.combine(Parsed("border", std::string("1px solid ") + kTableBorderColor));
    }
    tagStyle_ = nullptr;
    if (get_attr("nowrap")) m_style.add_property("white-space", "nowrap", "", false, this);
    el_td::parse_attributes();
  }
};

}  // namespace

namespace {

// The user-agent style sheet, split in two. A rule whose selector is a bare tag name gives every
// element of that tag the same style: those rules make each tag's default style, which an element
// takes when it is made, instead of the engine matching every element against every rule and
// parsing each matching rule's text for it. The other rules (of context, attributes or classes)
// stay a style sheet for the engine. Tag selectors weigh least, so the engine applies them before
// any other rule, in the order written: the tags' styles, taken first, add up to the same.
struct UserAgentStyle {
  std::string sheet;                                    // the rules left to the engine
  std::map<std::string, litehtml::style, std::less<>> tags;  // by tag name in lower case
};

bool IsTagName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string_view Trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

const UserAgentStyle& SplitUserAgentStyle() {
  static const UserAgentStyle* split = [] {
    auto* ua = new UserAgentStyle;
    std::string_view rest = kUserAgentStyle;
    for (size_t close; (close = rest.find('}')) != std::string_view::npos; rest.remove_prefix(close + 1)) {
      std::string_view rule = rest.substr(0, close);
      size_t open = rule.find('{');
      if (open == std::string_view::npos) continue;
      std::string block(rule.substr(open + 1));
      std::string others;
      std::string_view selectors = rule.substr(0, open);
      while (!selectors.empty()) {
        size_t comma = selectors.find(',');
        std::string_view selector = Trimmed(selectors.substr(0, comma));
        selectors.remove_prefix(comma == std::string_view::npos ? selectors.size() : comma + 1);
        if (IsTagName(selector)) {
          ua->tags[std::string(selector)].add(block.c_str(), "", nullptr);
        } else if (!selector.empty()) {
          others += others.empty() ? "" : ", ";
          others += selector;
        }
      }
      if (!others.empty()) ua->sheet += others + " {" + block + "}\n";
    }
    return ua;
  }();
  return *split;
}

}  // namespace

litehtml::context& EngineOwnContext() {
  static litehtml::context* context = [] {
    auto* c = new litehtml::context;
    c->load_master_stylesheet(kUserAgentStyle);
    return c;
  }();
  return *context;
}

litehtml::context& SharedContext() {
  static litehtml::context* context = [] {
    auto* c = new litehtml::context;
    c->load_master_stylesheet(SplitUserAgentStyle().sheet.c_str());
    return c;
  }();
  return *context;
}

Container::Container() = default;

Container::~Container() { ClearPictures(); }

void Container::SetPicture(const std::string& source, cairo_surface_t* surface, int width, int height) {
  Picture& picture = pictures_[source];
  if (picture.surface) cairo_surface_destroy(picture.surface);
  picture.surface = surface ? cairo_surface_reference(surface) : nullptr;
  picture.width = surface ? std::max(0, width) : 0;
  picture.height = surface ? std::max(0, height) : 0;
}

void Container::ClearPictures() {
  for (auto& [source, picture] : pictures_)
    if (picture.surface) cairo_surface_destroy(picture.surface);
  pictures_.clear();
}

const Container::Picture* Container::FindPicture(const char* source) const {
  auto it = pictures_.find(std::string_view(source ? source : ""));
  return it == pictures_.end() || !it->second.surface ? nullptr : &it->second;
}

void Container::EndPaint() {
  while (clipDepth_ > 0) del_clip();
  painting = nullptr;
}

litehtml::uint_ptr Container::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                          litehtml::font_style italic, unsigned int decoration,
                                          litehtml::font_metrics* fm) {
  Font* font = AcquireFont(faceName, size, weight, italic == litehtml::fontStyleItalic, decoration);
  if (fm) {
    fm->ascent = font->ascent;
    fm->descent = font->descent;
    fm->height = font->height;
    fm->x_height = font->xHeight;
    fm->draw_spaces = decoration != 0 || drawSpaces;
  }
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

void Container::delete_font(litehtml::uint_ptr hFont) { ReleaseFont(reinterpret_cast<Font*>(hFont)); }

int Container::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  if (!hFont || !text) return 0;
  return reinterpret_cast<Font*>(hFont)->TextWidth(text);
}

void Container::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                          litehtml::web_color color, const litehtml::position& pos) {
  auto* cr = reinterpret_cast<cairo_t*>(hdc);
  auto* font = reinterpret_cast<Font*>(hFont);
  if (font && inkSpans) inkSpans->emplace_back(pos.bottom() - font->height, pos.bottom());
  if (!cr || !font || !text || !pos.does_intersect(&paintClip)) return;
  SetColor(cr, color);
  int top = pos.bottom() - font->height;
  font->Draw(cr, text, pos.x, top);
  if (font->decoration) {
    int width = font->TextWidth(text);
    int baseline = top + font->ascent;
    if (font->decoration & litehtml::font_decoration_underline) cairo_rectangle(cr, pos.x, baseline + 1, width, 1);
    if (font->decoration & litehtml::font_decoration_linethrough)
      cairo_rectangle(cr, pos.x, baseline - (font->xHeight + 1) / 2, width, 1);
    if (font->decoration & litehtml::font_decoration_overline) cairo_rectangle(cr, pos.x, top, width, 1);
    cairo_fill(cr);
  }
}

int Container::pt_to_px(int pt) const { return int(std::lround(pt * 96.0 / 72.0)); }

int Container::get_default_font_size() const { return kDefaultFontSize; }

const litehtml::tchar_t* Container::get_default_font_name() const {
  // The platform's default user-interface face.
  static const std::string name = [] {
    const PangoFontDescription* desc = FontDescription(nullptr);
    const char* family = desc ? pango_font_description_get_family(desc) : nullptr;
    return std::string(family ? family : "sans-serif");
  }();
  return name.c_str();
}

void Container::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  auto* cr = reinterpret_cast<cairo_t*>(hdc);
  if (!cr) return;
  SetColor(cr, marker.color);
  cairo_new_path(cr);  // text drawing leaves a current point that an arc would join
  const litehtml::position& p = marker.pos;
  switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
      cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, std::max(1.0, p.width / 2.0 - 0.5), 0, 2 * M_PI);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      break;
    case litehtml::list_style_type_square:
      cairo_rectangle(cr, p.x, p.y, p.width, p.height);
      cairo_fill(cr);
      break;
    case litehtml::list_style_type_none:
      break;
    default:
      cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
  }
}

void Container::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
  if (src) requests.emplace_back(src);
}

void Container::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) {
  sz.width = sz.height = 0;
  const Picture* picture = FindPicture(src);
  if (!picture) return;
  sz.width = picture->width;
  sz.height = picture->height;
  int room = viewWidth - 2 * kBodyMargin;
  if (shrink && room > 0 && sz.width > room) {
    sz.height = std::max(1, int(int64_t(sz.height) * room / sz.width));
    sz.width = room;
  }
}

void Container::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  auto* cr = reinterpret_cast<cairo_t*>(hdc);
  if (inkSpans && !bg.image.empty() && FindPicture(bg.image.c_str()))
    inkSpans->emplace_back(bg.clip_box.top(), bg.clip_box.bottom());
  if (!cr || (!bg.is_root && !bg.clip_box.does_intersect(&paintClip))) return;
  if (bg.color.alpha) {
    SetColor(cr, bg.color);
    if (bg.is_root) {
      // The page's own colour covers the whole view, not just the document's box.
      cairo_paint(cr);
    } else {
      cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
      cairo_fill(cr);
    }
  }
  const Picture* picture = bg.image.empty() ? nullptr : FindPicture(bg.image.c_str());
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  // The bitmap is drawn at its own size in a box of the reported size, scaled with the box.
  double sx = double(bg.image_size.width) / picture->width;
  double sy = double(bg.image_size.height) / picture->height;
  if (sx <= 0 || sy <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
  cairo_clip(cr);
  cairo_translate(cr, bg.position_x, bg.position_y);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, picture->surface, 0, 0);
  // At its own size a picture keeps sharp pixels on an enlarged screen; scaled, it is smoothed.
  cairo_pattern_set_filter(cairo_get_source(cr), sx == 1 && sy == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Container::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                             const litehtml::position& draw_pos, bool) {
  auto* cr = reinterpret_cast<cairo_t*>(hdc);
  if (!cr || !draw_pos.does_intersect(&paintClip)) return;
  auto side = [cr](const litehtml::border& b, double x, double y, double w, double h) {
    if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden) return;
    SetColor(cr, b.color);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  };
  const litehtml::position& p = draw_pos;
  side(borders.top, p.x, p.y, p.width, borders.top.width);
  side(borders.bottom, p.x, p.bottom() - borders.bottom.width, p.width, borders.bottom.width);
  side(borders.left, p.x, p.y, borders.left.width, p.height);
  side(borders.right, p.right() - borders.right.width, p.y, borders.right.width, p.height);
}

void Container::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  gchar* changed = nullptr;
  if (tt == litehtml::text_transform_uppercase) changed = g_utf8_strup(text.c_str(), -1);
  else if (tt == litehtml::text_transform_lowercase) changed = g_utf8_strdown(text.c_str(), -1);
  if (!changed) return;
  text = changed;
  g_free(changed);
}

void Container::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x, bool valid_y) {
  if (!painting) return;
  cairo_save(painting);
  double x = valid_x ? pos.x : -1e6, w = valid_x ? pos.width : 2e6;
  double y = valid_y ? pos.y : -1e6, h = valid_y ? pos.height : 2e6;
  cairo_rectangle(painting, x, y, w, h);
  cairo_clip(painting);
  clipDepth_++;
}

void Container::del_clip() {
  if (!painting || clipDepth_ == 0) return;
  cairo_restore(painting);
  clipDepth_--;
}

void Container::get_client_rect(litehtml::position& client) const { client = litehtml::position(0, 0, viewWidth, viewHeight); }

// Every element of a page is one of ours, so that no attribute escapes SafeAttribute. A style
// element is an inert one: pages bring no style sheets.
std::shared_ptr<litehtml::element> Container::create_element(const litehtml::tchar_t* tag_name,
                                                             const litehtml::string_map&,
                                                             const std::shared_ptr<litehtml::document>& doc) {
  if (engineElements) return nullptr;
  std::string_view tag = tag_name ? tag_name : "";
  // The tag's default style (see SplitUserAgentStyle), looked up by its name in lower case.
  char lower[16] = {};
  const litehtml::style* defaults = nullptr;
  if (tag.size() < sizeof lower) {
    for (size_t i = 0; i < tag.size(); i++) lower[i] = char(std::tolower(static_cast<unsigned char>(tag[i])));
    const auto& tags = SplitUserAgentStyle().tags;
    auto it = tags.find(std::string_view(lower, tag.size()));
    if (it != tags.end()) defaults = &it->second;
  }
  auto make = [&]<class E>(std::shared_ptr<E> element) -> std::shared_ptr<litehtml::element> {
    if (defaults) element->TakeStyle(*defaults);
    return element;
  };
  auto is = [&](const char* name) { return tag.size() == strlen(name) && !memcmp(lower, name, tag.size()); };
  if (is("body")) return make(std::make_shared<BodyElement>(doc));
  if (is("font")) return make(std::make_shared<FontElement>(doc));
  if (is("table")) return make(std::make_shared<TableElement>(doc));
  if (is("td") || is("th")) return make(std::make_shared<CellElement>(doc));
  if (is("tr")) return make(std::make_shared<Element<litehtml::el_tr>>(doc));
  if (is("img")) return make(std::make_shared<Element<litehtml::el_image>>(doc));
  if (is("br")) return make(std::make_shared<Element<litehtml::el_break>>(doc));
  if (is("p")) return make(std::make_shared<Element<litehtml::el_para>>(doc));
  if (is("a")) return make(std::make_shared<Element<litehtml::el_anchor>>(doc));
  if (is("div")) return make(std::make_shared<Element<litehtml::el_div>>(doc));
  if (is("li")) return make(std::make_shared<ListItemElement>(doc));
  return make(std::make_shared<Element<litehtml::html_tag>>(doc));
}

void Container::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = viewWidth;
  media.height = viewHeight;
  media.device_width = kScreenWidth;
  media.device_height = kScreenHeight;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

void Container::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture = "";
}

}  // namespace qx::html
