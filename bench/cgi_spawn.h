// One CGI process spawned as the web server's gateway spawns it: the environment of a POST of a
// form, the request's body on standard input from a file and the answer into another.
#ifndef BRZ_BENCH_CGI_SPAWN_H_
#define BRZ_BENCH_CGI_SPAWN_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs `program` on `body` (kept in `input`, its answer written to `output`); the process's wall
// and CPU seconds (user and system) and its answer; false when it could not run or ended badly.
inline bool SpawnCgi(const std::string& program, const std::string& input, const std::string& output,
                     const std::string& body, double* wall, double* cpu, std::string* answer) {
  std::ofstream(input, std::ios::binary) << body;
  const std::vector<std::string> environment = {
      "REQUEST_METHOD=POST", "CONTENT_TYPE=application/x-www-form-urlencoded",
      "CONTENT_LENGTH=" + std::to_string(body.size()), "SCRIPT_NAME=/Scripts/brz9.exe", "SERVER_NAME=127.0.0.1",
      "SERVER_PORT=80", "REMOTE_ADDR=127.0.0.1", "QUERY_STRING=", "GATEWAY_INTERFACE=CGI/1.1",
      "SERVER_PROTOCOL=HTTP/1.1", "SCRIPT_FILENAME=" + program};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    std::vector<char*> env;
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), argv, env.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  *wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::ifstream in(output, std::ios::binary);
  answer->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif  // BRZ_BENCH_CGI_SPAWN_H_
