// The request lines that programs exchange for the single-instance service (single_instance.cpp):
// "FIND\t<class>\t<title>" and "RAISE\t<class>\t<title>\t<0|1>", a window name written "-" for
// null, "#<number>" for a class atom and "=<UTF-8 text>" for a text. The lines come from another
// process, so parsing takes any bytes.
#pragma once

#include <string>

#include "platform/win.h"

namespace qx {

// A window name as FindWindowW takes it: null, an atom or a text.
struct WindowName {
  bool null = true;
  WORD atom = 0;       // nonzero: a class atom
  std::wstring text;   // otherwise, when not null
  LPCWSTR Get() const { return null ? nullptr : atom ? MAKEINTRESOURCE(atom) : text.c_str(); }
};

struct InstanceRequest {
  bool raise = false;  // RAISE, else FIND
  WindowName cls, title;
  bool owned = false;  // RAISE: also raise the owned windows (SetForegroundWindow's lowest bit)
};

// The field of a name; tabs and line ends inside a text become spaces.
std::string EncodeWindowName(LPCWSTR name);
// False for a line that is not a well-formed request.
bool ParseInstanceRequest(const std::string& line, InstanceRequest* out);

}  // namespace qx
