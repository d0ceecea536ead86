// Single instance across processes: FindWindowW of one program answers for the windows of another
// program run by the same user for the same content folder, and SetForegroundWindow on the
// handle it gives brings that window forward in the other program.
//
// The first program that looks for a window (class, title) and finds none anywhere takes an
// abstract Unix socket whose name is a hash of (user, content folder, class, title) and answers
// on it while it waits for input. A later program that finds no such window of its own connects
// to that socket, asks whether the window exists there and, when it does, gets a proxy handle;
// SetForegroundWindow on the proxy asks the first program to activate its window and raise the
// desktop window. An abstract socket vanishes with the process that holds it, so a crash leaves
// no stale lock behind. Only peers of the same user are answered or believed.
//
// The content folder is the --content value when given, else the directory of the executable.
// Requests are one line, "FIND\t<class>\t<title>\n" or "RAISE\t<class>\t<title>\t<0|1>\n"
// (a null name written "-", a name "=<UTF-8 text>"); answers are "YES\n" or "NO\n".
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/shell/instance_protocol.h"

namespace qx {
namespace {

constexpr int kAnswerTimeoutMs = 5000;   // a live first program answers at its next idle moment
constexpr int kRequestTimeoutMs = 500;   // a client writes its request at once
constexpr size_t kMaxRequest = 4096;
constexpr uintptr_t kFirstProxy = 0x7E0000000000;  // far above the core's window handles

struct Name {
  std::string cls;    // encoded as in the protocol
  std::string title;
};

std::map<std::string, int> g_listeners;       // socket name -> listening descriptor
std::map<uintptr_t, Name> g_proxies;          // proxy handle -> window names
uintptr_t g_nextProxy = kFirstProxy;
bool g_serving = false;
std::wstring g_contentFolder;  // as EnableSingleInstance was given it

std::string Request(const char* verb, const std::string& cls, const std::string& title) {
  std::string line(verb);
  return line.append("\t").append(cls).append("\t").append(title);
}

std::string ResolvedFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder;
  const std::wstring& content = g_contentFolder;
  if (!content.empty()) {
    folder = fs::path(Utf8FromWide(content));
  } else {
    folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) folder = fs::current_path(ec);
  }
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) absolute = folder;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute : canonical).lexically_normal().string();
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string SocketName(const std::string& cls, const std::string& title) {
  std::string key = ResolvedFolder();
  char name[80];
  std::snprintf(name, sizeof name, "quellix-%u-%016llx", static_cast<unsigned>(getuid()),
                static_cast<unsigned long long>(Fnv1a(key + '\n' + cls + '\n' + title)));
  return name;
}

