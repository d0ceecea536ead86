// Shared by the common controls: access to an image list's pictures for custom drawing.
#pragma once

#include <cairo.h>

#include "platform/commctrl.h"

namespace qx {

// The picture at index of an image list (ARGB32, owned by the list); null when there is none.
cairo_surface_t* ImageListImage(HIMAGELIST list, int index);

}  // namespace qx
