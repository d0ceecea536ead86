// State files of the content folder, with the fault-injection hook used by the tests.
#include "navigation/statefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "content/content_path.h"
#include "platform/host.h"

namespace {
StateFileFaultHook g_faultHook = nullptr;

// The open StateFileEdit's file and its contents so far.
struct OpenEdit {
  std::wstring name;
  std::string before;  // the file when the edit began
  std::string text;
  bool changed = false;
};
OpenEdit* g_edit = nullptr;

OpenEdit* EditOf(const wchar_t* name) { return g_edit && name && g_edit->name == name ? g_edit : nullptr; }

// Replacements asked to wait for the program to be idle, at most one a file: the newest contents.
struct PendingReplacement {
  std::string path;
  std::string text;
  bool mustExist;
  void (*failed)();  // told when the replacement cannot be made; may be null
};
std::vector<PendingReplacement>& Pending() {
  static auto* pending = new std::vector<PendingReplacement>;
  return *pending;
}

bool ReplacePath(const std::string& path, std::string_view text, bool mustExist);

std::vector<PendingReplacement>::iterator PendingFor(const std::string& path) {
  return std::find_if(Pending().begin(), Pending().end(), [&](const PendingReplacement& p) { return p.path == path; });
}

void WritePendingPath(const std::string& path) {
  auto it = PendingFor(path);
  if (it == Pending().end()) return;
  PendingReplacement p = std::move(*it);
  Pending().erase(it);
  if (!ReplacePath(p.path, p.text, p.mustExist) && p.failed) p.failed();
}

// Writes a file's waiting replacement now, should it have one: every use of a file by name
// comes after its replacement, as if the replacement had been made when it was asked for.
void WritePending(const wchar_t* name) {
  if (Pending().empty() || !name) return;
  WritePendingPath(StateFilePath(name));
}

bool Fails(StateFileStep step, const std::string& path) { return g_faultHook && g_faultHook(step, path); }

// Replaced files whose new contents may still be only in memory.
std::vector<std::string>& Unflushed() {
  static auto* paths = new std::vector<std::string>;
  return *paths;
}

// A changed file is made durable once the program is idle.
void FlushWhenIdle(const std::string& path) {
  std::vector<std::string>& unflushed = Unflushed();
  if (std::find(unflushed.begin(), unflushed.end(), path) == unflushed.end()) unflushed.push_back(path);
  QxRunWhenIdle(FlushStateFiles);
}

void SyncPath(const std::string& path, int flags) {
  if (Fails(StateFileStep::Sync, path)) return;  // the data stays where the kernel holds it
  int fd;
  do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int OpenFile(const std::string& path, int flags, mode_t mode = 0644) {
  if (path.empty() || Fails(StateFileStep::Open, path)) return -1;
  int fd;
  do fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, const std::string& path, std::string_view text) {
  if (Fails(StateFileStep::Write, path)) return false;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= size_t(n);
  }
  return true;
}
}  // namespace

void SetStateFileFaultHook(StateFileFaultHook hook) { g_faultHook = hook; }

std::string StateFilePath(const wchar_t* name) { return ContentPath(name); }

bool StateFileExists(const wchar_t* name) {
  WritePending(name);
  struct stat st;
  std::string path = StateFilePath(name);
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadStateFile(const wchar_t* name, std::string* out) {
  if (OpenEdit* edit = EditOf(name)) {
    *out = edit->text;
    return true;
  }
  WritePending(name);
  std::string path = StateFilePath(name);
  int fd = OpenFile(path, O_RDONLY);
  if (fd < 0) return false;
  out->clear();
  bool ok = !Fails(StateFileStep::Read, path);
  char buf[4096];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out->append(buf, size_t(n));
  }
  close(fd);
  return ok;
}

long StateFileSize(const wchar_t* name) {
  if (OpenEdit* edit = EditOf(name)) return long(edit->text.size());
  WritePending(name);
  // One status call; a folder or other non-file under the name has no size, as it cannot be read.
  std::string path = StateFilePath(name);
  if (path.empty() || Fails(StateFileStep::Open, path)) return -1;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? long(st.st_size) : -1;
}

long ReadStateFileAt(const wchar_t* name, long offset, char* buf, long n) {
  if (offset < 0 || n < 0) return -1;
  if (OpenEdit* edit = EditOf(name)) {
    if (size_t(offset) >= edit->text.size()) return 0;
    size_t count = std::min(size_t(n), edit->text.size() - size_t(offset));
    memcpy(buf, edit->text.data() + offset, count);
    return long(count);
  }
  WritePending(name);
  std::string path = StateFilePath(name);
  int fd = OpenFile(path, O_RDONLY);
  if (fd < 0) return -1;
  long got = -1;
  if (!Fails(StateFileStep::Read, path)) {
    ssize_t r;
    do r = pread(fd, buf, size_t(n), off_t(offset));
    while (r < 0 && errno == EINTR);
    got = long(r);
  }
  close(fd);
  return got;
}

