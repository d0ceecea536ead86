// Image lists: equally sized images cut from bitmap strips, drawn by the list view and the toolbar.
// Also the common-controls initialisation, which has nothing left to do here because the
// platform registers its control classes at start-up.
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
  // One alpha bitmap per image: the list owns copies, so the caller may delete its bitmaps.
  std::vector<HBITMAP> images;
  ~ImageList() {
    for (HBITMAP b : images) DeleteObject(b);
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

namespace {

// A monochrome-style mask: where the mask (at the image's place in the strip) is white, the
// image is transparent.
void ApplyMask(HBITMAP image, const qx::BitmapPixels& mask, int maskX) {
  qx::BitmapPixels img;
  if (!qx::GetBitmapPixels(image, &img)) return;
  for (int y = 0; y < img.height && y < mask.height; ++y) {
    for (int x = 0; x < img.width && maskX + x < mask.width; ++x) {
      uint32_t m = mask.pixels[static_cast<size_t>(y) * mask.stride + maskX + x];
      if ((m & 0xFFFFFF) == 0xFFFFFF) img.pixels[static_cast<size_t>(y) * img.stride + x] = 0;
    }
  }
  qx::BitmapPixelsChanged(image);
}

}  // namespace

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  ImageList* list = Find(handle);
  qx::BitmapPixels strip;
  if (!list || !image || !qx::GetBitmapPixels(image, &strip)) return -1;
  int count = strip.width / list->cx;
  if (count <= 0 || strip.height <= 0) return -1;
  qx::BitmapPixels maskPixels;
  bool masked = mask && qx::GetBitmapPixels(mask, &maskPixels);

  int first = static_cast<int>(list->images.size());
  for (int i = 0; i < count; ++i) {
    HBITMAP img = qx::CopyBitmapPart(image, i * list->cx, 0, list->cx, list->cy);
    if (!img) break;
    if (masked) ApplyMask(img, maskPixels, i * list->cx);
    list->images.push_back(img);
  }
  return static_cast<int>(list->images.size()) > first ? first : -1;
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
  return qx::DrawBitmap(dc, x, y, list->images[index]);
}

namespace qx {

HBITMAP ImageListImage(HIMAGELIST handle, int index) {
  ImageList* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  return list->images[index];
}

}  // namespace qx
