// Modules and resources: the running program's path, the built-in HTML view library, and the
// application's own resources (strings, accelerators, dialogs, bitmaps, icons) as registered with
// QxSetResources.
#include <unistd.h>

#include <climits>
#include <deque>
#include <map>

#include "platform/core/core.h"
#include "platform/resources.h"

namespace qx::core {
namespace {

const QxResourceTable* g_resources = nullptr;

// The one library the platform has built in.
const HMODULE kHtmlViewModule = reinterpret_cast<HMODULE>(uintptr_t(0x7E0000));
const HINSTANCE kAppInstance = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));
int g_htmlViewLoads = 0;

struct ResourceRecord {
  ULONG_PTR type;
  UINT id;
  const void* data;
  DWORD size;
};
std::deque<ResourceRecord> g_records;  // stable addresses: an HRSRC points at its record
std::map<std::pair<ULONG_PTR, UINT>, ResourceRecord*> g_recordIndex;

// Small resource bitmaps (icons, arrows, the close box) are drawn once and kept: windows load
// them at every paint or every opening, and a copy costs far less than the drawing. A larger one
// (a title picture, loaded once) is drawn at each load rather than kept for nothing.
constexpr long kKeptBitmapPixels = 64 * 64;
std::map<UINT, HBITMAP> g_keptBitmaps;

void ForgetKeptBitmaps() {
  for (auto& [id, bitmap] : g_keptBitmaps) DeleteObject(bitmap);
  g_keptBitmaps.clear();
}

bool ResourceId(LPCWSTR name, UINT* id) {
  if (!name || !IS_INTRESOURCE(name)) return false;
  *id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  return true;
}

// Bytes of a file name are widened one to one through the device code page, so that the
// application's own narrowing of the path gives back exactly the same bytes.
wchar_t WidenByte(unsigned char b) {
  static const wchar_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
  return static_cast<wchar_t>(b);
}

}  // namespace

const DLGTEMPLATEW* FindDialogTemplate(UINT id) {
  return g_resources && g_resources->dialog ? g_resources->dialog(id) : nullptr;
}

void ResetResourceState() {
  g_resources = nullptr;
  g_records.clear();
  g_recordIndex.clear();
  g_htmlViewLoads = 0;
  ForgetKeptBitmaps();
}

}  // namespace qx::core

namespace qx {
HINSTANCE AppInstance() { return core::kAppInstance; }
}  // namespace qx

using namespace qx::core;

void QxSetResources(const QxResourceTable* table) {
  if (table != g_resources) ForgetKeptBitmaps();
  g_resources = table;
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buf, DWORD size) {
  if (!buf || size == 0) return 0;
  char path[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
  if (n <= 0) {
    buf[0] = 0;
    return 0;
  }
  DWORD len = static_cast<DWORD>(n);
  // Truncated like the device does: as much as fits, terminated, and the size returned.
  DWORD copy = len < size ? len : size - 1;
  for (DWORD i = 0; i < copy; ++i) buf[i] = WidenByte(static_cast<unsigned char>(path[i]));
  buf[copy] = 0;
  return len < size ? len : size;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) return kAppInstance;
  if (LowerAscii(name) == L"htmlview.dll" && g_htmlViewLoads > 0) return kHtmlViewModule;
  return nullptr;
}

HMODULE LoadLibraryW(LPCWSTR name) {
  if (!name || LowerAscii(name) != L"htmlview.dll") return nullptr;
  ++g_htmlViewLoads;
  return kHtmlViewModule;
}

BOOL FreeLibrary(HMODULE module) {
  if (module != kHtmlViewModule || g_htmlViewLoads <= 0) return FALSE;
  --g_htmlViewLoads;
  return TRUE;
}

