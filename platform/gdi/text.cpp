// Fonts and text: face names mapped to pinned families, font sizes fitted to the cell height a
// LOGFONTW asks for, one pango context with fixed font options (so that text renders the same on
// every run), DrawTextW with its layout flags, TextOutW, extents and metrics.
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pango_context.h"

namespace qx::gdi {
namespace {

// The default UI font (stock fonts, a null font, "System", "Tahoma", no face): its cell height.
constexpr int kDefaultCellHeight = 13;
constexpr const char* kDefaultFamily = "DejaVu Sans Condensed";
constexpr int kMaxHeight = 2000;

// Sizes are fitted on this grid (pango units per step) so that every machine finds the same size.
constexpr int kSizeStep = PANGO_SCALE / 16;

// A size in pango units put on the grid: down to a whole step, at least one step.
int OnGrid(long long size) { return static_cast<int>(std::max<long long>(size - size % kSizeStep, kSizeStep)); }

// The cell of a face named by the application: the em at three quarters of the cell height, the
// spare height above the capitals (internal leading), as the handheld's serif face has it. Our
// substitute's own vertical metrics are much tighter, so fitting its em to the cell would make
// every text a third larger than the screens were laid out for.
constexpr int kNamedCellPerEmNum = 4, kNamedCellPerEmDen = 3;

struct FaceAlias {
  const wchar_t* face;
  const char* family;
  bool namedCell;  // true: the em is 3/4 of the cell; false: the family's own metrics fill it
};
// Faces the application or the HTML it shows may name, pinned to installed families. Anything
// else goes to fontconfig, with the UI family as the fallback.
constexpr FaceAlias kFaceAliases[] = {
    {L"", kDefaultFamily, false},
    {L"system", kDefaultFamily, false},
    {L"tahoma", kDefaultFamily, false},
    {L"ms sans serif", kDefaultFamily, false},
    {L"ms shell dlg", kDefaultFamily, false},
    {L"arial", kDefaultFamily, false},
    {L"helvetica", kDefaultFamily, false},
    {L"sans-serif", kDefaultFamily, false},
    {L"dejavu sans", "DejaVu Sans", false},
    {L"dejavu sans condensed", kDefaultFamily, false},
    {L"palatino linotype", "P052", true},
    {L"palatino", "P052", true},
    {L"book antiqua", "P052", true},
    {L"p052", "P052", true},
    {L"times new roman", "DejaVu Serif", false},
    {L"times", "DejaVu Serif", false},
    {L"serif", "DejaVu Serif", false},
    {L"courier new", "DejaVu Sans Mono", false},
    {L"courier", "DejaVu Sans Mono", false},
    {L"monospace", "DejaVu Sans Mono", false},
};

const FaceAlias* AliasFor(const std::wstring& lowerFace) {
  for (const FaceAlias& a : kFaceAliases)
    if (lowerFace == a.face) return &a;
  return nullptr;
}

// The hinted metrics of a sized description: ascent and descent in whole pixels (rounded up),
// the cell they make, and the average character width. Zero cell when no font loads.
struct Hinted {
  int cell = 0, ascent = 0, descent = 0, aveCharWidth = 0;
};

// The hinted metrics of a loaded font (not unreferenced here).
Hinted MetricsOf(PangoFont* font) {
  Hinted h;
  if (!font) return h;
  PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
  if (!m) return h;
  h.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  h.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  h.cell = h.ascent + h.descent;
  h.aveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
  pango_font_metrics_unref(m);
  return h;
}

size_t g_fontLoads = 0;

// A font loaded for a description, counted; null when none loads.
PangoFont* LoadFont(PangoFontDescription* desc) {
  ++g_fontLoads;
  return pango_context_load_font(SharedPangoContext(), desc);
}

Hinted HintedMetrics(PangoFontDescription* desc) {
  PangoFont* font = LoadFont(desc);
  Hinted h = MetricsOf(font);
  if (font) g_object_unref(font);
  return h;
}

int TextWidth(PangoFontDescription* desc, const char* text) {
  PangoLayout* layout = pango_layout_new(SharedPangoContext());
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text, -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return w;
}

// A family's vertical design metrics: ascender and descender (positive down) in font units of
// an em of `upem` units. A font's hinted ascent and descent at a size follow from them: each is
// scaled to the size in pango units, rounded to the nearest unit, and rounded up to a whole
// pixel. So they give the hinted cell of any size without loading the font at that size.
struct DesignMetrics {
  long long ascender = 0, descender = 0, upem = 0;
  bool Known() const { return upem > 0 && ascender + descender > 0; }
  // The hinted ascent + descent, in whole pixels, at `size` pango units.
  int CellAt(int size) const {
    auto pixels = [&](long long units) {
      long long scaled = (units * size + upem / 2) / upem;
      return static_cast<int>((std::max(scaled, 0LL) + PANGO_SCALE - 1) / PANGO_SCALE);
    };
    return pixels(ascender) + pixels(descender);
  }
};

// The design metrics of a loaded font's face; unknown (upem 0) when it has no outline metrics.
DesignMetrics DesignOf(PangoFont* font) {
  DesignMetrics d;
  hb_font_t* hb = font ? pango_font_get_hb_font(font) : nullptr;
  if (!hb) return d;
  hb_font_t* unscaled = hb_font_create(hb_font_get_face(hb));  // scaled to one unit per font unit
  hb_font_extents_t extents{};
  if (hb_font_get_h_extents(unscaled, &extents)) {
    d.ascender = extents.ascender;
    d.descender = -static_cast<long long>(extents.descender);
    d.upem = hb_face_get_upem(hb_font_get_face(hb));
  }
  hb_font_destroy(unscaled);
  return d;
}

// What a LOGFONTW asks for, after the face name is mapped.
struct FaceRequest {
  std::string family;
  int weight;
  bool italic;
  int height;      // as lfHeight: positive the cell height, negative the em (character) height
  bool namedCell;  // the em takes 3/4 of the cell rather than the family's own proportion
};

// The family's ratio of cell to em, as kReference pixels to its hinted cell at kReference pixels,
// a size where hinting hardly rounds it. It gives the first estimate of the size of a cell.
constexpr int kReference = 1000;

// The design metrics of each family, weight and style met so far: measuring them takes a loaded
// font, so each is measured once, from the first font of the family loaded for a cell.
std::map<std::string, DesignMetrics>& KnownDesigns() {
  static auto* designs = new std::map<std::string, DesignMetrics>;
  return *designs;
}

// The size (pango units, on the grid) for a cell height without namedCell: the largest on the grid
// whose hinted ascent + descent fits the cell, at most the family's ratio's estimate and not below
// four fifths of it, so that nothing of a glyph reaches outside its line. The fit is worked out
// from the family's design metrics, and the font is loaded once, at that size, for its metrics
// (`hinted`). A family met for the first time is loaded at an estimate first to learn its design
// metrics, and then, when the fit differs, once more at the fitted size. Should a loaded font not
// fit as its design metrics say (a face without outline metrics), the size steps down from there.
int FitCell(const FaceRequest& r, PangoFontDescription* desc, int cell, Hinted* hinted) {
  std::string key = r.family + '|' + std::to_string(r.weight) + '|' + (r.italic ? 'i' : 'n');
  std::map<std::string, DesignMetrics>& designs = KnownDesigns();
  auto known = designs.find(key);
  DesignMetrics design = known != designs.end() ? known->second : DesignMetrics{};
  // Without design metrics, the estimate is the cell of a typical sans-serif face, 1.17 em.
  int size = OnGrid(static_cast<long long>(cell) * PANGO_SCALE * 100 / 117);
  PangoFont* font = nullptr;
  int loadedSize = 0;
  if (known == designs.end()) {
    loadedSize = size;
    pango_font_description_set_absolute_size(desc, loadedSize);
    font = LoadFont(desc);
    design = DesignOf(font);
    if (designs.size() < 256) designs.emplace(key, design);
  }
  if (design.Known())
    size = OnGrid(static_cast<long long>(cell) * kReference * PANGO_SCALE /
                  std::max(1, design.CellAt(kReference * PANGO_SCALE)));
  const int lowest = size * 4 / 5;
  auto mayStep = [&] { return size - kSizeStep >= lowest && size > kSizeStep; };
  if (design.Known())
    while (design.CellAt(size) > cell && mayStep()) size -= kSizeStep;
  for (;;) {
    if (!font || size != loadedSize) {
      if (font) g_object_unref(font);
      pango_font_description_set_absolute_size(desc, size);
      font = LoadFont(desc);
      loadedSize = size;
    }
    *hinted = MetricsOf(font);
    if (hinted->cell <= cell || !mayStep()) break;
    size -= kSizeStep;
  }
  if (font) g_object_unref(font);
  return size;
}

// Resolves a request to a sized description and GDI-style metrics: lines one cell apart, the
// baseline `ascent` below a line's top. A negative height is the em; a positive one the cell,
// which a namedCell face fills at 3/4 of it with its em, any other face with its own hinted
// ascent + descent (FitCell).
std::unique_ptr<FontFace> ResolveFace(const FaceRequest& r) {
  auto face = std::make_unique<FontFace>();
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, r.family.c_str());
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(r.weight));
  pango_font_description_set_style(desc, r.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  Hinted hinted;
  int cell = 0, size = 0;
  if (r.height < 0) {
    size = OnGrid(static_cast<long long>(-r.height) * PANGO_SCALE);
    pango_font_description_set_absolute_size(desc, size);
    hinted = HintedMetrics(desc);
    cell = hinted.cell;
    if (r.namedCell) cell = (-r.height * kNamedCellPerEmNum + kNamedCellPerEmDen / 2) / kNamedCellPerEmDen;
  } else if (r.namedCell) {
    cell = r.height;
    size = OnGrid(static_cast<long long>(cell) * PANGO_SCALE * kNamedCellPerEmDen / kNamedCellPerEmNum);
    pango_font_description_set_absolute_size(desc, size);
    hinted = HintedMetrics(desc);
  } else {
    cell = r.height;
    size = FitCell(r, desc, cell, &hinted);
    pango_font_description_set_absolute_size(desc, size);
  }
  // The spare height of the cell (internal leading) lies above the capitals.
  face->descent = std::min(hinted.descent, cell);
  face->ascent = cell - face->descent;
  face->desc = desc;
  face->emPixels = PANGO_PIXELS(size);
  face->weight = r.weight;
  face->aveCharWidth = hinted.aveCharWidth;
  face->maxCharWidth = std::max(TextWidth(desc, "W"), TextWidth(desc, "M"));
  return face;
}

const FontFace* CachedFace(const FaceRequest& r) {
  static auto* cache = new std::map<std::string, std::unique_ptr<FontFace>>;
  std::string key = r.family + '|' + std::to_string(r.weight) + '|' + (r.italic ? 'i' : 'n') + '|' +
                    std::to_string(r.height) + (r.namedCell ? "|n" : "");
  auto it = cache->find(key);
  if (it != cache->end()) return it->second.get();
  // Faces live as long as the process (fonts point at them), so their number is bounded: a page
  // can name any face at any size, and past the bound every new request gets the default face.
  constexpr size_t kMaxFaces = 512;
  if (cache->size() >= kMaxFaces) {
    FaceRequest fallback{kDefaultFamily, FW_NORMAL, false, kDefaultCellHeight, false};
    if (r.family != fallback.family || r.weight != fallback.weight || r.italic || r.height != fallback.height ||
        r.namedCell)
      return CachedFace(fallback);
  }
  return cache->emplace(key, ResolveFace(r)).first->second.get();
}

}  // namespace

