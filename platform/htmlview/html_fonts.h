// Fonts of the HTML view: made through the platform's own font mapping, so a page's text matches
// the rest of the screen, and kept for the whole process, with the widths of the words already
// measured in each, because measuring words is most of the cost of a layout. The words are laid
// out on a pango context of the view's own, and the most recently used of them are kept laid
// out, so that a paint draws what measuring shaped instead of shaping it again.
#pragma once

#include <pango/pangocairo.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qx::html {

struct FontCache;

struct WordHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

class Font {
 public:
  ~Font();
  // Width in pixels of a run of text drawn with this font.
  int TextWidth(std::string_view text);
  // Draws text with its line box's top-left corner at (x, y).
  void Draw(cairo_t* cr, std::string_view text, double x, double y);

  int ascent = 0;
  int descent = 0;
  int height = 0;
  int xHeight = 0;
  unsigned decoration = 0;  // litehtml's font_decoration_ bits
  bool Idle() const { return refs_ == 0; }

 private:
  friend Font* AcquireFont(const char*, int, int, bool, unsigned);
  friend void ReleaseFont(Font*);
  friend struct FontCache;
  // A word laid out in this font, kept for drawing; `use` is its place in the cache's order.
  struct Shaped {
    PangoLayout* layout;
    std::list<std::pair<Font*, const std::string*>>::iterator use;
  };
  // The kept layout of a word, made (and kept) when missing; null for a run too long to keep.
  PangoLayout* ShapedWord(std::string_view text);
  void DropShaped(std::unordered_map<std::string, Shaped, WordHash, std::equal_to<>>::iterator it);

  PangoFontDescription* desc_ = nullptr;
  PangoLayout* measure_ = nullptr;  // long runs; never retargeted, so widths do not depend on a paint
  PangoLayout* draw_ = nullptr;     // long runs, and any text drawn scaled or rotated
  std::unordered_map<std::string, int, WordHash, std::equal_to<>> widths_;
  std::unordered_map<std::string, Shaped, WordHash, std::equal_to<>> shaped_;
  int refs_ = 0;
};

// The font for a CSS face list (the first family is used), pixel size, weight, italic flag and
// decoration bits. Fonts are shared and counted; a released font stays cached for later pages.
Font* AcquireFont(const char* faceList, int size, int weight, bool italic, unsigned decoration);
void ReleaseFont(Font* font);

// Size limits applied to every font asked for (a page may ask for any size).
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 160;

}  // namespace qx::html
