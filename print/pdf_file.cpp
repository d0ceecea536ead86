// Where a printed PDF goes, and writing it there.
#include "print/pdf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/text.h"

namespace {

// An empty path is never a folder; stat follows symbolic links, so a link to a folder counts.
bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR from a user-dirs.dirs file: a line XDG_DOCUMENTS_DIR="$HOME/..." or "/...".
std::string UserDirsDocuments(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // The first line beginning with the key decides, even when its value is then rejected.
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.rfind('"');
    // When the last quote is the opening one, the value has no closing quote and no folder is
    // given.
    if (end < key.size()) return "";
    std::string value = line.substr(key.size(), end - key.size());
    // With home "/home/a", "$HOME/Docs" gives "/home/a/Docs"; other values must be absolute.
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    return value.empty() || value[0] != '/' ? "" : value;
  }
  return "";
}

// A temporary file beside `target`, open for writing; -1 when it cannot be made.
int OpenTemporary(const std::string& target, std::string* temp) {
  size_t slash = target.rfind('/');
  // The temporary goes in the target's folder so the later rename or link stays within it; no
  // slash means the current folder.
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  *temp = folder + ".print-XXXXXX";
  // mkstemp fills in the Xs and creates the file exclusively, leaving its real name in `temp`.
  return mkstemp(temp->data());
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried, a short one resumes at `done`, and a zero-byte write counts
    // as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  // The data reaches the disk before the caller gives the file its final name.
  return fsync(fd) == 0;
}

// Writes the bytes to a new temporary file beside `target`; its name in `temp`.
bool WriteTemporary(const std::string& target, const std::string& bytes, std::string* temp, std::string* error) {
  int fd = OpenTemporary(target, temp);
  if (fd < 0) {
    *error = strerror(errno);
    return false;
  }
  fchmod(fd, 0644);
  bool ok = WriteAll(fd, bytes);
  // errno is saved before close can change it; a close failure matters only after successful
  // writes.
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp->c_str());
    *error = strerror(saved);
  }
  return ok;
}

// Gives the temporary file the name `target` unless that name is taken.
bool LinkIfFree(const std::string& temp, const std::string& target, int* err) {
  // With RENAME_NOREPLACE an existing target makes this fail with EEXIST instead of being
  // replaced.
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  *err = errno;
  if (*err != EINVAL && *err != ENOSYS) return false;
  // A file system that cannot rename without replacing: a second link, then the temporary goes.
  if (link(temp.c_str(), target.c_str()) != 0) {
    *err = errno;
    return false;
  }
  // The target is now a second name of the same file; removing the temporary name leaves only the
  // target.
  unlink(temp.c_str());
  return true;
}

}  // namespace

std::string DocumentsFolder() {
  const char* home = getenv("HOME");
  if (!home || !*home) return "";
  std::string homeDir = home;
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string configDir = config && *config == '/' ? std::string(config) : homeDir + "/.config";
  std::string documents = UserDirsDocuments(configDir + "/user-dirs.dirs", homeDir);
  if (IsFolder(documents)) return documents;
  if (IsFolder(homeDir + "/Documents")) return homeDir + "/Documents";
  return homeDir;
}

std::string SafeFileName(const std::wstring& name) {
  constexpr size_t kMaxChars = 120;
  std::wstring safe;
  for (wchar_t c : name) {
    if (safe.size() >= kMaxChars) break;
    if (c == L'/' || c == L'\\') c = L'-';
    else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = L' ';
    // Leading and repeated spaces and a leading dot are dropped: "..a  b" becomes "a b".
    if (c == L' ' && (safe.empty() || safe.back() == L' ')) continue;
    if (c == L'.' && safe.empty()) continue;
    safe.push_back(c);
  }
  while (!safe.empty() && (safe.back() == L' ' || safe.back() == L'.')) safe.pop_back();
  if (safe.empty()) safe = L"Quellix";
  return Utf8FromWide(safe);
}

bool WriteNewPdf(const std::string& folder, const std::string& stem, const std::string& bytes, std::string* path,
                 std::string* error) {
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::string temp;
  if (!WriteTemporary(base + stem + ".pdf", bytes, &temp, error)) return false;
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; n++) {
    // For stem "Report": "Report.pdf", then "Report (2).pdf", up to "Report (1000).pdf".
    std::string target = base + stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".pdf";
    int err = 0;
    if (LinkIfFree(temp, target, &err)) {
      *path = target;
      return true;
    }
    // Only a taken name moves on to the next number; any other error ends the search and removes
    // the temporary.
    if (err != EEXIST) {
      unlink(temp.c_str());
      *error = strerror(err);
      return false;
    }
  }
  unlink(temp.c_str());
  *error = "every name from \"" + stem + ".pdf\" to \"" + stem + " (" + std::to_string(kMaxTries) + ").pdf\" is taken";
  return false;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error) {
  std::string temp;
  if (!WriteTemporary(path, bytes, &temp, error)) return false;
  if (rename(temp.c_str(), path.c_str()) != 0) {
    *error = strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}
