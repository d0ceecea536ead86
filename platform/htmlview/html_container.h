// The HTML view's document container for litehtml: fonts and text through the platform's pango
// drawing, pictures handed over by the view's parent, and element classes that read the
// attributes of the pages' HTML dialect (body and font colours, font faces, table borders and
// cell padding) that litehtml itself leaves aside.
#pragma once

#include <litehtml/litehtml.h>
#include <cairo.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qx::html {

// Body margin of every page, in pixels; pictures shrink to the view's width less these.
constexpr int kBodyMargin = 4;
// Size in pixels of the HTML "medium" font size (font size 3); the other sizes scale from it.
constexpr int kDefaultFontSize = 12;

// The user-agent style sheet, parsed once for the whole process (the rules of its tags are given
// to elements as they are made; the context holds the others).
litehtml::context& SharedContext();
// The whole user-agent style sheet as the engine's own master sheet, for the engine alone (see
// EngineAlone in html_page.h).
litehtml::context& EngineOwnContext();

class Container final : public litehtml::document_container {
 public:
  struct Picture {
    cairo_surface_t* surface = nullptr;  // referenced; null: no picture
    int width = 0;                       // box reported by the parent, in pixels
    int height = 0;
  };

  Container();
  ~Container();

  // Sources of the pictures the document asked for, in the order asked.
  std::vector<std::string> requests;
  int viewWidth = 0;
  int viewHeight = 0;
  bool shrink = true;
  // On: the spaces between words are drawn as text too, so that a PDF holds them.
  bool drawSpaces = false;
  // On: the document is built of the engine's own elements (the engine alone).
  bool engineElements = false;
  cairo_t* painting = nullptr;      // the context of the paint in progress
  litehtml::position paintClip;     // and the area it paints; text outside it is skipped
  // When set, every line of text and every picture a paint draws adds its top and bottom here
  // (document pixels), whether or not it falls in the painted area.
  std::vector<std::pair<int, int>>* inkSpans = nullptr;

  void SetPicture(const std::string& source, cairo_surface_t* surface, int width, int height);
  void ClearPictures();
  // Undoes clips left open when a paint ends.
  void EndPaint();

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  // The picture of a source, when one with a bitmap was given.
  const Picture* FindPicture(const char* source) const;

 private:
  std::map<std::string, Picture, std::less<>> pictures_;
  int clipDepth_ = 0;
};

}  // namespace qx::html
