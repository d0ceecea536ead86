// The content folder rule and content file paths; see content_path.h.
#include "content/content_path.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "base/text.h"
#include "platform/win.h"

namespace {

// The program package's folder name, and the content package's folder tree that mirrors it.
constexpr wchar_t kProgramPackageMarker[] = L"Norvane QLX Program 1.1";
constexpr wchar_t kContentPackageTail[] = L"Norvane QLX Content 1.1/Norvane/QLX 1.1/";

std::wstring g_contentFolderOverride;

// Removes the last path component and the '/' before it; false when there is no '/'.
bool DropLastComponent(std::wstring& path) {
  size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos) return false;
  path.erase(slash);
  return true;
}

std::wstring RunningProgramPath() {
  // The platform reports the real path; grow the buffer until it fits.
  std::vector<wchar_t> buf(512);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return std::wstring();
    if (n < buf.size() - 1) return std::wstring(buf.data(), n);
    if (buf.size() > (1u << 16)) return std::wstring();
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::wstring ContentFolderForProgram(const std::wstring& programPath) {
  size_t slash = programPath.rfind(L'/');
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : programPath.substr(0, slash + 1);
  if (folder.find(kProgramPackageMarker) == std::wstring::npos) return folder;

  // Three levels up from the program folder, then down the content package's tree.
  std::wstring up = folder.substr(0, folder.size() - 1);
  if (!DropLastComponent(up) || !DropLastComponent(up)) return folder;
  size_t last = up.rfind(L'/');
  if (last == std::wstring::npos) return folder;
  up.erase(last + 1);
  return up + kContentPackageTail;
}

std::wstring ContentPathForProgram(const std::wstring& programPath, const wchar_t* name) {
  std::wstring path = ContentFolderForProgram(programPath);
  for (const wchar_t* p = name; p && *p; p++) path.push_back(*p == L'\\' ? L'/' : *p);
  return path;
}

void SetContentFolderOverride(const std::wstring& dir) {
  g_contentFolderOverride = dir;
  if (dir.empty()) return;
  if (dir[0] != L'/') {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size())) g_contentFolderOverride = CodePageToWideString(cwd.data()) + L"/" + dir;
  }
  if (g_contentFolderOverride.back() != L'/') g_contentFolderOverride.push_back(L'/');
}

std::wstring ContentFolder() {
  if (!g_contentFolderOverride.empty()) return g_contentFolderOverride;
  return ContentFolderForProgram(RunningProgramPath());
}

std::string ContentPath(const wchar_t* name) {
  std::wstring path = ContentFolder();
  for (const wchar_t* p = name; p && *p; p++) path.push_back(*p == L'\\' ? L'/' : *p);
  return WideToCodePageString(path);
}

void BuildContentPath(const wchar_t* name, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  std::string path = ContentPath(name);
  if (path.size() >= outSize) return;
  memcpy(out, path.c_str(), path.size() + 1);
}

void BuildContentPath(const wchar_t* name, char* out) { BuildContentPath(name, out, kContentPathBuffer); }

std::wstring WidePathFromNarrow(const char* path) { return CodePageToWideString(path); }
