// Start-up and reset of the platform, per-control data, and the desktop close handler.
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

void InitPlatform() {
  RegisterStaticClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterScrollBarClass();
  RegisterListViewClass();
  RegisterToolbarClass();
  RegisterInputPanelClass();
  core::RegisterDialogClasses();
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
