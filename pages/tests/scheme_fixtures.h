// Fixtures of the page tests: the site of the engine's tests made a scheme site (the page kind,
// static page, flags and user answers set by the test, the real command scripts), a program
// folder holding a copy of the project's template set, a page object whose frame writes the
// scheme, and the page checker tools/check-page.
#ifndef BRZ_PAGES_TESTS_SCHEME_FIXTURES_H_
#define BRZ_PAGES_TESTS_SCHEME_FIXTURES_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/localiser.h"
#include "engine/tests/site_fixtures.h"
#include "html/htm_bin_processor.h"
#include "html/page_scripts.h"
#include "html/swap_channel.h"
#include "html/tests/test_sinks.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "text/str_copy.h"

namespace pages_test {

namespace sfs = std::filesystem;
using module_test::ReadFile;
using module_test::WriteFile;

// The repository root: BRZ_SOURCE_DIR (set by CTest), else the tree this file is in.
inline std::string SourceRoot() {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  if (root != nullptr && root[0] != '\0') return root;
  return sfs::path(__FILE__).parent_path().parent_path().parent_path().string();
}

inline std::string TemplatesFolder() { return SourceRoot() + "/pages/templates"; }
inline std::string CheckPagePath() { return SourceRoot() + "/tools/check-page"; }

// Runs tools/check-page on the files; its output, empty when they pass. A checker that cannot run
// is a failure with its message.
inline std::string CheckPages(const std::vector<std::string>& files) {
  std::string command = CheckPagePath();
  for (const std::string& file : files) command += " '" + file + "'";
  command += " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "check-page could not be started";
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  if (status != 0 && output.empty()) output = "check-page failed with status " + std::to_string(status);
  return status == 0 ? std::string() : output;
}

// The site of the tests as the scheme sees it.
class SchemeSite : public site_test::TestSite, public brz9j_scheme_site {
 public:
  SchemeSite(brz9_2007_module* module, site_test::FakeUser* user) : site_test::TestSite(module, user) {}

  bool command_script(char* script, int32_t size, const char* command, bool partial, bool confirm) override {
    return brz9j_command_script(page_form(), script, size, command, partial, confirm);
  }

  brz_abs2* site_base() override { return this; }
  zeq_database* database_context() override { return database; }
  brz9_2007_user* request_user() override { return nullptr; }
  int16_t page_kind() override { return kind; }
  void set_page_kind(int16_t k) override { kind = k; }
  const char* static_page_name() override { return static_page.c_str(); }
  void set_static_page_name(const char* name) override { static_page = name != nullptr ? name : ""; }
  bool setup_mode() override { return setup; }
  bool is_multiuser() override { return multiuser; }
  bool is_online() override { return online_flag; }
  bool is_foreign_edition() override { return foreign; }
  const char* index_page_name() override { return index_name.c_str(); }
  bool express_edition() override { return express; }
  const char* search_zone_code() override { return zone_code.c_str(); }
  int32_t search_zone_item() override { return zone_item; }

  const char* user_portal() override { return portal.c_str(); }
  bool user_is_guest() override { return guest; }
  bool user_is_admin() override { return admin; }
  bool user_owns_all_companies() override { return owns_all; }
  const char* user_login_name() override { return login.c_str(); }
  bool user_display_name(char* text, size_t size, uint8_t* language) override {
    StrCheckCopy(text, display_name.c_str(), size);
    *language = 18;
    return !display_name.empty();
  }
  void user_setting(const char* key, const char* default_value, char* buffer, size_t size) override {
    auto it = settings.find(key);
    StrCheckCopy(buffer, it != settings.end() ? it->second.c_str() : default_value, size);
  }
  void user_request_text(char* buffer, size_t size, uint8_t* language, const char* field) override {
    auto it = request_texts.find(field);
    StrCheckCopy(buffer, it != request_texts.end() ? it->second.c_str() : "", size);
    *language = 18;
  }
  user_company_info* company_info() override { return company; }
  std::unique_ptr<rqstat_conditions_abs> new_conditions_reader() override {
    return conditions_factory ? conditions_factory() : nullptr;
  }