std::string ToUtf8(const wchar_t* text, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = static_cast<uint32_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {  // UTF-16 pair, should one arrive
      uint32_t lo = static_cast<uint32_t>(text[i + 1]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    if (c == 0) continue;  // pango text cannot hold NUL
    AppendUtf8(out, char32_t(c));
  }
  return out;
}

std::string FamilyForFace(const wchar_t* face, bool* namedCell) {
  std::wstring lower;
  for (const wchar_t* p = face; p && *p && lower.size() < LF_FACESIZE; ++p) lower += FoldCase(*p);
  while (!lower.empty() && lower.back() == L' ') lower.pop_back();
  *namedCell = false;
  if (const FaceAlias* a = AliasFor(lower)) {
    *namedCell = a->namedCell;
    return a->family;
  }
  std::string name = ToUtf8(lower.c_str(), lower.size());
  // A comma would make pango read a family list; such a name is no face we know.
  if (name.find(',') != std::string::npos) return kDefaultFamily;
  return name + "," + kDefaultFamily;
}

namespace {

// Gives a context the platform's fixed font options, language and direction.
void ConfigureContext(PangoContext* ctx) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(ctx, options);
  cairo_font_options_destroy(options);
  pango_context_set_language(ctx, pango_language_from_string("en-us"));
  pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
  pango_context_set_round_glyph_positions(ctx, TRUE);
}

}  // namespace

