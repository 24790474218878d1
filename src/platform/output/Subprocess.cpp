/*
 * Finds helper programs on a search path and starts them with posix_spawn, either waiting for them
 * to end or leaving them to run. Both ways of starting build a SpawnSetup and a null-terminated
 * argument list, and both take the failure reason from posix_spawn's return value, not from errno.
 * A captured run drains the pipe before it collects the exit status; a detached one leaves that
 * collecting to a background thread.
 */
#include "platform/output/Subprocess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// The pointers lead into the caller's strings, so those must stay alive and unchanged while the
// result is in use. The closing null marks the end of the list; environment lists need the same
// form.
std::vector<char*> makeArgv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// RAII wrapper so every exit path releases the spawn attributes.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// This process's environment with the given entries set (replacing ones of the same name).
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Whole names are compared, so an extra "LANG=C" drops an inherited "LANG=de" but leaves
    // "LANGUAGE=de" alone.
    for (const auto& x : extra)
      if (x.substr(0, x.find('=')) == key) replaced = true;
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

// Starts over when a signal interrupts the wait. Returns 0 once the child is collected, else -1
// with errno kept for the caller's message.
int waitFor(pid_t pid, int* status) {
  while (true) {
    pid_t r = ::waitpid(pid, status, 0);
    if (r >= 0 || errno != EINTR) return r < 0 ? -1 : 0;
  }
}

}  // namespace

std::optional<std::string> Subprocess::findExecutable(const std::string& name,
                                                      const std::optional<std::string>& searchPath) {
  if (name.empty()) return std::nullopt;
  // The regular-file test is needed because X_OK also succeeds on directories that may be entered.
  auto usable = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return usable(name) ? std::optional<std::string>(name) : std::nullopt;
  std::string path;
  if (searchPath) {
    path = *searchPath;
  } else if (const char* env = std::getenv("PATH")) {
    path = env;
  } else {
    path = "/usr/local/bin:/usr/bin:/bin";
  }
  size_t start = 0;
  // For "/usr/bin:/bin" the first colon is at 8, so the second round starts at 9, finds no colon,
  // takes the rest and ends the loop.
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty entry means the current directory; that is a trap for helper lookup, so skip it.
    if (!dir.empty()) {
      std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
      if (usable(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

ProcessResult Subprocess::run(const std::vector<std::string>& argv, bool captureOutput,
                              const std::vector<std::string>& extraEnv) {
  ProcessResult result;
  if (argv.empty() || argv[0].empty()) {
    result.error = "no program given";
    return result;
  }
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps the original pipe ends out of the started program; the duplicate made on
  // descriptor 1 lacks that flag and stays open.
  if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  if (captureOutput) posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], 1);

  auto args = makeArgv(argv);
  // envp points into envStrings, so both must live until posix_spawn returns.
  std::vector<std::string> envStrings;
  std::vector<char*> envp;
  if (!extraEnv.empty()) {
    envStrings = mergedEnvironment(extraEnv);
    envp = makeArgv(envStrings);
  }
  pid_t pid = -1;
  // posix_spawn does not search PATH, so a bare name has to go through findExecutable first.
  int rc = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions, &setup.attr, args.data(),
                         extraEnv.empty() ? environ : envp.data());
  // While this process holds a write end, the read loop below would never see the end of the
  // output.
  if (captureOutput) ::close(pipeFds[1]);
  if (rc != 0) {
    if (captureOutput) ::close(pipeFds[0]);
    result.error = "cannot start '" + argv[0] + "': " + std::strerror(rc);
    return result;
  }
  result.started = true;
  if (captureOutput) {
    char buf[4096];
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
    // would never exit.
    while (true) {
      ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
      if (n > 0) {
        result.output.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  // On failure started is already true, but exitCode is still -1, so succeeded() stays false.
  if (waitFor(pid, &status) != 0) {
    result.error = "cannot wait for '" + argv[0] + "': " + std::strerror(errno);
    return result;
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
    // posix_spawn reports a failed exec as exit status 127 from the child.
    if (result.exitCode == 127) result.error = "'" + argv[0] + "' could not be executed (status 127)";
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.error = "'" + argv[0] + "' was ended by signal " + std::to_string(result.signal);
  }
  return result;
}

bool Subprocess::spawnDetached(const std::vector<std::string>& argv, std::string* reason) {
  if (argv.empty() || argv[0].empty()) {
    if (reason) *reason = "no program given";
    return false;
  }
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  // Standard output is discarded, while standard error stays inherited.
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  // A session of its own: the browser must not die with our terminal or our process group.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSID);
  auto args = makeArgv(argv);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions, &setup.attr, args.data(), environ);
  if (rc != 0) {
    if (reason) *reason = "cannot start '" + argv[0] + "': " + std::strerror(rc);
    return false;
  }
  // Reap it when it ends so no zombie is left; the thread holds nothing else.
  try {
    // pid is captured by value because this function returns while the thread may still be
    // waiting.
    std::thread([pid] {
      int status = 0;
      waitFor(pid, &status);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the program still runs, it only stays a zombie after it ends.
  }
  return true;
}

}  // namespace platform
