// What the pieces above the core lend it: the descriptors the waiting loops watch, raising the
// desktop window, the message-box hook of the test driver and the input panel's state for the
// window dump. The host and the shell set them; the core and the shell only call them.
#include <vector>

#include "platform/internal.h"

namespace qx {
namespace {

std::vector<WatchedDescriptor> g_watches;
void (*g_raise)() = nullptr;
MessageBoxHook g_messageBoxHook = nullptr;
bool (*g_panelUp)() = nullptr;
bool (*g_panelButtonHidden)() = nullptr;

}  // namespace

void WatchDescriptor(int fd, void (*onReady)(int fd)) {
  UnwatchDescriptor(fd);
  if (fd >= 0 && onReady) g_watches.push_back({fd, onReady});
}

void UnwatchDescriptor(int fd) {
  for (size_t i = 0; i < g_watches.size(); ++i) {
    if (g_watches[i].fd == fd) {
      g_watches.erase(g_watches.begin() + static_cast<long>(i));
      return;
    }
  }
}

const std::vector<WatchedDescriptor>& WatchedDescriptors() { return g_watches; }

void SetRaiseHandler(void (*raise)()) { g_raise = raise; }

void RaiseDesktopWindow() {
  if (g_raise) g_raise();
}

void SetMessageBoxHook(MessageBoxHook hook) { g_messageBoxHook = hook; }

bool MessageBoxAnsweredAtOnce(const std::wstring& text, const std::wstring& caption) {
  return g_messageBoxHook && g_messageBoxHook(text, caption);
}

void SetInputPanelQueries(bool (*up)(), bool (*buttonHidden)()) {
  g_panelUp = up;
  g_panelButtonHidden = buttonHidden;
}

bool InputPanelShown() { return g_panelUp && g_panelUp(); }
bool InputPanelButtonGone() { return g_panelButtonHidden && g_panelButtonHidden(); }

}  // namespace qx