socklen_t Address(const std::string& name, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  size_t n = std::min(name.size(), sizeof(addr->sun_path) - 1);
  std::memcpy(addr->sun_path + 1, name.data(), n);  // leading NUL: the abstract namespace
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Reads one line (without the newline) within timeoutMs; false on timeout, error or overlong line.
bool ReadLine(int fd, int timeoutMs, std::string* line) {
  line->clear();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[256];
    ssize_t got = recv(fd, buf, sizeof buf, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      if (buf[i] == '\n') return true;
      line->push_back(buf[i]);
    }
    if (line->size() > kMaxRequest) return false;
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Connects to the first program's socket; -1 when nobody holds the name.
int Connect(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr;
  socklen_t len = Address(name, &addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || !SameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends a request to the holder of name and returns whether it answered YES. *reached tells
// whether anybody holds the name.
bool Ask(const std::string& name, const std::string& request, bool* reached) {
  int fd = Connect(name);
  *reached = fd >= 0;
  if (fd < 0) return false;
  std::string answer;
  bool yes = WriteAll(fd, request + "\n") && ReadLine(fd, kAnswerTimeoutMs, &answer) && answer == "YES";
  close(fd);
  return yes;
}

void OnListenerReady(int fd) {
  (void)fd;
  PollInstanceRequests();
}

// Takes the name and answers on it from now on; false when somebody else holds it.
bool Listen(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_un addr;
  socklen_t len = Address(name, &addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return false;
  }
  g_listeners[name] = fd;
  WatchDescriptor(fd, OnListenerReady);
  return true;
}

HWND FindLocal(LPCWSTR cls, LPCWSTR title) {
  bool saved = g_serving;
  g_serving = true;
  HWND h = FindWindowW(cls, title);
  g_serving = saved;
  return h;
}

void Serve(int conn) {
  std::string line;
  if (!SameUser(conn) || !ReadLine(conn, kRequestTimeoutMs, &line)) return;
  InstanceRequest request;
  bool yes = false;
  if (ParseInstanceRequest(line, &request)) {
    HWND h = FindLocal(request.cls.Get(), request.title.Get());
    yes = h != nullptr;
    if (h && request.raise) {
      SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(h) | (request.owned ? 1 : 0)));
      RaiseDesktopWindow();
    }
  }
  WriteAll(conn, yes ? "YES\n" : "NO\n");
}

HWND FindInOtherInstances(LPCWSTR className, LPCWSTR title) {
  if (g_serving) return nullptr;
  std::string cls = EncodeWindowName(className), ttl = EncodeWindowName(title);
  std::string name = SocketName(cls, ttl);
  // Holding the name means no other program for this folder looks after such a window.
  if (g_listeners.count(name)) return nullptr;
  std::string request = Request("FIND", cls, ttl);
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool reached = false;
    bool found = Ask(name, request, &reached);
    if (reached) {
      if (!found) return nullptr;
      uintptr_t proxy = g_nextProxy;
      g_nextProxy += 2;
      g_proxies[proxy] = Name{cls, ttl};
      return reinterpret_cast<HWND>(proxy);
    }
    if (Listen(name)) return nullptr;
    // Somebody took the name between our attempts: ask them.
  }
  return nullptr;
}

BOOL ForegroundInOtherInstance(HWND hwnd) {
  uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
  auto it = g_proxies.find(value & ~uintptr_t(1));
  if (it == g_proxies.end()) return FALSE;
  std::string request = Request("RAISE", it->second.cls, it->second.title).append((value & 1) ? "\t1" : "\t0");
  bool reached = false;
  return Ask(SocketName(it->second.cls, it->second.title), request, &reached) ? TRUE : FALSE;
}

}  // namespace

void EnableSingleInstance(const std::wstring& contentFolder) {
  g_contentFolder = contentFolder;
  SetFindWindowHook(FindInOtherInstances);
  SetForeignForegroundHook(ForegroundInOtherInstance);
}

void PollInstanceRequests() {
  for (auto& [name, fd] : g_listeners) {
    for (;;) {
      int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) break;
      Serve(conn);
      close(conn);
    }
  }
}

}  // namespace qx

namespace qx {

std::string EncodeWindowName(LPCWSTR name) {
  std::string field;
  if (!name) return field.append("-");
  if (IS_INTRESOURCE(name)) return field.append("#").append(std::to_string(reinterpret_cast<uintptr_t>(name)));
  std::string utf8 = Utf8FromWide(name);
  for (char& c : utf8)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field.append("=").append(utf8);
}

namespace {

bool ParseName(const std::string& field, WindowName* out) {
  *out = WindowName();
  if (field == "-") return true;
  if (field.size() >= 2 && field[0] == '#') {
    unsigned long atom = 0;
    for (size_t i = 1; i < field.size(); ++i) {
      if (field[i] < '0' || field[i] > '9') return false;
      atom = atom * 10 + static_cast<unsigned long>(field[i] - '0');
      if (atom > 0xFFFF) return false;
    }
    if (atom == 0) return false;
    out->null = false;
    out->atom = static_cast<WORD>(atom);
    return true;
  }
  if (field.empty() || field[0] != '=') return false;
  out->null = false;
  out->text = WideFromUtf8(field.substr(1));
  return true;
}

}  // namespace

bool ParseInstanceRequest(const std::string& line, InstanceRequest* out) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  InstanceRequest r;
  if (fields.size() == 3 && fields[0] == "FIND") {
    r.raise = false;
  } else if (fields.size() == 4 && fields[0] == "RAISE" && (fields[3] == "0" || fields[3] == "1")) {
    r.raise = true;
    r.owned = fields[3] == "1";
  } else {
    return false;
  }
  if (!ParseName(fields[1], &r.cls) || !ParseName(fields[2], &r.title)) return false;
  *out = std::move(r);
  return true;
}

}  // namespace qx
