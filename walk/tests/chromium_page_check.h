// The walk's second page check: the kept pages loaded in headless Chromium, all at once, each in a
// sandboxed frame of one wrapper page (scripts run, nothing navigates the wrapper or submits). A
// page fails when Chromium built an element brzel or an attribute brzattr in it, or when a script
// of it called brzmark (which no page defines: Chromium reports the call on its console).
#ifndef BRZ_WALK_TESTS_CHROMIUM_PAGE_CHECK_H_
#define BRZ_WALK_TESTS_CHROMIUM_PAGE_CHECK_H_

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "site/tests/program_fixture.h"

namespace brz_walk {

// One page for Chromium: its file and the label of its request.
struct chromium_page {
  std::string file;
  std::string label;
};

// The findings, one "LABEL<TAB>PROBLEM" a line ("" when none); `folder` takes the wrapper page and
// Chromium's files.
inline std::string ChromiumFindings(const std::string& folder, const std::vector<chromium_page>& pages) {
  std::filesystem::create_directories(folder);
  std::string wrapper = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    wrapper += "<iframe id=\"f" + std::to_string(i) + "\" sandbox=\"allow-scripts allow-same-origin\" src=\"file://" +
               pages[i].file + "\"></iframe>\n";
  }
  // After every frame loaded, the frames that hold a made element are listed in the wrapper's
  // own element "found".
  wrapper +=
      "<pre id=\"found\"></pre><script>window.addEventListener('load', function() {"
      "var out = '';"
      "for (var i = 0; i < " + std::to_string(pages.size()) + "; i++) {"
      "  var d = null; try { d = document.getElementById('f' + i).contentDocument; } catch (e) {}"
      "  if (!d) { out += 'FRAME ' + i + ' unreadable\\n'; continue; }"
      "  var made = d.querySelectorAll('brzel, [brzattr]');"
      "  if (made.length) out += 'FRAME ' + i + ' ' + made[0].outerHTML.substr(0, 120) + '\\n';"
      "}"
      "document.getElementById('found').textContent = out + 'CHECKED';"
      "});</script></body></html>\n";
  site_test::WriteFile(folder + "/wrapper.htm", wrapper);
  brz::SpawnRequest chromium;
  chromium.argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                   "--user-data-dir=" + folder + "/profile", "--enable-logging=stderr", "--v=0",
                   // The pages' own addresses (the home address, brazenhall.invalid) fail at once.
                   "--host-resolver-rules=MAP * ~NOTFOUND",
                   "--virtual-time-budget=10000", "--dump-dom", "file://" + folder + "/wrapper.htm"};
  chromium.environment = {"HOME=" + folder};
  chromium.output_file = folder + "/dom.out";
  chromium.error_file = folder + "/chromium.err";
  std::string error;
  const int32_t pid = brz::SpawnProcess(chromium, &error);
  if (pid < 1) return "chromium did not start: " + error + "\n";
  int32_t code = -1;
  if (!brz::WaitProcess(pid, 300000, &code)) {
    brz::StopProcess(pid, 1000);
    return "chromium did not end\n";
  }
  const std::string dom = site_test::ReadFile(chromium.output_file);
  if (dom.find("CHECKED") == std::string::npos) {
    return "chromium did not check the pages (code " + std::to_string(code) + ")\n";
  }
  std::map<std::string, std::string> label_of;
  for (const chromium_page& page : pages) label_of["file://" + page.file] = page.label;
  std::string findings;
  static const std::regex frame("FRAME ([0-9]+) ([^\\n]*)");
  for (std::sregex_iterator it(dom.begin(), dom.end(), frame), end; it != end; ++it) {
    const size_t i = static_cast<size_t>(std::stoul((*it)[1].str()));
    findings += (i < pages.size() ? pages[i].label : "?") + "\tchromium built " + (*it)[2].str() + "\n";
  }
  // Console lines: ... "Uncaught ReferenceError: brzmark is not defined", source: file:///... (1)
  static const std::regex call("brzmark is not defined\", source: (file://[^ ]+)");
  std::istringstream lines(site_test::ReadFile(chromium.error_file));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, call)) continue;
    const auto found = label_of.find(match[1].str());
    findings += (found != label_of.end() ? found->second : match[1].str()) + "\ta script called brzmark\n";
  }
  return findings;
}

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_CHROMIUM_PAGE_CHECK_H_
