// Kills a child process at each file step of an action in turn, to show that a crash at any
// moment leaves a state file as it was before the action or as the action leaves it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "navigation/statefile.h"

namespace killsteps {

inline int& StepToKillAt() {
  static int k = 0;
  return k;
}

inline bool KillAtStep(StateFileStep, const std::string&) {
  if (--StepToKillAt() == 0) raise(SIGKILL);
  return false;
}

// For k = 1, 2, …: `prepare` sets the files up, then a child process runs `action` and is killed
// at its k-th state-file step (open, read, write, rename, truncate), until the action runs to
// its end without reaching step k. After each run `contents` must be one of `allowed`. Returns
// the number of placed kills.
inline int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& action,
                           const std::function<std::string()>& contents, const std::set<std::string>& allowed) {
  for (int k = 1; k < 1000; ++k) {
    prepare();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      StepToKillAt() = k;
      SetStateFileFaultHook(KillAtStep);
      action();
      _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    std::string now = contents();
    EXPECT_TRUE(allowed.count(now)) << "killed at step " << k << ", the file holds \"" << now << "\"";
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      return k - 1;
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      ADD_FAILURE() << "the child ended otherwise than by the placed kill (status " << status << ")";
      return k;
    }
  }
  ADD_FAILURE() << "the action never ran to its end";
  return 0;
}

}  // namespace killsteps
