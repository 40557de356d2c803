// Process ids: this process's, and whether a process of a given id still exists; child programs
// started from an argument list (posix_spawn, never through a shell), waited for and stopped by id.
#ifndef BRZ_PLATFORM_PROCESS_H_
#define BRZ_PLATFORM_PROCESS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brz {

// The id of this process.
int32_t CurrentProcessId();

// A number of this process that a child made by fork does not share (it counts the forks since
// start), told without a system call: what a process set up for itself tells by it whether it is
// its own.
uint64_t ForkedProcessNumber();

// True when a process of this id exists (also when it belongs to another user); false for ids
// below 1.
bool ProcessExists(int32_t pid);

// What a child program is started with.
struct SpawnRequest {
  // The program (an absolute path, or a name looked up in PATH) and its arguments; argv[0] is the
  // program itself.
  std::vector<std::string> argv;
  // Added to (or replacing, by name) this process's environment: "NAME=value" entries.
  std::vector<std::string> environment;
  // Files for standard input, output and error ("": the child shares this process's); the two
  // outputs are created or truncated, mode 0600.
  std::string input_file;
  std::string output_file;
  std::string error_file;
  // The child's working folder ("": this process's).
  std::string working_folder;
  // The child leads a process group of its own, so that stopping it also stops the processes it
  // started (a server's workers).
  bool own_process_group = false;
};

// Starts the program; its process id, or -1 with the reason in *error (may be null).
int32_t SpawnProcess(const SpawnRequest& request, std::string* error);

// Waits for a child of this process to end, at most timeout_ms milliseconds (below 0: no limit).
// True when it ended, with *exit_code (may be null) its exit status, or 128 + the signal that
// ended it; false while it still runs (or when pid is no child of ours).
bool WaitProcess(int32_t pid, int32_t timeout_ms, int32_t* exit_code);

// Stops a child of this process: SIGTERM, then SIGKILL when it has not ended after grace_ms
// milliseconds; the child is reaped. A child that leads its own process group is stopped with
// its whole group. True when it has ended.
bool StopProcess(int32_t pid, int32_t grace_ms);

// True when this process runs as the super-user.
bool RunsAsSuperUser();

// Runs body in a child made by fork: the child ends with body's result as its exit code without
// running the parent's exit handlers. The child's process id, or -1 when it cannot be made.
int32_t ForkChild(const std::function<int()>& body);

// Ends this process at once as a kill by SIGKILL does: nothing is flushed or cleaned up.
[[noreturn]] void KillSelf();

}  // namespace brz

#endif  // BRZ_PLATFORM_PROCESS_H_
