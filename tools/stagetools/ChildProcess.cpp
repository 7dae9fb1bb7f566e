/*
 * Starts the running executable again with other arguments, gathers its standard output through a
 * pipe until end of file, then reaps it; a second helper picks the lines beginning with '{' out of
 * such text.
 */
#include "stagetools/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

extern char** environ;

namespace rr {

std::string runSelf(const std::vector<std::string>& args, int* status) {
  if (status) *status = -1;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};  // no other child inherits it
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not inherit close-on-exec, so standard output survives the exec while both
  // pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv{const_cast<char*>(self.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds this write end, the read loop below would never see end of file.
  close(fds[1]);
  std::string out;
  char buf[4096];
  // Drained before waiting: a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned == 0) {
    int s = 0;
    waitpid(pid, &s, 0);
    // A child ended by a signal leaves the -1 set at the top.
    if (status && WIFEXITED(s)) *status = WEXITSTATUS(s);
  }
  return out;
}

std::vector<std::string> outputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with('{')) lines.push_back(line);
  return lines;
}

}  // namespace rr
