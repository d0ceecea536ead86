// Reset of the platform, per-control data, and the desktop close handler (the start-up, which
// knows every piece, is the host's: platform/host/start.cpp).
#include "platform/core/core.h"

namespace qx {
namespace {
DesktopCloseHandler g_desktopClose = nullptr;
}  // namespace

void SetControlData(HWND hwnd, std::unique_ptr<ControlData> data) {
  if (core::Window* w = core::Find(hwnd)) w->control = std::move(data);
}

ControlData* GetControlData(HWND hwnd) {
  core::Window* w = core::Find(hwnd);
  return w ? w->control.get() : nullptr;
}

bool PassesTapsThrough(HWND hwnd) {
  core::Window* w = core::Find(hwnd);
  return w && w->control && w->control->PassesTaps(w->style);
}

void ResetPlatform() {
  core::ForgetAllWindows();
  core::ResetMessageState();
  core::ResetFocusState();
  core::ResetPaintState();
  core::ResetDialogState();
  core::ForgetAllClasses();
  core::ForgetAccelerators();
  core::ResetResourceState();
  SetIdleHandler(nullptr);
  SetFindWindowHook(nullptr);
  SetForeignForegroundHook(nullptr);
  g_desktopClose = nullptr;
}

void SetDesktopCloseHandler(DesktopCloseHandler handler) { g_desktopClose = handler; }
DesktopCloseHandler GetDesktopCloseHandler() { return g_desktopClose; }

}  // namespace qx