PangoContext* SharedPangoContext() {
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 96.0);
    PangoContext* ctx = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    ConfigureContext(ctx);
    return ctx;
  }();
  return context;
}

const FontFace* FaceOf(HFONT handle) {
  Font* font = LookupFont(handle);
  if (font && font->face) return font->face;
  if (!font) return CachedFace(FaceRequest{kDefaultFamily, FW_NORMAL, false, kDefaultCellHeight, false});
  const LOGFONTW& lf = font->logfont;
  FaceRequest r;
  r.family = FamilyForFace(lf.lfFaceName, &r.namedCell);
  r.weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 100, 1000);
  r.italic = lf.lfItalic != 0;
  r.height = std::clamp(static_cast<int>(lf.lfHeight), -kMaxHeight, kMaxHeight);
  if (r.height == 0) r.height = kDefaultCellHeight;
  font->face = CachedFace(r);
  return font->face;
}

size_t FontLoads() { return g_fontLoads; }

}  // namespace qx::gdi

using namespace qx::gdi;

namespace qx {

const PangoFontDescription* FontDescription(HFONT font) { return FaceOf(font)->desc; }

PangoContext* NewPangoContext() {
  PangoContext* ctx = pango_font_map_create_context(pango_context_get_font_map(SharedPangoContext()));
  ConfigureContext(ctx);
  return ctx;
}

void FollowTransform(cairo_t* cr, PangoContext* ctx, double applied[4]) {
  if (!cr) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xx == applied[0] && m.yx == applied[1] && m.xy == applied[2] && m.yy == applied[3]) return;
  pango_cairo_update_context(cr, ctx);
  applied[0] = m.xx, applied[1] = m.yx, applied[2] = m.xy, applied[3] = m.yy;
}

