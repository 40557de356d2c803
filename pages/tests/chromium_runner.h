// Headless Chromium for the page tests: runs it on the arguments with its profile and output in a
// folder, waits for it and stops it by its process id.
#ifndef BRZ_PAGES_TESTS_CHROMIUM_RUNNER_H_
#define BRZ_PAGES_TESTS_CHROMIUM_RUNNER_H_

#include <string>
#include <vector>

#include "engine/tests/module_fixtures.h"
#include "platform/process.h"

namespace pages_test {

// False with a message when Chromium cannot be run, does not end within 90 s or fails; its
// standard output is in <folder>/chrome.out.
inline bool RunChromiumIn(const std::vector<std::string>& arguments, const std::string& folder, std::string* message) {
  brz::SpawnRequest request;
  request.argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--enable-logging=stderr", "--v=0",
                  "--user-data-dir=" + folder + "/chrome"};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.environment = {"HOME=" + folder};
  request.output_file = folder + "/chrome.out";
  request.error_file = folder + "/chrome.err";
  request.own_process_group = true;
  const int32_t pid = brz::SpawnProcess(request, message);
  if (pid < 0) return false;
  int32_t code = -1;
  if (!brz::WaitProcess(pid, 90000, &code)) {
    brz::StopProcess(pid, 1000);
    *message = "chromium did not end within 90 s";
    return false;
  }
  if (code != 0) {
    *message = "chromium ended with code " + std::to_string(code) + ": " + module_test::ReadFile(folder + "/chrome.err");
  }
  return code == 0;
}

}  // namespace pages_test

#endif  // BRZ_PAGES_TESTS_CHROMIUM_RUNNER_H_
