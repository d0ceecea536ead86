// Font cache of the HTML view: see html_fonts.h.
#include "platform/htmlview/html_fonts.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/htmlview/html_text.h"
#include "platform/internal.h"

namespace qx::html {
namespace {

constexpr size_t kMaxCachedWords = 50000;  // word widths kept in all fonts together (some MB)
constexpr size_t kLongestCachedWord = 64;   // bytes; longer runs are measured each time
constexpr size_t kMaxIdleFonts = 64;        // unused fonts kept for later pages

using FontKey = std::tuple<std::wstring, int, int, bool, unsigned>;

struct FontCache {
  size_t words = 0;  // word widths held by all fonts
  cairo_surface_t* scratchSurface = nullptr;
  cairo_t* scratch = nullptr;  // measuring context, never painted on
  std::map<FontKey, Font*> fonts;
};

FontCache& Cache() {
  // Lives as long as the process: pages of every view share it.
  static FontCache* cache = [] {
    auto* c = new FontCache;
    c->scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    c->scratch = cairo_create(c->scratchSurface);
    return c;
  }();
  return *cache;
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
  if (measure_) g_object_unref(measure_);
  if (draw_) g_object_unref(draw_);
}

int Font::TextWidth(std::string_view text) {
  auto it = widths_.find(text);
  if (it != widths_.end()) return it->second;
  pango_layout_set_text(measure_, text.data(), int(text.size()));
  int width = 0, height = 0;
  pango_layout_get_pixel_size(measure_, &width, &height);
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
  pango_cairo_update_layout(cr, draw_);
  pango_layout_set_text(draw_, text.data(), int(text.size()));
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, draw_);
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
  // The layouts copy the font's description, so the handle is not kept.
  font->measure_ = MakeLayout(cache.scratch, hfont);
  font->draw_ = MakeLayout(cache.scratch, hfont);
  if (hfont) DeleteObject(hfont);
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