int LoadStringW(HINSTANCE, UINT id, LPWSTR buf, int max) {
  const wchar_t* s = g_resources && g_resources->string ? g_resources->string(id) : nullptr;
  if (!buf) return 0;
  if (max == 0) {
    // The read-only form: a pointer to the string itself.
    *reinterpret_cast<const wchar_t**>(buf) = s;
    return s ? static_cast<int>(wcslen(s)) : 0;
  }
  if (max < 0) return 0;
  buf[0] = 0;
  if (!s) return 0;
  int n = static_cast<int>(wcslen(s));
  if (n > max - 1) n = max - 1;
  std::wmemcpy(buf, s, static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  UINT id;
  if (!ResourceId(name, &id) || !g_resources || !g_resources->hasIcon || !g_resources->hasIcon(id)) return nullptr;
  // An icon shows nowhere on the device screen; the handle only says that it exists.
  return reinterpret_cast<HICON>(uintptr_t(0x10000) + id * 2);
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR) {
  // The device has no cursor; any request gets the one stylus "cursor".
  return reinterpret_cast<HCURSOR>(uintptr_t(0x20000));
}

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name) {
  UINT id;
  if (!ResourceId(name, &id) || !g_resources || !g_resources->bitmap) return nullptr;
  auto kept = g_keptBitmaps.find(id);
  if (kept != g_keptBitmaps.end()) {
    if (HBITMAP copy = qx::CopyBitmap(kept->second)) return copy;
  }
  HBITMAP made = g_resources->bitmap(id);
  BITMAP info{};
  if (made && kept == g_keptBitmaps.end() && GetObjectW(made, sizeof info, &info) && !info.bmBits &&
      long(info.bmWidth) * info.bmHeight <= kKeptBitmapPixels) {
    if (HBITMAP copy = qx::CopyBitmap(made)) g_keptBitmaps[id] = copy;
  }
  return made;
}

HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR name) {
  UINT id;
  if (!ResourceId(name, &id) || !g_resources || !g_resources->accelerators) return nullptr;
  int count = 0;
  const ACCEL* entries = g_resources->accelerators(id, &count);
  return entries ? CreateAcceleratorTableW(entries, count) : nullptr;
}

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
  UINT id;
  if (!ResourceId(name, &id) || !type || !IS_INTRESOURCE(type) || !g_resources) return nullptr;
  ULONG_PTR kind = reinterpret_cast<ULONG_PTR>(type);
  auto key = std::make_pair(kind, id);
  auto it = g_recordIndex.find(key);
  if (it != g_recordIndex.end()) return reinterpret_cast<HRSRC>(it->second);
  const void* data = nullptr;
  DWORD size = 0;
  if (kind == reinterpret_cast<ULONG_PTR>(RT_DIALOG) && g_resources->dialog) {
    data = g_resources->dialog(id);
    size = sizeof(DLGTEMPLATEW);
  } else if (kind == reinterpret_cast<ULONG_PTR>(RT_ACCELERATOR) && g_resources->accelerators) {
    int count = 0;
    data = g_resources->accelerators(id, &count);
    size = static_cast<DWORD>(count > 0 ? count : 0) * sizeof(ACCEL);
  } else if (kind == reinterpret_cast<ULONG_PTR>(RT_STRING) && g_resources->string) {
    const wchar_t* s = g_resources->string(id);
    data = s;
    size = s ? static_cast<DWORD>((wcslen(s) + 1) * sizeof(wchar_t)) : 0;
  }
  if (!data) return nullptr;
  g_records.push_back(ResourceRecord{kind, id, data, size});
  g_recordIndex[key] = &g_records.back();
  return reinterpret_cast<HRSRC>(&g_records.back());
}

HGLOBAL LoadResource(HMODULE, HRSRC res) {
  if (!res) return nullptr;
  for (ResourceRecord& r : g_records) {
    if (reinterpret_cast<HRSRC>(&r) == res) return const_cast<void*>(r.data);
  }
  return nullptr;
}

LPVOID LockResource(HGLOBAL res) { return res; }

DWORD SizeofResource(HMODULE, HRSRC res) {
  for (ResourceRecord& r : g_records) {
    if (reinterpret_cast<HRSRC>(&r) == res) return r.size;
  }
  return 0;
}
