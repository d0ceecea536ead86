// The in-process clipboard: one text, shared by every edit control of the run.
#include <string>

#include "platform/internal.h"

namespace qx {
namespace {
std::wstring& Store() {
  static std::wstring text;
  return text;
}
}  // namespace

std::wstring ClipboardText() { return Store(); }

}  // namespace qx

BOOL SetClipboardTextW(LPCWSTR text) {
  qx::Store() = text ? text : L"";
  return TRUE;
}
