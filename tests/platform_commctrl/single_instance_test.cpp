// Single instance across processes, with the probe program run the way the application runs:
// a second copy for the same content folder brings the first forward and ends with status 0; a
// copy for another folder runs alongside; a crashed first copy leaves nothing that stops the next.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/shell/instance_protocol.h"

namespace {

struct Child {
  pid_t pid = -1;
  int in = -1;   // its standard input (the script), -1 when it has none
  int out = -1;  // its standard output
  std::string buffered;
};

// Starts the probe with args; withScript keeps a pipe to its standard input open as "--script -".
Child Start(const std::vector<std::string>& args, bool withScript) {
  int outPipe[2], inPipe[2] = {-1, -1};
  EXPECT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
  if (withScript) {
    EXPECT_EQ(pipe2(inPipe, O_CLOEXEC), 0);
  }
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    dup2(outPipe[1], 1);
    if (withScript) {
      dup2(inPipe[0], 0);
    } else {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
    }
    std::vector<char*> argv;
    std::string probe = QLX_INSTANCE_PROBE;
    argv.push_back(probe.data());
    std::vector<std::string> copy = args;
    copy.push_back("--headless");
    if (withScript) {
      copy.push_back("--script");
      copy.push_back("-");
    }
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  c.out = outPipe[0];
  if (withScript) {
    close(inPipe[0]);
    c.in = inPipe[1];
  }
  return c;
}

// The next line the child prints, or "" when none comes within timeoutMs.
std::string NextLine(Child& c, int timeoutMs = 10000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    size_t nl = c.buffered.find('\n');
    if (nl != std::string::npos) {
      std::string line = c.buffered.substr(0, nl);
      c.buffered.erase(0, nl + 1);
      return line;
    }
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count();
    if (left <= 0) return "";
    pollfd p{c.out, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return "";
    char buf[256];
    ssize_t n = read(c.out, buf, sizeof buf);
    if (n <= 0) return "";
    c.buffered.append(buf, (size_t)n);
  }
}

// Waits for the child to end; its exit status, or -1 when it had to be killed.
int Finish(Child& c, int timeoutMs = 10000) {
  if (c.in >= 0) {
    close(c.in);  // end of script: the run ends
    c.in = -1;
  }
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
      close(c.out);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(10000);
  }
  kill(c.pid, SIGKILL);
  waitpid(c.pid, &status, 0);
  close(c.out);
  return -1;
}

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/qlx-instance-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(SingleInstance, RequestLines) {
  struct Case {
    const char* line;
    bool ok;
    bool raise, owned;
    const wchar_t* cls;  // nullptr: a null name
    const wchar_t* title;
  };
  const Case cases[] = {
      {"FIND\t=QUELLIX\t=Quellix", true, false, false, L"QUELLIX", L"Quellix"},
      {"RAISE\t=QUELLIX\t=Quellix\t1", true, true, true, L"QUELLIX", L"Quellix"},
      {"RAISE\t-\t=\t0", true, true, false, nullptr, L""},
      {"FIND\t=Caf\xc3\xa9\t-", true, false, false, L"Caf\u00e9", nullptr},
      {"FIND\t=QUELLIX", false, false, false, nullptr, nullptr},                   // a field missing
      {"RAISE\t=A\t=B\t2", false, false, false, nullptr, nullptr},                 // bad owned flag
      {"FIND\tQUELLIX\t=Quellix", false, false, false, nullptr, nullptr},           // name without its mark
      {"FIND\t#0\t-", false, false, false, nullptr, nullptr},                       // atom 0
      {"FIND\t#70000\t-", false, false, false, nullptr, nullptr},                   // atom out of range
      {"DROP\t-\t-", false, false, false, nullptr, nullptr},
      {"", false, false, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    qx::InstanceRequest r;
    ASSERT_EQ(qx::ParseInstanceRequest(c.line, &r), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(r.raise, c.raise);
    EXPECT_EQ(r.owned, c.owned);
    if (c.cls) {
      EXPECT_STREQ(r.cls.Get(), c.cls);
    } else {
      EXPECT_EQ(r.cls.Get(), nullptr);
    }
    if (c.title) {
      EXPECT_STREQ(r.title.Get(), c.title);
    } else {
      EXPECT_EQ(r.title.Get(), nullptr);
    }
  }
  // Names survive the trip, atoms and awkward characters included.
  qx::InstanceRequest r;
  std::string line = "FIND\t" + qx::EncodeWindowName(MAKEINTRESOURCE(0xC001)) + "\t" +
                     qx::EncodeWindowName(L"Tab\there");
  ASSERT_TRUE(qx::ParseInstanceRequest(line, &r));
  EXPECT_EQ(r.cls.Get(), MAKEINTRESOURCE(0xC001));
  EXPECT_STREQ(r.title.Get(), L"Tab here");
}

TEST(SingleInstance, SecondCopyBringsTheFirstForwardAndEnds) {
  TempDir folderA, folderB;
  Child first = Start({"--content", folderA.path}, true);
  ASSERT_EQ(NextLine(first), "ready");

  // The same folder written another way is the same folder.
  Child second = Start({"--content", folderA.path + "/./"}, false);
  EXPECT_EQ(NextLine(second), "second 1");
  EXPECT_EQ(Finish(second), 0);
  EXPECT_EQ(NextLine(first), "raised");

  // Another folder: a program of its own, side by side with the first.
  Child other = Start({"--content", folderB.path}, true);
  EXPECT_EQ(NextLine(other), "ready");

  EXPECT_EQ(Finish(other), 0);
  EXPECT_EQ(Finish(first), 0);
}

TEST(SingleInstance, CrashedFirstCopyLeavesNothingBehind) {
  TempDir folder;
  Child first = Start({"--content", folder.path}, true);
  ASSERT_EQ(NextLine(first), "ready");
  kill(first.pid, SIGKILL);
  EXPECT_EQ(Finish(first), -1);

  Child next = Start({"--content", folder.path}, true);
  EXPECT_EQ(NextLine(next), "ready");
  EXPECT_EQ(Finish(next), 0);
}

}  // namespace