bool AppendStateFile(const wchar_t* name, std::string_view text, bool create) {
  if (OpenEdit* edit = EditOf(name)) {
    edit->text.append(text);
    edit->changed = true;
    return true;
  }
  WritePending(name);
  std::string path = StateFilePath(name);
  int fd = OpenFile(path, O_WRONLY | O_APPEND | (create ? O_CREAT : 0));
  if (fd < 0) return false;
  // The text goes in one write; should it not all go, the file is cut back to its old end.
  struct stat st;
  bool sized = fstat(fd, &st) == 0;
  bool ok = WriteAll(fd, path, text);
  if (!ok && sized) {
    while (ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
    }
  }
  ok = (close(fd) == 0) && ok;
  return ok;
}

bool TruncateStateFile(const wchar_t* name, long length) {
  if (length < 0) return false;
  if (OpenEdit* edit = EditOf(name)) {
    if (size_t(length) < edit->text.size()) {
      edit->text.resize(size_t(length));
      edit->changed = true;
    }
    return true;
  }
  WritePending(name);
  std::string path = StateFilePath(name);
  if (Fails(StateFileStep::Truncate, path)) return false;
  // The file is cut where it lies: one call, which a kill leaves done or not done and the file
  // system's journal keeps whole through a power cut, while the bytes before the cut stay as they
  // were. (A replacement would write the kept part anew, and renaming over a file makes the
  // file system write the new one out at once, on the way to the frame.)
  int fd = OpenFile(path, O_WRONLY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  bool cut = ok && st.st_size > length;
  if (cut) {
    int r;
    do r = ftruncate(fd, off_t(length));
    while (r != 0 && errno == EINTR);
    ok = r == 0;
  }
  ok = (close(fd) == 0) && ok;
  if (ok && cut) FlushWhenIdle(path);
  return ok;
}

bool ReplaceStateFile(const wchar_t* name, std::string_view text, bool mustExist) {
  if (OpenEdit* edit = EditOf(name)) {
    edit->text.assign(text);
    edit->changed = true;
    return true;
  }
  std::string path = StateFilePath(name);
  // What this replacement writes supersedes a waiting one.
  if (!Pending().empty()) std::erase_if(Pending(), [&](const PendingReplacement& p) { return p.path == path; });
  return ReplacePath(path, text, mustExist);
}

namespace {
bool ReplacePath(const std::string& path, std::string_view text, bool mustExist) {
  if (path.empty()) return false;
  struct stat st;
  if (mustExist && (Fails(StateFileStep::Open, path) || stat(path.c_str(), &st) != 0)) return false;
  std::string tmp = path + ".tmp";
  int fd = OpenFile(tmp, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, tmp, text);
  ok = (close(fd) == 0) && ok;
  if (ok && (Fails(StateFileStep::Rename, path) || rename(tmp.c_str(), path.c_str()) != 0)) ok = false;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  FlushWhenIdle(path);
  return true;
}
}  // namespace

bool ReplaceStateFileWhenIdle(const wchar_t* name, std::string_view text, bool mustExist, void (*failed)()) {
  if (EditOf(name)) return ReplaceStateFile(name, text, mustExist);
  std::string path = StateFilePath(name);
  if (path.empty()) return false;
  auto it = PendingFor(path);
  if (it != Pending().end()) {
    it->text.assign(text);  // the file exists as far as the waiting replacement is concerned
    if (failed) it->failed = failed;  // else whoever asked first is still told
  } else {
    struct stat st;
    if (mustExist && (Fails(StateFileStep::Open, path) || stat(path.c_str(), &st) != 0)) return false;
    Pending().push_back({path, std::string(text), mustExist, failed});
  }
  QxRunWhenIdle(FlushStateFiles);
  return true;
}

void MakeWaitingReplacements() {
  while (!Pending().empty()) WritePendingPath(Pending().front().path);
}

void FlushStateFiles() {
  MakeWaitingReplacements();
  std::vector<std::string> paths;
  paths.swap(Unflushed());
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    SyncPath(path, 0);
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // The renames are entries of the folder: synced with it.
  for (const std::string& folder : folders) SyncPath(folder, O_DIRECTORY);
}

size_t UnflushedStateFiles() { return Unflushed().size() + Pending().size(); }

StateFileEdit::StateFileEdit(const wchar_t* name) {
  if (g_edit || !name) return;
  auto edit = std::make_unique<OpenEdit>();
  edit->name = name;
  if (!ReadStateFile(name, &edit->text)) return;
  edit->before = edit->text;
  g_edit = edit.release();
  active_ = true;
}

StateFileEdit::~StateFileEdit() {
  if (!active_) return;
  std::unique_ptr<OpenEdit> edit(g_edit);
  g_edit = nullptr;
  if (!edit->changed) return;
  // A group that only added to the end of the file is one append, one that only cut its end is
  // one cut, both in place; any other change replaces the file.
  const wchar_t* name = edit->name.c_str();
  std::string_view now = edit->text, before = edit->before;
  if (now.size() > before.size() && now.substr(0, before.size()) == before) {
    if (AppendStateFile(name, now.substr(before.size()))) FlushWhenIdle(StateFilePath(name));
  } else if (now.size() < before.size() && before.substr(0, now.size()) == now) {
    TruncateStateFile(name, long(now.size()));
  } else if (now != before) {
    ReplaceStateFile(name, now, true);
  }
}