PangoLayout* MakeLayout(cairo_t* cr, HFONT font) {
  PangoContext* ctx = SharedPangoContext();
  static double applied[4] = {kNeverApplied, kNeverApplied, kNeverApplied, kNeverApplied};
  FollowTransform(cr, ctx, applied);
  PangoLayout* layout = pango_layout_new(ctx);
  pango_layout_set_font_description(layout, FaceOf(font)->desc);
  Font* f = LookupFont(font);
  if (f && (f->logfont.lfUnderline || f->logfont.lfStrikeOut)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (f->logfont.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (f->logfont.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

namespace {

// Breaks one paragraph (no line breaks inside) into lines that fit `width` pixels, at word
// boundaries where it can and inside a word wider than the line, as the text is drawn.
void WrapParagraph(PangoLayout* layout, std::wstring_view text, size_t begin, size_t end, int width,
                   std::vector<TextLine>& lines) {
  if (begin == end) {
    lines.push_back({begin, 0});
    return;
  }
  // UTF-8 for pango, remembering where each character starts. Characters pango would take as
  // paragraph separators are given as spaces: the paragraph is already one.
  std::string utf8;
  std::vector<size_t> byteOf;
  byteOf.reserve(end - begin + 1);
  for (size_t i = begin; i < end; ++i) {
    byteOf.push_back(utf8.size());
    unsigned c = (unsigned)text[i];
    if (c == L'\r' || c == 0x2028 || c == 0x2029 || c == 0x85 || c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = L' ';
    AppendUtf8(utf8, char32_t(c));
  }
  byteOf.push_back(utf8.size());
  pango_layout_set_width(layout, std::max(1, width) * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, utf8.data(), (int)utf8.size());
  auto charAt = [&](int byte) {
    return (size_t)(std::lower_bound(byteOf.begin(), byteOf.end(), (size_t)std::max(0, byte)) - byteOf.begin());
  };
  size_t next = 0;  // first character not yet on a line
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    size_t from = std::max(next, charAt(line->start_index));
    size_t to = std::max(from, charAt(line->start_index + line->length));
    if (to == from && from < end - begin) continue;
    lines.push_back({begin + from, to - from});
    next = to;
  }
  if (next < end - begin) lines.push_back({begin + next, end - begin - next});  // cannot happen; stays safe
}

}  // namespace

std::vector<TextLine> WrapText(HFONT font, std::wstring_view text, int width, size_t maxLines) {
  std::vector<TextLine> lines;
  PangoLayout* layout = MakeLayout(nullptr, font);
  size_t begin = 0;
  for (;;) {
    size_t nl = text.find(L'\n', begin);
    size_t end = nl == std::wstring_view::npos ? text.size() : nl;
    size_t shownEnd = end > begin && text[end - 1] == L'\r' ? end - 1 : end;
    WrapParagraph(layout, text, begin, shownEnd, width, lines);
    if (nl == std::wstring_view::npos || lines.size() > maxLines) break;
    begin = nl + 1;
  }
  g_object_unref(layout);
  return lines;
}


}  // namespace qx

namespace {

size_t TextLength(LPCWSTR text, int count) {
  if (!text) return 0;
  return count < 0 ? wcslen(text) : static_cast<size_t>(count);
}

// The text DrawTextW shows: line breaks normalised (or turned into spaces on a single line) and,
// unless DT_NOPREFIX, "&&" shown as "&" and a single "&" removed, underlining what follows.
struct ShownText {
  std::string utf8;
  std::vector<std::pair<int, int>> underlined;  // byte ranges
};

ShownText PrepareText(LPCWSTR text, size_t n, UINT format) {
  ShownText out;
  std::wstring shown;
  std::vector<size_t> underlineAt;  // indexes in shown
  bool prefix = !(format & DT_NOPREFIX);
  bool single = format & DT_SINGLELINE;
  for (size_t i = 0; i < n; ++i) {
    wchar_t c = text[i];
    if (prefix && c == L'&') {
      if (i + 1 >= n) break;
      ++i;
      c = text[i];
      if (c != L'&') underlineAt.push_back(shown.size());
    }
    if (c == L'\r') {
      if (i + 1 < n && text[i + 1] == L'\n') ++i;
      c = L'\n';
    }
    if (c == L'\n' && single) c = L' ';
    shown += c;
  }
  // Byte offsets of the underlined characters.
  size_t next = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    int start = static_cast<int>(out.utf8.size());
    out.utf8 += ToUtf8(&shown[i], 1);
    if (next < underlineAt.size() && underlineAt[next] == i) {
      out.underlined.emplace_back(start, static_cast<int>(out.utf8.size()));
      ++next;
    }
  }
  return out;
}

void AddUnderlines(PangoLayout* layout, const ShownText& text) {
  if (text.underlined.empty()) return;
  PangoAttrList* existing = pango_layout_get_attributes(layout);
  PangoAttrList* attrs = existing ? pango_attr_list_copy(existing) : pango_attr_list_new();
  for (auto [start, end] : text.underlined) {
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, a);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
}

// Laid-out text is kept for the strings drawn again and again (tab names, headings, list rows):
// shaping is most of the cost of drawing a short string. A layout whose context changed lays
// itself out anew when used.
enum class LayoutMode { Lines, WordWrap, Ellipsis, OneParagraph };

// Whether pango would take part of the text as the start of a new paragraph or line.
bool HasBreak(const std::string& utf8) {
  return utf8.find_first_of("\n\r") != std::string::npos || utf8.find("\xE2\x80\xA8") != std::string::npos ||
         utf8.find("\xE2\x80\xA9") != std::string::npos || utf8.find("\xC2\x85") != std::string::npos;
}

class LayoutCache {
 public:
  PangoLayout* Get(cairo_t* cr, HFONT font, const ShownText& text, LayoutMode mode, int width) {
    // Text without a break lays out the same as one paragraph or as lines: measuring it and
    // drawing it share one layout.
    if (mode == LayoutMode::OneParagraph && !HasBreak(text.utf8)) mode = LayoutMode::Lines;
    Font* f = LookupFont(font);
    std::string key;
    key.reserve(text.utf8.size() + 48);
    const FontFace* face = FaceOf(font);
    key.append(reinterpret_cast<const char*>(&face), sizeof face);
    key += static_cast<char>(mode);
    key += (f && f->logfont.lfUnderline) ? 'u' : '-';
    key += (f && f->logfont.lfStrikeOut) ? 's' : '-';
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    for (auto [start, end] : text.underlined) {
      key.append(reinterpret_cast<const char*>(&start), sizeof start);
      key.append(reinterpret_cast<const char*>(&end), sizeof end);
    }
    key += '|';
    key += text.utf8;
    auto it = index_.find(key);
    if (it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    PangoLayout* layout = qx::MakeLayout(cr, font);
    pango_layout_set_single_paragraph_mode(layout, mode == LayoutMode::OneParagraph);
    pango_layout_set_text(layout, text.utf8.data(), static_cast<int>(text.utf8.size()));
    AddUnderlines(layout, text);
    if (mode == LayoutMode::WordWrap) {
      // Lines break between words; a word wider than the line breaks at a character.
      pango_layout_set_width(layout, width * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if (mode == LayoutMode::Ellipsis) {
      pango_layout_set_width(layout, width * PANGO_SCALE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    order_.emplace_front(key, layout);
    index_[key] = order_.begin();
    if (order_.size() > kCapacity) {
      g_object_unref(order_.back().second);
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return layout;
  }

 private:
  static constexpr size_t kCapacity = 256;
  std::list<std::pair<std::string, PangoLayout*>> order_;  // most recently used first
  std::unordered_map<std::string, std::list<std::pair<std::string, PangoLayout*>>::iterator> index_;
};

// A cached layout of text in font; borrowed, valid until the next call.
PangoLayout* TextLayout(cairo_t* cr, HFONT font, const ShownText& text, LayoutMode mode, int width = 0) {
  static auto* cache = new LayoutCache;
  return cache->Get(cr, font, text, mode, width);
}

// Text cut with an ellipsis at width pixels: where every line fits, the text as it is (which
// measuring it may have laid out already), as the ellipsis then changes nothing.
PangoLayout* EllipsisLayout(cairo_t* cr, HFONT font, const ShownText& text, int width) {
  PangoLayout* whole = TextLayout(cr, font, text, LayoutMode::Lines);
  bool fits = true;
  for (GSList* l = pango_layout_get_lines_readonly(whole); l && fits; l = l->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &logical);
    fits = logical.width <= width * PANGO_SCALE;
  }
  return fits ? whole : TextLayout(cr, font, text, LayoutMode::Ellipsis, width);
}

ShownText Plain(LPCWSTR text, size_t count) { return ShownText{ToUtf8(text, count), {}}; }

// A line of laid-out text drawn again is drawn from its coverage, kept from when it was drawn
// before: the glyphs added up into one alpha mask, which is what drawing them composites
// anyway, so one composite of the mask in the current colour gives the same pixels as drawing
// the glyphs. The mask is made at the line's second drawing (text drawn once, as most rows of a
// new page, costs nothing more), at the target's scale, and made again when the layout changed.
// Lines it cannot stand for are drawn as they are: several runs (drawn one after another, not
// added up), attributes (underlines are filled over the glyphs), glyphs the fonts lack (drawn as
// boxes), a transformed context, or glyphs reaching past the margin it is drawn with.
struct LineMask {
  int draws = 0;
  bool usable = true;
  cairo_surface_t* mask = nullptr;
  int dx = 0, dy = 0;  // the mask's top-left from the line's origin, device pixels
};

struct LineMasks {
  guint serial = 0;
  int scale = 0;
  std::vector<LineMask> lines;
  void Clear() {
    for (LineMask& l : lines)
      if (l.mask) cairo_surface_destroy(l.mask);
    lines.clear();
  }
  ~LineMasks() { Clear(); }
};

constexpr const char* kLineMasksKey = "qlx-line-masks";

bool MaskCanStandFor(cairo_t* cr, PangoLayout* layout, PangoLayoutLine* line) {
  if (pango_layout_get_attributes(layout) || !line->runs || line->runs->next) return false;
  auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
  for (int i = 0; i < run->glyphs->num_glyphs; ++i)
    if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
}

// The line's coverage at a scale, cut to its drawn pixels; null when the glyphs reach the margin.
cairo_surface_t* MakeLineMask(PangoLayoutLine* line, int scale, int* dx, int* dy) {
  PangoRectangle ink, logical;
  pango_layout_line_get_pixel_extents(line, &ink, &logical);
  constexpr int kMargin = 4;
  int left = std::min(ink.x, logical.x) - kMargin, top = std::min(ink.y, logical.y) - kMargin;
  int width = std::max(ink.x + ink.width, logical.x + logical.width) + kMargin - left;
  int height = std::max(ink.y + ink.height, logical.y + logical.height) + kMargin - top;
  if (width <= 0 || height <= 0 || width > 4096 || height > 1024) return nullptr;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, width * scale, height * scale);
  cairo_surface_set_device_scale(scratch, scale, scale);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_move_to(cr, -left, -top);
  pango_cairo_show_layout_line(cr, line);
  cairo_destroy(cr);
  cairo_surface_flush(scratch);
  const unsigned char* data = cairo_image_surface_get_data(scratch);
  int stride = cairo_image_surface_get_stride(scratch);
  int w = width * scale, h = height * scale;
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; data && y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[size_t(y) * stride + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
  cairo_surface_t* mask = nullptr;
  bool atEdge = x0 == 0 || y0 == 0 || x1 == w || y1 == h;
  if (x0 >= x1) {
    mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);  // nothing drawn: an empty mask
    x0 = y0 = 0;
  } else if (!atEdge) {
    mask = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
    unsigned char* out = cairo_image_surface_get_data(mask);
    int outStride = cairo_image_surface_get_stride(mask);
    for (int y = y0; out && y < y1; ++y) memcpy(out + size_t(y - y0) * outStride, data + size_t(y) * stride + x0, size_t(x1 - x0));
    cairo_surface_mark_dirty(mask);
  }
  cairo_surface_destroy(scratch);
  if (mask && cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    mask = nullptr;
  }
  if (mask) cairo_surface_set_device_scale(mask, scale, scale);
  *dx = left * scale + x0;
  *dy = top * scale + y0;
  return mask;
}

// Draws line `index` of layout with its origin (left end of the baseline) at x, baseline, in the
// context's current source.
void DrawLine(cairo_t* cr, PangoLayout* layout, size_t index, PangoLayoutLine* line, int x, int baseline) {
  auto* masks = static_cast<LineMasks*>(g_object_get_data(G_OBJECT(layout), kLineMasksKey));
  if (!masks) {
    masks = new LineMasks;
    g_object_set_data_full(G_OBJECT(layout), kLineMasksKey, masks, [](gpointer p) { delete static_cast<LineMasks*>(p); });
  }
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  int scale = int(sx);
  guint serial = pango_layout_get_serial(layout);
  if (masks->serial != serial || masks->scale != scale || sx != sy || double(scale) != sx) {
    masks->Clear();
    masks->serial = serial;
    masks->scale = scale;
  }
  if (index >= 64 || scale < 1 || double(scale) != sx || sx != sy) {
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, line);
    return;
  }
  if (masks->lines.size() <= index) masks->lines.resize(index + 1);
  LineMask& lm = masks->lines[index];
  if (lm.usable && lm.draws++ > 0 && !lm.mask) {
    lm.usable = MaskCanStandFor(cr, layout, line);
    if (lm.usable) lm.mask = MakeLineMask(line, scale, &lm.dx, &lm.dy);
    lm.usable = lm.mask != nullptr;
  }
  if (!lm.mask || !MaskCanStandFor(cr, layout, line)) {
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, line);
    return;
  }
  cairo_mask_surface(cr, lm.mask, x + double(lm.dx) / scale, baseline + double(lm.dy) / scale);
}

// A line of a layout as GDI text places it: lines one cell apart, the baseline `ascent` below
// the line's top, whatever pango's own line spacing for the face is.
struct LineBox {
  PangoLayoutLine* line;
  int width;  // logical width, pixels
};

std::vector<LineBox> Lines(PangoLayout* layout, int* maxWidth) {
  std::vector<LineBox> lines;
  *maxWidth = 0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    lines.push_back(LineBox{line, PANGO_PIXELS(logical.width)});
    *maxWidth = std::max(*maxWidth, lines.back().width);
  }
  return lines;
}

void FillBackground(cairo_t* cr, COLORREF color, int x, int y, int w, int h) {
  qx::SetSourceColor(cr, color);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Texts drawn cut since TakeCutTexts was last called; bounded, as nothing may ever read them.
std::vector<std::wstring>& CutTexts() {
  static auto* texts = new std::vector<std::wstring>;
  return *texts;
}

void NoteCutText(LPCWSTR text, size_t n) {
  constexpr size_t kMaxNoted = 64;
  if (CutTexts().size() < kMaxNoted) CutTexts().emplace_back(text ? text : L"", text ? n : 0);
}

}  // namespace

namespace qx {

std::vector<std::wstring> TakeCutTexts() { return std::exchange(CutTexts(), {}); }

void ShowLayout(cairo_t* cr, PangoLayout* layout, HFONT font, int x, int y) {
  const FontFace* face = FaceOf(font);
  int cell = face->ascent + face->descent;
  int maxWidth = 0;
  int top = y;
  size_t index = 0;
  for (const LineBox& line : Lines(layout, &maxWidth)) {
    DrawLine(cr, layout, index++, line.line, x, top + face->ascent);
    top += cell;
  }
}

}  // namespace qx

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format) {
  Dc* dc = BeginDraw(hdc);
  if (!dc || !rc) return 0;
  size_t n = TextLength(text, count);
  ShownText shown = PrepareText(text ? text : L"", n, format);
  cairo_t* cr = dc->cr;
  const FontFace* face = FaceOf(dc->font);
  int cell = face->ascent + face->descent;
  int rcWidth = std::max(0, static_cast<int>(rc->right - rc->left));
  bool single = format & DT_SINGLELINE;
  PangoLayout* layout;
  if ((format & DT_WORDBREAK) && !single) layout = TextLayout(cr, dc->font, shown, LayoutMode::WordWrap, rcWidth);
  else if (format & DT_END_ELLIPSIS) layout = EllipsisLayout(cr, dc->font, shown, rcWidth);
  else layout = TextLayout(cr, dc->font, shown, LayoutMode::Lines);
  int maxWidth = 0;
  std::vector<LineBox> lines = Lines(layout, &maxWidth);
  int height = static_cast<int>(lines.size()) * cell;
  if (format & DT_CALCRECT) {
    rc->right = rc->left + maxWidth;
    rc->bottom = rc->top + height;
    return height;
  }
  if (rcWidth > 0 && (maxWidth > rcWidth || pango_layout_is_ellipsized(layout))) NoteCutText(text, n);
  // Vertical placement applies to the whole block of lines, single line or not.
  int top = rc->top;
  if (format & DT_VCENTER) top = rc->top + (static_cast<int>(rc->bottom - rc->top) - height) / 2;
  else if (format & DT_BOTTOM) top = rc->bottom - height;
  cairo_save(cr);
  if (!(format & DT_NOCLIP)) {
    cairo_rectangle(cr, rc->left, rc->top, rcWidth, std::max(0, static_cast<int>(rc->bottom - rc->top)));
    cairo_clip(cr);
  }
  int lineTop = top;
  size_t index = 0;
  for (const LineBox& line : lines) {
    int x = rc->left;
    if (format & DT_CENTER) x = rc->left + (rcWidth - line.width) / 2;
    else if (format & DT_RIGHT) x = rc->right - line.width;
    if (dc->bkMode == OPAQUE) FillBackground(cr, dc->bkColor, x, lineTop, line.width, cell);
    qx::SetSourceColor(cr, dc->textColor);
    DrawLine(cr, layout, index++, line.line, x, lineTop + face->ascent);
    lineTop += cell;
  }
  cairo_restore(cr);
  EndDraw(dc);
  return (format & (DT_VCENTER | DT_BOTTOM)) ? top - rc->top + height : height;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, LPCRECT rc, LPCWSTR text, UINT count, const int* dx) {
  (void)dx;  // glyph advances come from the font
  Dc* dc = BeginDraw(hdc);
  if (!dc) return FALSE;
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  if (rc && (options & ETO_OPAQUE)) FillBackground(cr, dc->bkColor, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
  if (rc && (options & ETO_CLIPPED)) {
    cairo_rectangle(cr, rc->left, rc->top, std::max(0L, static_cast<long>(rc->right - rc->left)),
                    std::max(0L, static_cast<long>(rc->bottom - rc->top)));
    cairo_clip(cr);
  }
  if (text && count > 0) {
    PangoLayout* layout = TextLayout(cr, dc->font, Plain(text, count), LayoutMode::OneParagraph);
    if (dc->bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      const FontFace* face = FaceOf(dc->font);
      FillBackground(cr, dc->bkColor, x, y, w, face->ascent + face->descent);
    }
    qx::SetSourceColor(cr, dc->textColor);
    qx::ShowLayout(cr, layout, dc->font, x, y);
  }
  cairo_restore(cr);
  EndDraw(dc);
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(TextLength(text, count)), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  Dc* dc = LookupDc(hdc);
  if (!dc || !size || count < 0) return FALSE;
  const FontFace* face = FaceOf(dc->font);
  size->cx = 0;
  size->cy = face->ascent + face->descent;
  if (!text || count == 0) return TRUE;
  PangoLayout* layout = TextLayout(dc->cr, dc->font, Plain(text, static_cast<size_t>(count)), LayoutMode::OneParagraph);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  size->cx = w;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  Dc* dc = LookupDc(hdc);
  if (!dc || !tm) return FALSE;
  const FontFace* face = FaceOf(dc->font);
  tm->tmAscent = face->ascent;
  tm->tmDescent = face->descent;
  tm->tmHeight = face->ascent + face->descent;
  tm->tmInternalLeading = std::max(0, tm->tmHeight - face->emPixels);
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = face->aveCharWidth;
  tm->tmMaxCharWidth = face->maxCharWidth;
  tm->tmWeight = face->weight;
  return TRUE;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig stores its patterns' values as offsets from the pattern rather than pointers, so
// the leak checker cannot see that the font caches of pango and cairo still hold them.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
