// Image lists: equally sized images cut from bitmap strips, drawn by the list view and the toolbar.
// Also the common-controls initialisation, which has nothing left to do here because the
// platform registers its control classes at start-up.
#include <cairo.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/commctrl.h"
#include "platform/commctrl/commctrl_local.h"
#include "platform/internal.h"

namespace {

struct ImageList {
  int cx = 0, cy = 0;
  UINT flags = 0;
  // One ARGB32 surface per image: the list owns copies, so the caller may delete its bitmaps.
  std::vector<cairo_surface_t*> images;
  ~ImageList() {
    for (cairo_surface_t* s : images) cairo_surface_destroy(s);
  }
};

// Handles are numbers never reused, so a destroyed list is recognised and ignored safely.
std::map<uintptr_t, std::unique_ptr<ImageList>>& Lists() {
  static auto* lists = new std::map<uintptr_t, std::unique_ptr<ImageList>>();
  return *lists;
}
uintptr_t g_nextList = 1;

ImageList* Find(HIMAGELIST handle) {
  auto it = Lists().find(reinterpret_cast<uintptr_t>(handle));
  return it == Lists().end() ? nullptr : it->second.get();
}

// Largest image list side accepted; larger requests fail rather than allocate without bound.
constexpr int kMaxImageSide = 4096;

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) { return icc != nullptr; }
void InitCommonControls() {}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  (void)initial;
  (void)grow;
  if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide) return nullptr;
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  uintptr_t id = g_nextList++;
  Lists()[id] = std::move(list);
  return reinterpret_cast<HIMAGELIST>(id);
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  ImageList* list = Find(handle);
  if (!list || !image) return -1;
  cairo_surface_t* src = qx::BitmapSurface(image);
  if (!src || cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) return -1;
  int width = cairo_image_surface_get_width(src);
  int height = cairo_image_surface_get_height(src);
  int count = width / list->cx;
  if (count <= 0 || height <= 0) return -1;
  cairo_surface_t* maskSurface = mask ? qx::BitmapSurface(mask) : nullptr;
  cairo_surface_flush(src);

  int first = static_cast<int>(list->images.size());
  for (int i = 0; i < count; ++i) {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, list->cx, list->cy);
    cairo_t* cr = cairo_create(img);
    cairo_set_source_surface(cr, src, -i * list->cx, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // A monochrome-style mask: white pixels of the mask make the image transparent there.
    if (maskSurface && cairo_surface_status(maskSurface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(maskSurface) != CAIRO_FORMAT_INVALID) {
      cairo_surface_flush(maskSurface);
      cairo_surface_flush(img);
      int mw = cairo_image_surface_get_width(maskSurface);
      int mh = cairo_image_surface_get_height(maskSurface);
      int mstride = cairo_image_surface_get_stride(maskSurface);
      cairo_format_t mfmt = cairo_image_surface_get_format(maskSurface);
      const unsigned char* mdata = cairo_image_surface_get_data(maskSurface);
      unsigned char* data = cairo_image_surface_get_data(img);
      int stride = cairo_image_surface_get_stride(img);
      if (mdata && data && (mfmt == CAIRO_FORMAT_RGB24 || mfmt == CAIRO_FORMAT_ARGB32)) {
        for (int y = 0; y < list->cy && y < mh; ++y) {
          for (int x = 0; x < list->cx; ++x) {
            int mx = i * list->cx + x;
            if (mx >= mw) break;
            uint32_t m = *reinterpret_cast<const uint32_t*>(mdata + y * mstride + mx * 4);
            if ((m & 0xFFFFFF) == 0xFFFFFF) *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = 0;
          }
        }
        cairo_surface_mark_dirty(img);
      }
    }
    list->images.push_back(img);
  }
  return first;
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  return Lists().erase(reinterpret_cast<uintptr_t>(handle)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageList* list = Find(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  ImageList* list = Find(handle);
  if (!list) return FALSE;
  if (cx) *cx = list->cx;
  if (cy) *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
  (void)style;
  ImageList* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  cairo_t* cr = qx::DcCairo(dc);
  if (!cr) return FALSE;
  cairo_save(cr);
  cairo_set_source_surface(cr, list->images[index], x, y);
  // Whole pixels on a window drawn at a larger screen scale, as BitBlt draws bitmaps.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, list->cx, list->cy);
  cairo_fill(cr);
  cairo_restore(cr);
  return TRUE;
}

namespace qx {

cairo_surface_t* ImageListImage(HIMAGELIST handle, int index) {
  ImageList* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  return list->images[index];
}

}  // namespace qx
