// Runs a scenario in a forked child process, so that a sanitizer report about freed memory ends
// the child and is reported as a failed check instead of ending the whole test program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace gumdrop::engine::testing {

/// The scenario returns "" when its own checks held, else what went wrong. RunInChild returns
/// that text, or a line saying how the child ended when it did not get to the end (a sanitizer
/// report above it on stderr tells why).
inline std::string RunInChild(const std::function<std::string()>& scenario) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe for the child";
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(fds[0]);
    std::string what = scenario();
    what = "done:" + what;
    size_t sent = 0;
    while (sent < what.size()) {
      ssize_t n = write(fds[1], what.data() + sent, what.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    close(fds[1]);
    std::fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "the child was lost";
  if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child exited with status " + std::to_string(WEXITSTATUS(status)) +
           " (see the report above)";
  if (got.rfind("done:", 0) != 0) return "the child ended without finishing its scenario";
  return got.substr(5);
}

}  // namespace gumdrop::engine::testing
