// How an application hands its built-in resources (strings, accelerators, dialogs, bitmaps, icons)
// to the platform. LoadStringW, LoadAcceleratorsW, FindResourceW/LoadResource (dialogs),
// LoadBitmapW and LoadIconW answer from the table registered here.
#pragma once
#include "platform/win.h"

struct QxResourceTable {
  // Each returns null / 0 when the application has no resource with that number.
  const wchar_t* (*string)(UINT id);
  const ACCEL* (*accelerators)(UINT id, int* count);
  const DLGTEMPLATEW* (*dialog)(UINT id);
  // A new bitmap (the caller owns it and deletes it with DeleteObject).
  HBITMAP (*bitmap)(UINT id);
  // An icon is shown nowhere on the device screen; nonzero when the icon exists.
  BOOL (*hasIcon)(UINT id);
};

// Registers the application's resources; the table must live as long as the process.
void QxSetResources(const QxResourceTable* table);