  zeq_database* database = nullptr;
  int16_t kind = -1;
  std::string static_page;
  bool setup = false;
  bool multiuser = false;
  bool online_flag = false;
  bool foreign = true;
  std::string index_name = "index";
  bool express = false;
  std::string zone_code;
  int32_t zone_item = -1;
  std::string portal;
  bool guest = true;
  bool admin = false;
  bool owns_all = false;
  std::string login;
  std::string display_name;
  std::map<std::string, std::string> settings;
  std::map<std::string, std::string> request_texts;
  user_company_info* company = nullptr;
  std::function<std::unique_ptr<rqstat_conditions_abs>()> conditions_factory;
};

// The partial-page project of the pages: one handler that does nothing.
class QuietProject : public htm_SWAP_project_abs {
 public:
  class Handler : public htm_SWAP_process_abs {
   public:
    Handler(page_module_abs* m, page_user_abs* u) : htm_SWAP_process_abs(m, u, "brz") {}
    bool process_item(htm_SWAP_ansver*, htm_SWAP_id*) override { return true; }
  };
  QuietProject(page_module_abs* m, page_user_abs* u) : htm_SWAP_project_abs(m, u), handler_(m, u) {}
  htm_SWAP_process_abs* find_processor(const char*) override { return &handler_; }
  void release_processor(htm_SWAP_process_abs*) override {}
  void begin_answer(int32_t) override {}

 private:
  Handler handler_;
};

// A page whose frame writes the scheme, as the site's page object does.
class SchemePage : public brz_page_abs {
 public:
  SchemePage(const char* file, SchemeSite* site, htm_SWAP_project_abs* project)
      : brz_page_abs(file, nullptr, nullptr, site, project), scheme_site_(site) {}
  void write_page_scheme(HTML_Sream* page_stream, OutputSream* out) override {
    brz9j_scheme scheme(this, scheme_site_, false);
    scheme.write_frame(page_stream, out);
  }

 private:
  SchemeSite* scheme_site_;
};

// A program folder with the template set (patrns, lib, pic) copied in, the module in run mode 6
// and the scheme site over it.
class SchemeTest : public site_test::SiteTest {
 protected:
  void SetUp() override {
    site_test::SiteTest::SetUp();
    scheme_site_ = std::make_unique<SchemeSite>(module_.get(), user_.get());
    const std::string templates = TemplatesFolder();
    for (const char* part : {"patrns", "lib", "pic"}) {
      sfs::copy(templates + "/" + part, root_ + "/" + part, sfs::copy_options::recursive);
    }
    localiser_->set_run_mode(rtMode_HDD_INSTALLED);
    module_->set_url_root("brz://local");
    project_ = std::make_unique<QuietProject>(module_.get(), user_.get());
  }
  void TearDown() override {
    project_.reset();
    scheme_site_.reset();
    site_test::SiteTest::TearDown();
  }

  // Writes a whole page of the scheme into a file of the folder; gives the file's path.
  std::string WritePage(const std::string& name) {
    const std::string path = root_ + "/" + name + ".htm";
    scheme_site_->set_current_page(nullptr);
    {
      SchemePage page(path.c_str(), scheme_site_.get(), project_.get());
      scheme_site_->set_current_page(&page);
      page.write();
      scheme_site_->set_current_page(nullptr);
    }
    return path;
  }

  // Writes a fixture template (its text as given) through a corrector; the page text.
  std::string RunTemplate(htm_bin_corrector* corrector, const std::string& source) {
    const std::string folder = root_ + "/fixture" + std::to_string(++fixtures_);
    WriteFile(folder + "/t.htm", source);
    htm_bin_processor engine(user_->block_pool(), 18);
    if (!engine.open(folder.c_str(), "t", "htm", nullptr, false)) return "<not opened>";
    RecordingSink out;
    engine.write_part(&out, nullptr, corrector, false);
    engine.close();
    return out.text();
  }

  std::unique_ptr<SchemeSite> scheme_site_;
  std::unique_ptr<QuietProject> project_;
  int fixtures_ = 0;
};

}  // namespace pages_test

#endif  // BRZ_PAGES_TESTS_SCHEME_FIXTURES_H_
