// The window dump (JSON), the contract that checks outside the code read: the screen size, the
// focus, the input panel and every live window in z-order from bottom to top, children after
// their parent, each with its common fields and its control's own fields.
#include <cstdio>

#include "platform/core/core.h"

namespace qx {

// ---- JSON ----

namespace {
void AppendEscaped(std::string& out, const std::string& utf8) {
  out += '"';
  for (char ch : utf8) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}
}  // namespace

// The first_ stack holds one flag per open object or array. Each value except the first in its
// container is preceded by a comma. A value at top level, with the stack empty, gets no comma. The
// key is written only when one is given, which is the case inside objects.
void Json::Separator(const char* key) {
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
  if (key) {
    AppendEscaped(out_, key);
    out_ += ':';
  }
}

void Json::BeginObject(const char* key) {
  Separator(key);
  out_ += '{';
  first_.push_back(true);
}

// The empty check keeps an unmatched End call from popping an empty stack. The closing brace is
// still written.
void Json::EndObject() {
  out_ += '}';
  if (!first_.empty()) first_.pop_back();
}

void Json::BeginArray(const char* key) {
  Separator(key);
  out_ += '[';
  first_.push_back(true);
}

void Json::EndArray() {
  out_ += ']';
  if (!first_.empty()) first_.pop_back();
}

void Json::String(const char* key, const std::wstring& value) { String(key, Utf8FromWide(value)); }

void Json::String(const char* key, const std::string& utf8) {
  Separator(key);
  AppendEscaped(out_, utf8);
}

void Json::Int(const char* key, long long value) {
  Separator(key);
  out_ += std::to_string(value);
}

void Json::Bool(const char* key, bool value) {
  Separator(key);
  out_ += value ? "true" : "false";
}

// Writes the rectangle as [left, top, width, height]. For example, left 10, top 20, right 110,
// bottom 70 becomes [10,20,100,50].
void Json::Rect(const char* key, const RECT& r) {
  Separator(key);
  out_ += '[' + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right - r.left) + ',' +
          std::to_string(r.bottom - r.top) + ']';
}

void Json::IntList(const char* key, const std::vector<int>& values) {
  Separator(key);
  out_ += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out_ += ',';
    out_ += std::to_string(values[i]);
  }
  out_ += ']';
}

// ---- The dump ----

namespace {

// The handle's numeric value lets the focus, parent and owner fields name windows by the same
// number as their "handle" field. A null handle becomes 0.
long long HandleNumber(HWND h) { return static_cast<long long>(reinterpret_cast<uintptr_t>(h)); }

// Walks the tree in pre-order: a window, then each window in its zorder list with that window's
// own subtree. This places children after their parent. A handle that Find does not know is
// skipped together with everything below it.
void CollectTree(HWND hwnd, std::vector<HWND>& out) {
  core::Window* w = core::Find(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  for (HWND c : w->zorder) CollectTree(c, out);
}

// The text as the window gives it through WM_GETTEXT (an edit control keeps its own).
std::wstring WindowText(HWND hwnd) {
  int len = GetWindowTextLengthW(hwnd);
  if (len <= 0) return std::wstring();
  // Caps the buffer at 4M characters, whatever length the window reports.
  if (len > (1 << 22)) len = 1 << 22;
  std::wstring buf(static_cast<size_t>(len) + 1, L'\0');
  int n = GetWindowTextW(hwnd, buf.data(), len + 1);
  if (n < 0) n = 0;
  // Clamps the copied count into 0..len, so the resize never reaches past the buffer.
  if (n > len) n = len;
  buf.resize(static_cast<size_t>(n));
  return buf;
}

}  // namespace

std::string DumpWindows() {
  std::vector<HWND> order;
  for (HWND top : core::TopLevelZOrder()) CollectTree(top, order);

  Json json;
  json.BeginObject();
  json.BeginObject("screen");
  json.Int("width", kScreenWidth);
  json.Int("height", kScreenHeight);
  json.EndObject();
  json.Int("focus", HandleNumber(GetFocus()));
  json.BeginObject("sip");
  json.Bool("up", InputPanelShown());
  json.Bool("buttonHidden", InputPanelButtonGone());
  json.EndObject();
  json.BeginArray("windows");
  for (HWND h : order) {
    // The text is read before Find because reading it runs the window's own WM_GETTEXT handling.
    // The Find that follows then checks that the window is still known.
    std::wstring text = WindowText(h);
    core::Window* w = core::Find(h);
    if (!w) continue;
    json.BeginObject();
    json.Int("handle", HandleNumber(h));
    json.String("class", w->cls->name);
    json.Int("id", w->id);
    json.Int("parent", HandleNumber(w->parent));
    json.Int("owner", HandleNumber(w->owner));
    json.Bool("visible", core::ReallyVisible(w));
    json.Bool("enabled", !(w->style & WS_DISABLED));
    json.String("text", text);
    json.Rect("rect", core::ScreenRect(w));
    json.Int("style", static_cast<long long>(w->style));
    // A control writes its own fields into the same object, after the common ones.
    if (w->control) w->control->DumpFields(json);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  // A trailing newline ends the dump.
  return json.Text() + "\n";
}

}  // namespace qx
