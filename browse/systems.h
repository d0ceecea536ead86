// The body-system window, opened from the first row of the More list.
#pragma once

#include "platform/win.h"

HWND OpenSystemBrowser(HWND parent, int major, int minor, int testNo);
