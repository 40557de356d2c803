// Process ids through getpid and kill(pid, 0); child programs through posix_spawn, waitpid and kill;
// forked children of tests through fork and _exit.
#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

// Starts, watches and ends child processes. SpawnProcess turns a request into file actions,
// attributes and null-ended arrays, and hands back a process id; WaitProcess and StopProcess take
// that id, or one from ForkChild, and reap the child. The system may reuse a reaped id, so it must
// not be passed in again. A separate fork counter lets callers notice that they run in a forked
// child.
extern char** environ;

namespace brz {

namespace {

// The environment of a child: this process's, with the request's entries added or replacing
// the entries of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Names are compared up to '='. With PATH=/bin inherited and PATH=/opt requested, only
    // PATH=/opt remains.
    for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) entries.push_back(entry);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

// The pointers lead into texts itself, which must outlive them unchanged; the closing null marks
// the array's end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

void SleepMilliseconds(int32_t ms) {
  // 1500 ms becomes 1 s and 500000000 ns, since tv_nsec must stay below one second.
  struct timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

int32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int32_t CurrentProcessId() { return static_cast<int32_t>(::getpid()); }

namespace {

std::atomic<uint64_t> g_forks{1};

void AfterFork() { g_forks.fetch_add(1); }

}  // namespace

uint64_t ForkedProcessNumber() {
  // The static registers the handler once. It runs only in the child, so the parent's number stays
  // as it was.
  static const bool registered = pthread_atfork(nullptr, nullptr, AfterFork) == 0;
  (void)registered;
  return g_forks.load();
}

bool ProcessExists(int32_t pid) {
  // kill would take 0 or a negative id as a process group.
  if (pid < 1) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int32_t SpawnProcess(const SpawnRequest& request, std::string* error) {
  auto fail = [error](const std::string& why, int code) {
    if (error != nullptr) *error = why + (code != 0 ? std::string(": ") + std::strerror(code) : "");
    return -1;
  };
  if (request.argv.empty() || request.argv[0].empty()) return fail("no program named", 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int out_flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (!request.input_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, request.input_file.c_str(), O_RDONLY, 0);
  }
  if (!request.output_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, request.output_file.c_str(), out_flags, 0600);
  }
  if (!request.error_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, request.error_file.c_str(), out_flags, 0600);
  }
  if (!request.working_folder.empty()) {
    // File actions run in the order added, so relative paths of the three files above are resolved
    // before the folder changes.
    posix_spawn_file_actions_addchdir_np(&actions, request.working_folder.c_str());
  }
  std::vector<std::string> args = request.argv;
  std::vector<std::string> env = ChildEnvironment(request.environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (request.own_process_group) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means the child's own id, which is what StopProcess compares to find a group leader.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = 0;
  const bool by_path = request.argv[0].find('/') == std::string::npos;
  const int code = by_path ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data())
                           : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The spawn functions return the error number instead of setting errno.
  if (code != 0) return fail("cannot start " + request.argv[0], code);
  return static_cast<int32_t>(pid);
}

bool WaitProcess(int32_t pid, int32_t timeout_ms, int32_t* exit_code) {
  if (pid < 1) return false;
  int32_t waited = 0;
  for (;;) {
    int status = 0;
    // With no limit waitpid blocks; otherwise it polls, giving 0 while the child runs.
    const pid_t got = ::waitpid(static_cast<pid_t>(pid), &status, timeout_ms < 0 ? 0 : WNOHANG);
    if (got == static_cast<pid_t>(pid)) {
      if (exit_code != nullptr) *exit_code = ExitCodeOf(status);
      return true;
    }
    if (got < 0 && errno != EINTR) return false;
    if (got == 0) {
      if (waited >= timeout_ms) return false;
      SleepMilliseconds(10);
      // Only the sleeps are counted: a limit of 25 polls at 0, 10, 20 and 30 before giving up.
      waited += 10;
    }
  }
}

bool StopProcess(int32_t pid, int32_t grace_ms) {
  if (pid < 1) return false;
  // A group leader's group is signalled as a whole.
  const pid_t target = ::getpgid(static_cast<pid_t>(pid)) == static_cast<pid_t>(pid) ? -pid : pid;
  ::kill(target, SIGTERM);
  bool ended = WaitProcess(pid, grace_ms, nullptr);
  if (!ended) {
    ::kill(target, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait goes without a limit.
    ended = WaitProcess(pid, -1, nullptr);
  }
  return ended;
}

bool RunsAsSuperUser() { return ::geteuid() == 0; }

int32_t ForkChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  // _exit also leaves stdio buffers copied from the parent unwritten, so their text does not come
  // out twice; body must flush its own output.
  if (pid == 0) _exit(body());
  return pid > 0 ? static_cast<int32_t>(pid) : -1;
}

void KillSelf() {
  kill(getpid(), SIGKILL);
  _exit(137);
}

}  // namespace brz
