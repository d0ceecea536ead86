// Program entry on the desktop (QxRun): the command line, the presenter, and the idle handler
// that feeds the message loops with desktop events and script commands.
#include "platform/host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/scale.h"
#include "platform/host/presenter.h"
#include "platform/host/script.h"
#include "platform/internal.h"

namespace {

QxOptions g_options;
std::unique_ptr<qx::Presenter> g_presenter;

// ---- The script source: lines read as they become available, without blocking ----
class ScriptSource {
 public:
  enum Result { kLine, kNone, kEnd };
  explicit ScriptSource(int fd) : fd_(fd) {}
  ~ScriptSource() {
    if (fd_ > 0) close(fd_);
  }
  int fd() const { return eof_ ? -1 : fd_; }
  int lineNumber() const { return lineNumber_; }

  Result Next(std::string* line) {
    for (;;) {
      size_t nl = buf_.find('\n');
      if (nl != std::string::npos) {
        *line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        ++lineNumber_;
        return kLine;
      }
      if (eof_) {
        if (buf_.empty()) return kEnd;
        *line = buf_;
        buf_.clear();
        ++lineNumber_;
        return kLine;
      }
      pollfd p{fd_, POLLIN, 0};
      int r = poll(&p, 1, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) return kNone;
      char chunk[4096];
      ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        eof_ = true;
        continue;
      }
      buf_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  bool eof_ = false;
  int lineNumber_ = 0;
  std::string buf_;
};

std::unique_ptr<ScriptSource> g_script;
struct IdleTask {
  void (*run)();
  bool changesScreen;
};
std::vector<IdleTask> g_idleTasks;

// Runs the idle tasks asked for so far (with `screenOnly`, those that change the screen; the
// others stay for later); a task may ask for more, which run at the next idle time.
void RunIdleTasks(bool screenOnly = false) {
  std::vector<IdleTask> tasks;
  tasks.swap(g_idleTasks);
  for (const IdleTask& task : tasks)
    if (screenOnly && !task.changesScreen) g_idleTasks.push_back(task);
  for (const IdleTask& task : tasks)
    if (!screenOnly || task.changesScreen) task.run();
}

bool ScreenTaskPending() {
  return std::any_of(g_idleTasks.begin(), g_idleTasks.end(), [](const IdleTask& t) { return t.changesScreen; });
}
std::deque<qx::ScriptStep> g_steps;

// A command that looks at the screen first lets the idle work that changes the screen run, as it
// would for a user who stops to look, so it sees the settled screen; a task that keeps asking for
// itself is given this many rounds and no more, so it cannot hold the script. Other idle work
// (the state files made durable) keeps its moment: it changes nothing on screen.
constexpr int kSettleRounds = 16;
int g_settleRoundsRun = 0;

QxProgramInfo g_info;

void Usage(std::FILE* out, const char* program) {
  std::fprintf(out, "Usage: %s [--headless] [--scale N] [--content DIR] [--script FILE|-]\n", program);
}

// The full help: what the program is, each option, and the program's own closing paragraphs.
void Help(const char* program) {
  Usage(stdout, program);
  if (*g_info.summary) std::printf("%s\n", g_info.summary);
  std::printf(
      "\n"
      "Options:\n"
      "  --headless       run without a window, for automation and tests\n"
      "  --scale N        draw the screen N times its size (1 to 20, whole or a fraction\n"
      "                   such as 1.5); without it the largest step of 0.5 that fits the\n"
      "                   display is chosen; a headless run draws at N for the frame command\n"
      "  --content DIR    use DIR as the content folder instead of the usual one\n"
      "  --script FILE    run the commands of FILE (- for standard input): tap, key, type,\n"
      "                   shot, frame, dump, quit\n"
      "  -h, --help       show this help and end\n"
      "  --version        show the name and version and end\n");
  if (*g_info.epilogue) std::printf("\n%s", g_info.epilogue);
}

// The value of a flag that needs one: the next argument, unless there is none or it is another
// flag ("-" alone is a value: standard input).
const char* FlagValue(int argc, char** argv, int i) {
  if (i + 1 >= argc) return nullptr;
  const char* v = argv[i + 1];
  if (v[0] == '-' && v[1] != '\0') return nullptr;
  return v;
}

// Calls the handlers of the watched descriptors that are readable within timeoutMs. With
// extraFd >= 0 also waits for that one; returns true when it is readable.
bool PollDescriptors(int extraFd, int timeoutMs) {
  std::vector<pollfd> fds;
  // Copy: a handler may change the watches.
  std::vector<qx::WatchedDescriptor> watches = qx::WatchedDescriptors();
  for (const qx::WatchedDescriptor& w : watches) fds.push_back({w.fd, POLLIN, 0});
  if (extraFd >= 0) fds.push_back({extraFd, POLLIN, 0});
  if (fds.empty()) {
    if (timeoutMs > 0) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return false;
  }
  int r = poll(fds.data(), fds.size(), timeoutMs);
  if (r <= 0) return false;
  bool extraReady = false;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (i < watches.size()) watches[i].onReady(watches[i].fd);
    else extraReady = true;
  }
  return extraReady;
}

// Waits for something to do: desktop events, a watched descriptor, or (scriptFd >= 0) script
// text. Returns after anything arrived; the caller looks at what it was.
void WaitForInput(int scriptFd) {
  if (g_presenter->Headless()) {
    PollDescriptors(scriptFd, -1);
    return;
  }
  if (qx::WatchedDescriptors().empty() && scriptFd < 0) {
    g_presenter->WaitEvents(-1);
    return;
  }
  // SDL cannot wait on descriptors: alternate short waits on both.
  g_presenter->WaitEvents(10);
  PollDescriptors(scriptFd, 0);
}

// Ends the run where it stands. Windows, surfaces and fonts still alive are left to the end of the
// process: no window procedure runs any more, as on the device when the program is stopped.
[[noreturn]] void EndRun(int status) {
  RunIdleTasks();
  std::fflush(stdout);
  std::fflush(stderr);
  g_presenter.reset();
  std::_Exit(status);
}

void RunStep(const qx::ScriptStep& step) {
  if (step.kind == qx::ScriptStep::kQuit) EndRun(0);
  if (!qx::RunScriptStep(step)) {
    std::fprintf(stderr, "script line %d: the command failed\n", g_script ? g_script->lineNumber() : 0);
    EndRun(1);
  }
}

// Runs the next script step, or first a round of the idle work before a step that observes.
void RunNextStep() {
  if (qx::StepObservesScreen(g_steps.front()) && ScreenTaskPending() && g_settleRoundsRun < kSettleRounds) {
    ++g_settleRoundsRun;
    g_presenter->Present();
    RunIdleTasks(true);
    return;  // what the tasks caused (paints) is handled before the step, or the next round
  }
  g_settleRoundsRun = 0;
  qx::ScriptStep step = g_steps.front();
  g_steps.pop_front();
  RunStep(step);
}

// The idle handler of every loop: present, take desktop events, then the next script step.
void HostIdle() {
  g_presenter->Present();
  g_presenter->PollEvents();
  if (!qx::WatchedDescriptors().empty()) PollDescriptors(-1, 0);
  if (qx::HasPendingWork()) return;

  if (!g_steps.empty()) {
    RunNextStep();
    return;
  }

  if (g_script) {
    for (;;) {
      std::string line;
      ScriptSource::Result r = g_script->Next(&line);
      if (r == ScriptSource::kEnd) qx::EndRunAsQuit();
      if (r == ScriptSource::kLine) {
        std::vector<qx::ScriptStep> steps;
        std::string error;
        if (!qx::ParseScriptLine(line, &steps, &error)) {
          std::fprintf(stderr, "script line %d: %s\n", g_script->lineNumber(), error.c_str());
          EndRun(2);
        }
        if (steps.empty()) continue;  // blank line or comment
        g_steps.assign(steps.begin(), steps.end());
        RunNextStep();
        return;
      }
      // Nothing to read yet (a script on standard input): serve the desktop meanwhile.
      g_presenter->Present();
      RunIdleTasks();
      if (qx::HasPendingWork()) return;
      WaitForInput(g_script->fd());
      if (qx::HasPendingWork()) return;
    }
  }

  // Without a script a headless run has nothing more to wait for.
  if (g_presenter->Headless()) qx::EndRunAsQuit();
  RunIdleTasks();
  if (qx::HasPendingWork()) return;
  WaitForInput(-1);
}

void RaisePresenter() {
  if (g_presenter) g_presenter->Raise();
}

}  // namespace

