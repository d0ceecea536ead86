// One page of the HTML view apart from its window: parsed from markup, laid out at a width,
// painted on cairo at a scroll position. It lists the pictures it wants by source name and the
// boxes of its links. Coordinates are the document's, in pixels, origin at its top-left.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qx::html {

struct LinkBox {
  std::string href;  // exactly as written in the page
  int x, y, width, height;
};

class Page {
 public:
  Page();
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Parses UTF-8 markup as the page, replacing the previous one and forgetting its pictures.
  // The replaced page is kept (pages without pictures only; the most recent ones, at most
  // kKeptPages of them and kKeptBytes of markup in all), so that loading the same markup again
  // takes it back parsed and laid out: returning to a page costs only its paint. A small page of
  // pictures (a figure's) is kept for every page of the process once replaced or destroyed,
  // without its pictures: loading it again in any view takes it back parsed, and it asks for its
  // pictures again. A page that is one picture and nothing else is not built as a document at
  // all: it is laid out and painted as the engine would do it, and asks for its picture.
  void Load(const std::string& markup);
  static constexpr size_t kKeptPages = 16;
  static constexpr size_t kKeptBytes = 160 * 1024;
  // Forgets the small pages of pictures kept for the process: the next load of one builds it
  // anew, as at its first showing (benchmarks of a first showing).
  static void ForgetSharedPages();
  // Drops the document and its pictures: an empty page (the document is kept as Load says).
  void Clear();
  bool Loaded() const;
  // Sources of the pictures the page asks for, one per picture in document order.
  const std::vector<std::string>& ImageRequests() const;
  // The picture of a source: a referenced surface drawn at its own size in a box of
  // width × height pixels; a null surface shows no picture and takes no room.
  void SetImage(const std::string& source, cairo_surface_t* surface, int width, int height);
  // On: pictures wider than the view are shown scaled down to its width (the default).
  void SetShrink(bool on);
  // On: the spaces between words are drawn as text, so that a PDF made of the page holds them
  // (off by default). Takes effect at the next Load.
  void SetDrawSpaces(bool on);

  // Lays the page out for a view of that size; the page may end up wider than the view (a
  // long word), never narrower.
  void Layout(int viewWidth, int viewHeight);
  int Width() const;
  int Height() const;
  // The page's height laid out for a view of that size, without laying it out again when it was
  // laid out for that size before (and neither it nor its pictures changed since). The page may
  // be left laid out for that size or as it was: call Layout for the size to show.
  int HeightAt(int viewWidth, int viewHeight);
  // Paints every pixel of the view's area (0, 0, width, height), opaque white first, with the page
  // scrolled by scrollY; nothing is drawn outside that area.
  void Paint(cairo_t* cr, int scrollY, int width, int height);

  // The top and bottom of every line of text and every picture of the laid-out page, in document
  // pixels, sorted: a cut between pages that crosses none of them cuts nothing in half. A block
  // of class kPrintKeepTogether (platform/print.h) adds one span over the whole block, one of
  // kPrintKeepWithNext one down to the end of the line after it.
  std::vector<std::pair<int, int>> InkSpans();

  const std::vector<LinkBox>& Links() const;
  // The link under a document point, or null.
  const LinkBox* LinkAt(int x, int y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The layout engine alone on a page: the markup as it is (no words glued) parsed into the engine's
// own elements with the whole user-agent style sheet as the engine's (none of the view's element
// classes, kept styles or kept pages), laid out once for a view of that size, painted through the
// same text drawing on white, and let go. What the engine's own work on the page costs, which
// benchmarks measure as a floor. For markup the program made: the engine's elements take
// attributes as they come.
void EngineAlone(const std::string& markup, int viewWidth, int viewHeight, cairo_t* cr);

}  // namespace qx::html
