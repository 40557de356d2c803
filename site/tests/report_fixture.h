// The fixture of the site's export and report tests: a demonstration edition of a given size opened
// through the engine's front, its whole list shown ("ALL_Cmp") as the current list, and the
// module's queued messages read back.
#ifndef BRZ_SITE_TESTS_REPORT_FIXTURE_H_
#define BRZ_SITE_TESTS_REPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"

namespace site_test {

// A progress receiver that shows nothing (the export moves the progress of every company).
class quiet_progress : public SysMessage {
 public:
  void PROGRESS_BAR_SET_pos(int percentage) override { last = percentage; }
  int last = -1;
};

class ReportSiteTest : public ProgramTest {
 protected:
  ReportSiteTest() { progress_before_ = set_current_SysMessage(&progress_); }
  ~ReportSiteTest() override { set_current_SysMessage(progress_before_); }

  // The edition of `companies` companies opened, and its whole list made the current list; false
  // (the test skipped or failed) when that cannot be done.
  bool Open(int32_t companies) {
    if (!has_templates_) {
      GTEST_MESSAGE_("no template set in pages/templates", ::testing::TestPartResult::kSkip);
      return false;
    }
    std::string error;
    if (!BuildDemoDatabase(companies, &error)) return Fail("the edition: " + error);
    // The edition's own static pages, as the program folder's assembly puts them there.
    sfs::copy(SourceDir() + "/pages/templates/edition", program_ + "/db/e00000001",
              sfs::copy_options::recursive | sfs::copy_options::overwrite_existing);
    if (!Start()) return Fail("the engine: " + front_.reason());
    Answer("usr_data=OPENDB(disk,e00000001)");
    if (!site()->is_db_open()) return Fail("the edition does not open");
    const std::string page = Answer("usr_data=ALL_Cmp");
    std::smatch match;
    if (!std::regex_search(page, match, std::regex("name=\"CHFL\"[^>]*value=\"([^\"]*)\"", std::regex::icase))) {
      return Fail("no list on the page: " + page.substr(0, 2000));
    }
    list_ = match[1];
    site()->set_report_list(list_.c_str(), "def");
    return true;
  }
  static bool Fail(const std::string& why) {
    ADD_FAILURE() << why;
    return false;
  }
  brz9_2007* site() { return front_.application()->site_object(); }
  brz9_2007_module* module() { return site()->module(); }
  std::string Answer(const std::string& request) { return ReadFile(front_.answer(request)); }

  // The queued error texts (the current one first), as stored (single-byte).
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    if (module()->current_error() != nullptr) out.push_back(module()->current_error()->text());
    for (int32_t i = 0; i <= module()->last_error_index(); ++i) out.push_back(module()->error_at(i)->text());
    return out;
  }
  std::vector<std::string> Suspended() {
    std::vector<std::string> out;
    for (int32_t i = 0; i <= module()->last_suspended_index(); ++i) out.push_back(module()->suspended_at(i)->text());
    return out;
  }

  // The CR LF lines of a file (without their ends).
  static std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", at)) {
      out.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    if (at < bytes.size()) out.push_back(bytes.substr(at));
    return out;
  }

  std::string list_;
  quiet_progress progress_;
  SysMessage* progress_before_ = nullptr;
};

}  // namespace site_test

#endif  // BRZ_SITE_TESTS_REPORT_FIXTURE_H_