namespace qx {

void EndRunAsQuit() { EndRun(0); }

}  // namespace qx

const QxOptions& QxGetOptions() { return g_options; }

void QxSetProgramInfo(const QxProgramInfo& info) { g_info = info; }

const QxProgramInfo& QxGetProgramInfo() { return g_info; }

void QxSetDesktopCloseHandler(void (*handler)()) { qx::SetDesktopCloseHandler(handler); }

void QxRunWhenIdle(void (*task)(), bool changesScreen) {
  if (!task) return;
  for (IdleTask& queued : g_idleTasks)
    if (queued.run == task) {
      queued.changesScreen = queued.changesScreen || changesScreen;
      return;
    }
  g_idleTasks.push_back({task, changesScreen});
}

int QxRun(int argc, char** argv, QxWinMain winMain) {
  // Messages name the program as it was called, without its folder.
  const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : g_info.name;
  if (const char* slash = std::strrchr(program, '/')) program = slash[1] ? slash + 1 : program;
  QxOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = FlagValue(argc, argv, i);
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--scale" && value) {
      ++i;
      if (!qx::ParseScale(value, &options.scale)) {
        std::fprintf(stderr, "%s: --scale needs a number from 1 to 20 (such as 2 or 1.5)\n", program);
        Usage(stderr, program);
        return 2;
      }
    } else if (arg == "--content" && value) {
      ++i;
      struct stat st;
      if (stat(value, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "%s: --content %s: no such folder\n", program, value);
        Usage(stderr, program);
        return 2;
      }
      options.contentDir = WideFromUtf8(value);
    } else if (arg == "--script" && value) {
      options.script = argv[++i];
      if (options.script.empty()) {
        Usage(stderr, program);
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      Help(program);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s %s\n", g_info.name, g_info.version);
      return 0;
    } else {
      if (arg == "--scale" || arg == "--content" || arg == "--script")
        std::fprintf(stderr, "%s: %s needs a value\n", program, arg.c_str());
      else
        std::fprintf(stderr, "%s: unknown option '%s'\n", program, arg.c_str());
      Usage(stderr, program);
      return 2;
    }
  }
  g_options = options;

  if (!options.script.empty()) {
    int fd = 0;
    if (options.script != "-") {
      fd = open(options.script.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st;
      if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        fd = -1;
        errno = EISDIR;
      }
      if (fd < 0) {
        std::fprintf(stderr, "%s: cannot open script %s: %s\n", program, options.script.c_str(),
                     std::strerror(errno));
        return 2;
      }
    }
    g_script = std::make_unique<ScriptSource>(fd);
  }

  if (g_info.preflight) {
    int status = g_info.preflight();
    if (status >= 0) return status;
  }

  qx::InitPlatform();
  // A second copy for the same content folder hands over to the first (FindWindowW finds it).
  qx::EnableSingleInstance(g_options.contentDir);
  qx::SetRaiseHandler(RaisePresenter);
  // A headless run draws the screen at the scale asked for, as a window would show it (the frame
  // command writes that picture); without one it draws the device's own pixels.
  if (options.headless && options.scale > 0) qx::SetFrameScale(options.scale);
  g_presenter = options.headless ? qx::MakeHeadlessPresenter() : qx::MakeWindowPresenter(options.scale);
  if (!g_presenter) {
    std::fprintf(stderr, "%s: no desktop window could be opened (run with --headless to go without)\n",
                 program);
    return 1;
  }
  qx::SetIdleHandler(HostIdle);

  wchar_t cmdLine[1] = {L'\0'};
  int status = winMain(GetModuleHandleW(nullptr), nullptr, cmdLine, SW_SHOWNORMAL);
  RunIdleTasks();
  std::fflush(stdout);
  g_presenter.reset();
  g_script.reset();
  return status;
}
