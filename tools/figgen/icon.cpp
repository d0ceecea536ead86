// qlxicon: draws the program's icon (a test tube on a blue tile) as SVG and as PNG files at the
// desktop's usual sizes, into the hicolor theme layout:
//   qlxicon OUTDIR   writes OUTDIR/scalable/apps/quellix.svg and OUTDIR/NxN/apps/quellix.png
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/figgen/shapes.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The drawing, on a 256-unit square.
void Draw(cairo_t* cr, double size) {
  cairo_scale(cr, size / 256.0, size / 256.0);
  // The tile.
  RoundRect(cr, 8, 8, 240, 240, 44);
  cairo_set_source_rgb(cr, 0.16, 0.33, 0.62);
  cairo_fill(cr);
  // A test tube, tilted, with its liquid.
  cairo_save(cr);
  cairo_translate(cr, 132, 118);
  cairo_rotate(cr, M_PI / 6);
  const double w = 56, top = -80, bottom = 72;
  cairo_new_path(cr);
  cairo_move_to(cr, -w / 2, top);
  cairo_line_to(cr, -w / 2, bottom - w / 2);
  cairo_arc_negative(cr, 0, bottom - w / 2, w / 2, M_PI, 0);
  cairo_line_to(cr, w / 2, top);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, -w, 8, 2 * w, bottom + w);
  cairo_set_source_rgb(cr, 0.93, 0.45, 0.20);
  cairo_fill(cr);
  cairo_restore(cr);
  // The rim.
  RoundRect(cr, -w / 2 - 12, top - 14, w + 24, 22, 8);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_restore(cr);
  // A reading line beside it: the reference's page.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 16);
  cairo_set_source_rgb(cr, 0.80, 0.88, 1.0);
  cairo_move_to(cr, 52, 200);
  cairo_line_to(cr, 112, 200);
  cairo_stroke(cr);
}

bool WritePng(const std::filesystem::path& file, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  Draw(cr, size);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

bool WriteSvg(const std::filesystem::path& file) {
  cairo_surface_t* s = cairo_svg_surface_create(file.c_str(), 256, 256);
  cairo_t* cr = cairo_create(s);
  Draw(cr, 256);
  cairo_destroy(cr);
  cairo_surface_finish(s);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qlxicon OUTDIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "scalable" / "apps", ec);
  if (!WriteSvg(out / "scalable" / "apps" / "quellix.svg")) {
    std::fprintf(stderr, "qlxicon: cannot write %s\n", (out / "scalable/apps/quellix.svg").c_str());
    return 1;
  }
  for (int size : kSizes) {
    fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir, ec);
    if (!WritePng(dir / "quellix.png", size)) {
      std::fprintf(stderr, "qlxicon: cannot write %s\n", (dir / "quellix.png").c_str());
      return 1;
    }
  }
  return 0;
}
