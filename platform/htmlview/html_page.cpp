// One page of the HTML view: see html_page.h.
#include "platform/htmlview/html_page.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string_view>

#include "platform/htmlview/html_container.h"
#include "platform/htmlview/html_fonts.h"
#include "platform/htmlview/html_text.h"
#include "platform/print.h"

namespace qx::html {

constexpr size_t kKeptMeasures = 4;  // view sizes a page remembers its height at

// The page's size laid out for one view size.
struct Measure {
  int viewWidth, viewHeight;
  int width, height;
};

// A page kept after another one replaced it: parsed and laid out, ready to show again, with the
// container it was built on (the document measures and draws through it).
struct KeptPage {
  std::unique_ptr<Container> container;
  std::string markup;
  bool spaces = false;  // built with the spaces between words drawn as text
  litehtml::document::ptr document;
  std::vector<LinkBox> links;
  int width = 0, height = 0;
  int laidWidth = -1, laidHeight = -1;
  std::vector<Measure> measures;
};

struct Page::Impl {
  std::unique_ptr<Container> container = std::make_unique<Container>();
  std::string markup;
  bool spaces = false;
  litehtml::document::ptr document;
  std::vector<LinkBox> links;
  int width = 0;
  int height = 0;
  // The view size the document was last laid out for; -1 when it was not.
  int laidWidth = -1, laidHeight = -1;
  // The sizes the document had at every view size it was laid out for since it or its pictures
  // last changed: a view trying a width it tried before needs no layout to learn the height.
  std::vector<Measure> measures;
  // Pages shown before, most recent first. Only pages without pictures are kept here: their
  // documents depend on nothing but their markup and the view's size.
  std::list<KeptPage> kept;
  // A page that is one picture and nothing else (a figure's) has no document: its source, the
  // ascent and descent of the body's text line it stands on, and its top as last laid out.
  std::string picture;
  bool onePicture = false;
  int lineAscent = 0, lineDescent = 0;
  int pictureTop = 0;

