// One page of the HTML view: see html_page.h.
#include "platform/htmlview/html_page.h"

#include <algorithm>
#include <cstring>

#include "platform/htmlview/html_container.h"
#include "platform/htmlview/html_text.h"

namespace qx::html {

struct Page::Impl {
  Container container;
  litehtml::document::ptr document;
  std::vector<LinkBox> links;
  int width = 0;
  int height = 0;

  void CollectLinks();
};

namespace {

bool IsLink(const litehtml::element::ptr& el) {
  const char* tag = el->get_tagName();
  const char* href = el->get_attr("href");
  return tag && !strcasecmp(tag, "a") && href && *href;
}

}  // namespace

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

Page::Page() : impl_(std::make_unique<Impl>()) {}

Page::~Page() { Clear(); }

void Page::Load(const std::string& markup) {
  Clear();
  impl_->document = litehtml::document::createFromString(BoundedMarkup(GlueWords(markup)).c_str(),
                                                         &impl_->container, &SharedContext());
}

void Page::Clear() {
  impl_->document.reset();
  impl_->container.requests.clear();
  impl_->container.ClearPictures();
  impl_->links.clear();
  impl_->width = impl_->height = 0;
}

bool Page::Loaded() const { return impl_->document != nullptr; }

const std::vector<std::string>& Page::ImageRequests() const { return impl_->container.requests; }

void Page::SetImage(const std::string& source, cairo_surface_t* surface, int width, int height) {
  impl_->container.SetPicture(source, surface, width, height);
}

void Page::SetShrink(bool on) { impl_->container.shrink = on; }

void Page::Layout(int viewWidth, int viewHeight) {
  Container& c = impl_->container;
  c.viewWidth = std::max(0, viewWidth);
  c.viewHeight = std::max(0, viewHeight);
  if (!impl_->document) return;
  impl_->document->render(c.viewWidth);
  impl_->width = std::max(impl_->document->width(), 0);
  impl_->height = std::max(impl_->document->height(), 0);
  impl_->CollectLinks();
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
  if (impl_->document) {
    litehtml::position clip(0, 0, width, height);
    impl_->container.painting = cr;
    impl_->container.paintClip = clip;
    impl_->document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -scrollY, &clip);
    impl_->container.EndPaint();
  }
  cairo_restore(cr);
}

const std::vector<LinkBox>& Page::Links() const { return impl_->links; }

const LinkBox* Page::LinkAt(int x, int y) const {
  for (const LinkBox& link : impl_->links)
    if (x >= link.x && x < link.x + link.width && y >= link.y && y < link.y + link.height) return &link;
  return nullptr;
}

}  // namespace qx::html
