// The set-up page: "brz9_setup" with the language options, the offered folder and the commands of
// its controls when no installation is recorded, "brz9_setup2" with the recorded folder escaped
// when one is.
#include <gtest/gtest.h>

#include <string>

#include "engine/win_service.h"
#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

// Only read_install_path() can give an answer; the other operations return false or null or do
// nothing, so the page is written without touching a real installation through this object.
class RecordedInstall : public win_service_abs {
 public:
  const char* program_path() override { return nullptr; }
  const char* command_line() override { return nullptr; }
  bool choose_file(bool, uint8_t, const char*, char*, size_t, const char*) override { return false; }
  bool choose_folder(uint8_t, const char*, char*, size_t) override { return false; }
  bool copy_tree(uint8_t, const char*, const char*, const char*) override { return false; }
  bool install(const char*, bool) override { return false; }
  bool read_install_path(const char*, char* buffer, size_t size) override {
    // Equal sizes are refused too, because the terminator needs a byte: a folder of 15 characters
    // needs a buffer of 16. A refusal leaves the buffer as it was, while an empty folder writes an
    // empty text and still gives false.
    if (folder.size() >= size) return false;
    folder.copy(buffer, folder.size());
    buffer[folder.size()] = '\0';
    return !folder.empty();
  }
  void delete_install_key(const char*) override {}
  bool delete_tree(const char*) override { return false; }
  bool run_start_dialog(uint8_t, bool*) override { return false; }

  std::string folder;
};

class SetupPageTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // Keeps the service that was current, for TearDown() to put back. The base set-up has to come
    // first, as the lines below use scheme_site_.
    before_ = set_current_win_service(&services_);
    scheme_site_->setup = true;
    scheme_site_->static_page = "index";
  }
  void TearDown() override {
    // Done while services_ still exists; otherwise the current service would point to a destroyed
    // fixture member.
    set_current_win_service(before_);
    SchemeTest::TearDown();
  }
  RecordedInstall services_;
  win_service_abs* before_ = nullptr;
};

TEST_F(SetupPageTest, WithoutARecordedInstallationThePageOffersTheInstallation) {
  const std::string path = WritePage("setup");
  const std::string page = ReadFile(path);
  // The closing quote is part of the search: without it "brz9_setup2" would match too.
  EXPECT_NE(page.find("id=\"brz9_setup\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"brz9_setup2\""), std::string::npos);
  EXPECT_NE(page.find("установить"), std::string::npos);
  EXPECT_NE(page.find("<option value=ru selected>"), std::string::npos);
  // The page writes the apostrophes around a command as character references, so the searches
  // carry them in that form.
  for (const char* command : {"&#39;BRZ9_SETUP&#39;", "&#39;choose_stp_path&#39;", "&#39;RUN_NO_SETUP&#39;"}) {
    EXPECT_NE(page.find(command), std::string::npos) << command;
  }
  EXPECT_NE(page.find("onchange=\""), std::string::npos) << "the language select posts Stp_lngs on change";
  EXPECT_EQ(page.find("</select onclick"), std::string::npos) << "end tags carry no attributes";
  EXPECT_EQ(CheckPages({path}), "");
}

TEST_F(SetupPageTest, ARecordedInstallationShowsItsFolderEscaped) {
  // Set before WritePage(), so that the folder is there when the page is written. Its angle
  // brackets make the escaping visible.
  services_.folder = "/opt/<b>brz</b>";
  const std::string page = ReadFile(WritePage("setup2"));
  EXPECT_NE(page.find("id=\"brz9_setup2\""), std::string::npos);
  EXPECT_NE(page.find("/opt/&lt;b&gt;brz&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("&#39;run_prior&#39;"), std::string::npos);
  EXPECT_NE(page.find("&#39;uninstall&#39;"), std::string::npos);
}

}  // namespace
}  // namespace pages_test