  void CollectLinks();
  void AddKeptTogether(std::vector<std::pair<int, int>>& spans) const;
  void KeepCurrent();
  bool TakeKept(const std::string& markup);
  void Adopt(KeptPage&& page);
  bool LoadOnePicture(const std::string& markup);
  void LayOutOnePicture();
  litehtml::size PictureBox();
  void PaintOnePicture(cairo_t* cr, int scrollY, const litehtml::position& clip);
};

namespace {

bool IsLink(const litehtml::element::ptr& el) {
  const char* tag = el->get_tagName();
  const char* href = el->get_attr("href");
  return tag && !strcasecmp(tag, "a") && href && *href;
}

}  // namespace

namespace {

// Pages that are one picture or little more (a figure's page): building the document costs the
// engine as much as decoding the picture, whatever the page's size, and such a page is opened,
// closed and opened again. Once their view lets them go they are kept for the whole process,
// without their pictures, which a view showing the page again asks its parent for anew.
constexpr size_t kSharedPages = 16;
constexpr size_t kSharedPageBytes = 512;

std::list<KeptPage>& SharedPages() {
  static auto* pages = new std::list<KeptPage>;  // never destroyed: pages may be let go at exit
  return *pages;
}

// A new container with the view's settings of another.
std::unique_ptr<Container> ContainerLike(const Container& other) {
  auto c = std::make_unique<Container>();
  c->viewWidth = other.viewWidth;
  c->viewHeight = other.viewHeight;
  c->shrink = other.shrink;
  c->drawSpaces = other.drawSpaces;
  return c;
}

}  // namespace

namespace {

// The source of a page that is one picture and nothing else, as the figure window sends it:
// "<html><img src=NAME></img></html>" in any letter case, the end tag of the picture optional,
// the name bare or in double quotes and made of printing ASCII characters that read the same
// either way (no spaces, quotes, angle brackets, ampersands, equals signs or backquotes).
bool OnePictureSource(std::string_view markup, std::string* source) {
  auto take = [&markup](std::string_view word) {
    if (markup.size() < word.size() || strncasecmp(markup.data(), word.data(), word.size()) != 0) return false;
    markup.remove_prefix(word.size());
    return true;
  };
  if (!take("<html><img src=")) return false;
  bool quoted = take("\"");
  size_t n = 0;
  while (n < markup.size() && markup[n] > ' ' && markup[n] < 0x7F && !strchr("\"'<>&=`", markup[n])) n++;
  if (n == 0) return false;
  *source = std::string(markup.substr(0, n));
  markup.remove_prefix(n);
  if (quoted && !take("\"")) return false;
  if (!take(">")) return false;
  take("</img>");
  return take("</html>") && markup.empty();
}

// Ascent and descent of the body's text line, which a picture on it stands on: false when the
// font's line is not just the two (the engine would add leading that this page does not).
bool BodyLine(Container& container, int* ascent, int* descent) {
  Font* font = AcquireFont(container.get_default_font_name(), kDefaultFontSize, 400, false, 0);
  *ascent = font->ascent;
  *descent = font->descent;
  bool plain = font->height == font->ascent + font->descent;
  ReleaseFont(font);
  return plain;
}

}  // namespace

// A page of one picture is laid out and painted as the engine would lay out and paint its
// document (the html, head, body and img elements), without building one: the document's
// styles cost as much as decoding the picture, and the figure window shows nothing else.
bool Page::Impl::LoadOnePicture(const std::string& wanted) {
  std::string source;
  if (!OnePictureSource(wanted, &source) || !BodyLine(*container, &lineAscent, &lineDescent)) return false;
  markup = wanted;
  spaces = container->drawSpaces;
  picture = std::move(source);
  onePicture = true;
  container->requests.assign(1, picture);
  return true;
}

litehtml::size Page::Impl::PictureBox() {
  litehtml::size box;
  container->get_image_size(picture.c_str(), "", box);
  return box;
}

// The picture stands on the body's first line inside its margins: its bottom on the baseline,
// the line as tall as the text's line or the picture and the text's descent below the baseline.
void Page::Impl::LayOutOnePicture() {
  litehtml::size box = PictureBox();
  int baseline = kBodyMargin + std::max(lineAscent, box.height);
  pictureTop = baseline - box.height;
  width = std::max(container->viewWidth, kBodyMargin + box.width);
  height = baseline + lineDescent + kBodyMargin;
  links.clear();
}

// The picture drawn as the engine draws an <img>: the container's background of its box.
void Page::Impl::PaintOnePicture(cairo_t* cr, int scrollY, const litehtml::position& clip) {
  litehtml::size box = PictureBox();
  if (box.width <= 0 || box.height <= 0) return;
  litehtml::background_paint bg;
  bg.image = picture;
  bg.color = litehtml::web_color(0, 0, 0, 0);
  bg.clip_box = litehtml::position(kBodyMargin, pictureTop - scrollY, box.width, box.height);
  bg.origin_box = bg.border_box = bg.clip_box;
  bg.image_size = box;
  bg.position_x = kBodyMargin;
  bg.position_y = pictureTop - scrollY;
  bg.is_root = false;
  container->painting = cr;
  container->paintClip = clip;
  container->draw_background(reinterpret_cast<litehtml::uint_ptr>(cr), bg);
  container->EndPaint();
}

// Link boxes in document coordinates. An inline link's boxes (one per line it covers) are given
// relative to its parent's content box.
void Page::Impl::CollectLinks() {
  links.clear();
  if (!document || !document->root()) return;
  std::vector<litehtml::element::ptr> stack{document->root()};
  while (!stack.empty()) {
    litehtml::element::ptr el = stack.back();
    stack.pop_back();
    if (el->get_display() == litehtml::display_none) continue;
    if (IsLink(el)) {
      litehtml::position::vector boxes;
      if (el->get_display() == litehtml::display_inline && el->parent()) {
        el->get_inline_boxes(boxes);
        litehtml::position origin = el->parent()->get_placement();
        for (auto& box : boxes) {
          box.x += origin.x;
          box.y += origin.y;
        }
      } else {
        boxes.push_back(el->get_placement());
      }
      for (const auto& box : boxes)
        if (box.width > 0 && box.height > 0) links.push_back({el->get_attr("href"), box.x, box.y, box.width, box.height});
    }
    for (size_t i = el->get_children_count(); i-- > 0;) stack.push_back(el->get_child(int(i)));
  }
}

namespace {

bool HasClass(const litehtml::element::ptr& el, std::string_view wanted) {
  const char* classes = el->get_attr("class");
  std::string_view list = classes ? classes : "";
  while (!list.empty()) {
    size_t end = list.find(' ');
    if (list.substr(0, end) == wanted) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

// Elements whose lines a page must not part (kPrintKeepTogether), or that must stay with the line
// after them (kPrintKeepWithNext), add a span over all of it; `spans` stays sorted.
void Page::Impl::AddKeptTogether(std::vector<std::pair<int, int>>& spans) const {
  if (!document || !document->root()) return;
  std::vector<std::pair<int, int>> kept;
  std::vector<litehtml::element::ptr> stack{document->root()};
  while (!stack.empty()) {
    litehtml::element::ptr el = stack.back();
    stack.pop_back();
    if (el->get_display() == litehtml::display_none) continue;
    bool together = HasClass(el, kPrintKeepTogether), withNext = HasClass(el, kPrintKeepWithNext);
    if ((together || withNext) && el->get_display() != litehtml::display_inline) {
      litehtml::position box = el->get_placement();
      int bottom = box.bottom();
      if (withNext) {
        auto next = std::lower_bound(spans.begin(), spans.end(), std::make_pair(bottom, 0));
        if (next != spans.end()) bottom = std::max(bottom, next->second);
      }
      if (bottom > box.top()) kept.emplace_back(box.top(), bottom);
    }
    for (size_t i = el->get_children_count(); i-- > 0;) stack.push_back(el->get_child(int(i)));
  }
  spans.insert(spans.end(), kept.begin(), kept.end());
  std::sort(spans.begin(), spans.end());
}

// The shown page goes to the front of the kept ones when it has no pictures, to the front of the
// shared ones (without its pictures) when it is a small page of pictures; the page goes on with a
// new container.
void Page::Impl::KeepCurrent() {
  if (!document) return;
  bool pictures = !container->requests.empty();
  if (markup.size() > (pictures ? kSharedPageBytes : kKeptBytes)) return;
  std::unique_ptr<Container> next = ContainerLike(*container);
  if (pictures) {
    container->ClearPictures();
    std::list<KeptPage>& shared = SharedPages();
    std::erase_if(shared, [&](const KeptPage& k) { return k.markup == markup && k.spaces == spaces; });
    // Laid out again once its pictures are back, as a new document would be.
    shared.push_front({std::move(container), std::move(markup), spaces, std::move(document), {}, 0, 0, -1, -1, {}});
    if (shared.size() > kSharedPages) shared.pop_back();
  } else {
    kept.push_front({std::move(container), std::move(markup), spaces, std::move(document), std::move(links), width,
                     height, laidWidth, laidHeight, std::move(measures)});
    size_t bytes = 0;
    size_t count = 0;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      bytes += it->markup.size();
      if (++count > kKeptPages || bytes > kKeptBytes) {
        kept.erase(it, kept.end());
        break;
      }
    }
  }
  container = std::move(next);
}

// Makes a kept page the shown one, with the view's settings.
void Page::Impl::Adopt(KeptPage&& k) {
  std::unique_ptr<Container> settings = std::move(container);
  container = std::move(k.container);
  bool reshrink = container->shrink != settings->shrink;
  container->viewWidth = settings->viewWidth;
  container->viewHeight = settings->viewHeight;
  container->shrink = settings->shrink;
  container->drawSpaces = settings->drawSpaces;
  markup = std::move(k.markup);
  spaces = k.spaces;
  document = std::move(k.document);
  links = std::move(k.links);
  width = k.width;
  height = k.height;
  laidWidth = reshrink ? -1 : k.laidWidth;
  laidHeight = reshrink ? -1 : k.laidHeight;
  measures = reshrink ? std::vector<Measure>() : std::move(k.measures);
}

// Makes the kept page of this markup the shown one; false when none is kept.
bool Page::Impl::TakeKept(const std::string& wanted) {
  auto same = [&](const KeptPage& k) { return k.markup == wanted && k.spaces == container->drawSpaces; };
  for (std::list<KeptPage>* pages : {&kept, &SharedPages()}) {
    auto it = std::find_if(pages->begin(), pages->end(), same);
    if (it == pages->end()) continue;
    Adopt(std::move(*it));
    pages->erase(it);
    return true;
  }
  return false;
}

Page::Page() : impl_(std::make_unique<Impl>()) {}

void Page::ForgetSharedPages() { SharedPages().clear(); }

Page::~Page() {
  Clear();
  impl_->kept.clear();
}

void Page::Load(const std::string& markup) {
  Clear();
  if (impl_->LoadOnePicture(markup) || impl_->TakeKept(markup)) return;
  impl_->markup = markup;
  impl_->spaces = impl_->container->drawSpaces;
  impl_->document = litehtml::document::createFromString(BoundedMarkup(GlueWords(markup)).c_str(),
                                                         impl_->container.get(), &SharedContext());
}

void Page::Clear() {
  impl_->KeepCurrent();
  impl_->document.reset();
  impl_->markup.clear();
  impl_->container->requests.clear();
  impl_->container->ClearPictures();
  impl_->links.clear();
  impl_->width = impl_->height = 0;
  impl_->laidWidth = impl_->laidHeight = -1;
  impl_->measures.clear();
  impl_->picture.clear();
  impl_->onePicture = false;
}

bool Page::Loaded() const { return impl_->document != nullptr || impl_->onePicture; }

const std::vector<std::string>& Page::ImageRequests() const { return impl_->container->requests; }

void Page::SetImage(const std::string& source, cairo_surface_t* surface, int width, int height) {
  impl_->container->SetPicture(source, surface, width, height);
  impl_->laidWidth = impl_->laidHeight = -1;  // the picture's box changes the layout
  impl_->measures.clear();
}

void Page::SetShrink(bool on) {
  if (impl_->container->shrink == on) return;
  impl_->container->shrink = on;
  impl_->laidWidth = impl_->laidHeight = -1;
  impl_->measures.clear();
}

void Page::SetDrawSpaces(bool on) { impl_->container->drawSpaces = on; }

void Page::Layout(int viewWidth, int viewHeight) {
  Container& c = *impl_->container;
  c.viewWidth = std::max(0, viewWidth);
  c.viewHeight = std::max(0, viewHeight);
  if (impl_->onePicture) impl_->LayOutOnePicture();
  if (!impl_->document) return;
  // A page laid out for this size before (a kept page shown again) is laid out already.
  if (impl_->laidWidth == c.viewWidth && impl_->laidHeight == c.viewHeight) return;
  impl_->laidWidth = c.viewWidth;
  impl_->laidHeight = c.viewHeight;
  impl_->document->render(c.viewWidth);
  impl_->width = std::max(impl_->document->width(), 0);
  impl_->height = std::max(impl_->document->height(), 0);
  impl_->CollectLinks();
  std::vector<Measure>& measures = impl_->measures;
  if (measures.size() >= kKeptMeasures) measures.erase(measures.begin());
  measures.push_back({c.viewWidth, c.viewHeight, impl_->width, impl_->height});
}

int Page::HeightAt(int viewWidth, int viewHeight) {
  viewWidth = std::max(0, viewWidth);
  viewHeight = std::max(0, viewHeight);
  if (impl_->onePicture) {
    Layout(viewWidth, viewHeight);
    return Height();
  }
  for (const Measure& m : impl_->measures)
    if (m.viewWidth == viewWidth && m.viewHeight == viewHeight) return m.height;
  Layout(viewWidth, viewHeight);
  return Height();
}

int Page::Width() const { return impl_->width; }
int Page::Height() const { return impl_->height; }

void Page::Paint(cairo_t* cr, int scrollY, int width, int height) {
  if (width <= 0 || height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (impl_->onePicture) impl_->PaintOnePicture(cr, scrollY, litehtml::position(0, 0, width, height));
  if (impl_->document) {
    litehtml::position clip(0, 0, width, height);
    impl_->container->painting = cr;
    impl_->container->paintClip = clip;
    impl_->document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -scrollY, &clip);
    impl_->container->EndPaint();
  }
  cairo_restore(cr);
}

std::vector<std::pair<int, int>> Page::InkSpans() {
  std::vector<std::pair<int, int>> spans;
  if (impl_->onePicture) {
    litehtml::size box = impl_->PictureBox();
    if (box.width > 0 && box.height > 0 && impl_->container->FindPicture(impl_->picture.c_str()))
      spans.emplace_back(impl_->pictureTop, impl_->pictureTop + box.height);
    return spans;
  }
  if (!impl_->document) return spans;
  // A paint of the whole page whose painted area lies far outside it: the container notes what
  // the page would draw, and draws nothing.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  impl_->container->inkSpans = &spans;
  impl_->container->painting = cr;
  impl_->container->paintClip = litehtml::position(-1000000, -1000000, 1, 1);
  litehtml::position whole(0, 0, std::max(1, impl_->width), std::max(1, impl_->height));
  impl_->document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &whole);
  impl_->container->EndPaint();
  impl_->container->inkSpans = nullptr;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  std::sort(spans.begin(), spans.end());
  impl_->AddKeptTogether(spans);
  return spans;
}

const std::vector<LinkBox>& Page::Links() const { return impl_->links; }

const LinkBox* Page::LinkAt(int x, int y) const {
  for (const LinkBox& link : impl_->links)
    if (x >= link.x && x < link.x + link.width && y >= link.y && y < link.y + link.height) return &link;
  return nullptr;
}

void EngineAlone(const std::string& markup, int viewWidth, int viewHeight, cairo_t* cr) {
  Container container;
  container.viewWidth = std::max(0, viewWidth);
  container.viewHeight = std::max(0, viewHeight);
  container.engineElements = true;
  litehtml::document::ptr document =
      litehtml::document::createFromString(markup.c_str(), &container, &EngineOwnContext());
  document->render(container.viewWidth);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  litehtml::position clip(0, 0, container.viewWidth, container.viewHeight);
  container.painting = cr;
  container.paintClip = clip;
  document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
  container.EndPaint();
  cairo_restore(cr);
}

}  // namespace qx::html
