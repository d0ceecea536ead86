// Shared by the common controls: access to an image list's pictures for custom drawing.
#pragma once

#include "platform/commctrl.h"

namespace qx {

// The picture at index of an image list (an alpha bitmap owned by the list); null when there is
// none.
HBITMAP ImageListImage(HIMAGELIST list, int index);

}  // namespace qx
