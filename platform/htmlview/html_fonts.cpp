// Font cache of the HTML view: see html_fonts.h.
#include "platform/htmlview/html_fonts.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/gdi/pango_context.h"
#include "platform/htmlview/html_text.h"
#include "platform/gdi/surface.h"

namespace qx::html {

namespace {

constexpr size_t kMaxCachedWords = 50000;  // word widths kept in all fonts together (some MB)
constexpr size_t kMaxShapedWords = 3000;   // laid-out words kept in all fonts together
constexpr size_t kLongestCachedWord = 64;  // bytes; longer runs are measured each time
constexpr size_t kMaxIdleFonts = 64;       // unused fonts kept for later pages

using FontKey = std::tuple<std::wstring, int, int, bool, unsigned>;

}  // namespace

struct FontCache {
  size_t words = 0;  // word widths held by all fonts
  // The view's own contexts: words are measured and kept laid out on `measuring`, which is never
  // retargeted, so that widths do not depend on a paint; `drawing` follows the transformation
  // of a paint that scales or rotates, where the kept layouts would not fit.
  PangoContext* measuring = nullptr;
  PangoContext* drawing = nullptr;
  double drawingApplied[4] = {kNeverApplied, kNeverApplied, kNeverApplied, kNeverApplied};
  // Kept layouts of all fonts, most recently used first.
  std::list<std::pair<Font*, const std::string*>> shapedOrder;
  std::map<FontKey, Font*> fonts;
};

namespace {

FontCache& Cache() {
  // Lives as long as the process: pages of every view share it.
  static FontCache* cache = [] {
    auto* c = new FontCache;
    c->measuring = NewPangoContext();
    c->drawing = NewPangoContext();
    // Both take an image surface's font options, as a paint's context would give them.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    pango_cairo_update_context(cr, c->measuring);
    FollowTransform(cr, c->drawing, c->drawingApplied);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return c;
  }();
  return *cache;
}

PangoLayout* NewLayout(PangoContext* context, const PangoFontDescription* desc) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, desc);
  return layout;
}

// The first family of a CSS font-family list, without quotes, widened for the font mapping.
std::wstring FirstFamily(const char* list) {
  std::string_view s = list ? list : "";
  s = s.substr(0, s.find(','));
  auto isTrim = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\''; };
  while (!s.empty() && isTrim(s.front())) s.remove_prefix(1);
  while (!s.empty() && isTrim(s.back())) s.remove_suffix(1);
  std::wstring face = WideFromUtf8(s);
  if (face.size() > LF_FACESIZE - 1) face.resize(LF_FACESIZE - 1);
  return face;
}

void DropIdleFonts(FontCache& cache) {
  size_t idle = 0;
  for (auto& [key, font] : cache.fonts) idle += font->Idle();
  for (auto it = cache.fonts.begin(); idle > kMaxIdleFonts && it != cache.fonts.end();) {
    if (it->second->Idle()) {
      delete it->second;
      it = cache.fonts.erase(it);
      idle--;
    } else {
      ++it;
    }
  }
}

}  // namespace

Font::~Font() {
  Cache().words -= widths_.size();
  while (!shaped_.empty()) DropShaped(shaped_.begin());
  if (measure_) g_object_unref(measure_);
  if (draw_) g_object_unref(draw_);
  if (desc_) pango_font_description_free(desc_);
}

void Font::DropShaped(std::unordered_map<std::string, Shaped, WordHash, std::equal_to<>>::iterator it) {
  Cache().shapedOrder.erase(it->second.use);
  g_object_unref(it->second.layout);
  shaped_.erase(it);
}

PangoLayout* Font::ShapedWord(std::string_view text) {
  if (text.size() > kLongestCachedWord) return nullptr;
  FontCache& cache = Cache();
  auto it = shaped_.find(text);
  if (it != shaped_.end()) {
    cache.shapedOrder.splice(cache.shapedOrder.begin(), cache.shapedOrder, it->second.use);
    return it->second.layout;
  }
  if (cache.shapedOrder.size() >= kMaxShapedWords) {
    auto [font, word] = cache.shapedOrder.back();
    font->DropShaped(font->shaped_.find(*word));
  }
  PangoLayout* layout = NewLayout(cache.measuring, desc_);
  pango_layout_set_text(layout, text.data(), int(text.size()));
  it = shaped_.emplace(std::string(text), Shaped{layout, {}}).first;
  cache.shapedOrder.emplace_front(this, &it->first);
  it->second.use = cache.shapedOrder.begin();
  return layout;
}

int Font::TextWidth(std::string_view text) {
  auto it = widths_.find(text);
  if (it != widths_.end()) return it->second;
  PangoLayout* layout = ShapedWord(text);
  if (!layout) {
    layout = measure_;
    pango_layout_set_text(layout, text.data(), int(text.size()));
  }
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  if (text.size() > kLongestCachedWord) return width;
  FontCache& cache = Cache();
  if (cache.words >= kMaxCachedWords) {
    for (auto& [key, font] : cache.fonts) font->widths_.clear();
    cache.words = 0;
  }
  widths_.emplace(std::string(text), width);
  cache.words++;
  return width;
}

void Font::Draw(cairo_t* cr, std::string_view text, double x, double y) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The kept layouts were made at the identity transformation: what the view's paints use.
  PangoLayout* layout = m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 ? ShapedWord(text) : nullptr;
  if (!layout) {
    FollowTransform(cr, Cache().drawing, Cache().drawingApplied);
    layout = draw_;
    pango_layout_set_text(layout, text.data(), int(text.size()));
  }
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

Font* AcquireFont(const char* faceList, int size, int weight, bool italic, unsigned decoration) {
  FontCache& cache = Cache();
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  weight = std::clamp(weight, 100, 900);
  FontKey key{FirstFamily(faceList), size, weight, italic, decoration};
  auto it = cache.fonts.find(key);
  if (it != cache.fonts.end()) {
    it->second->refs_++;
    return it->second;
  }

  LOGFONTW lf{};
  lf.lfHeight = -size;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  std::wstring face = std::get<0>(key);
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT hfont = CreateFontIndirectW(&lf);
  auto* font = new Font;
  // The font's description is copied, so the handle is not kept.
  font->desc_ = pango_font_description_copy(FontDescription(hfont));
  if (hfont) DeleteObject(hfont);
  font->measure_ = NewLayout(cache.measuring, font->desc_);
  font->draw_ = NewLayout(cache.drawing, font->desc_);
  font->decoration = decoration;

  pango_layout_set_text(font->measure_, "x", 1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(font->measure_, &ink, &logical);
  font->height = std::max(1, logical.height);
  font->ascent = std::clamp(PANGO_PIXELS(pango_layout_get_baseline(font->measure_)), 0, font->height);
  font->descent = font->height - font->ascent;
  font->xHeight = std::max(1, ink.height);

  font->refs_ = 1;
  cache.fonts.emplace(std::move(key), font);
  DropIdleFonts(cache);
  return font;
}

void ReleaseFont(Font* font) {
  if (font && font->refs_ > 0) font->refs_--;
}

}  // namespace qx::html
