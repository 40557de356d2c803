// Test doubles for the page writers: a module, a user with a real block pool, a site with named
// items, a partial-page project, a swap item of fixed content, a temporary folder per test, and
// helpers that run node on scripts taken from a page (syntax check, or a run against a stub page).
#ifndef BRZ_HTML_TESTS_PAGE_FAKES_H_
#define BRZ_HTML_TESTS_PAGE_FAKES_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "html/html_sream.h"
#include "html/page_services.h"
#include "html/swap_channel.h"
#include "storage/ex_db_set.h"

namespace page_fakes {

namespace stdfs = std::filesystem;

class FakeModule : public page_module_abs {
 public:
  ConvertText_abs* text_converter() override { return converter; }
  const char* home_url(bool with_protocol) override {
    return with_protocol ? home_with_protocol.c_str() : home.c_str();
  }
  const char* base_url() override { return base.c_str(); }
  const char* home_folder() override { return folder.c_str(); }
  void lib_folder_name(char* buffer) override {
    std::snprintf(buffer, kPageFolderNameSize, "%s", "lib");
  }
  void css_file(char* css_folder, char* css_name) override {
    std::snprintf(css_folder, kPageFolderNameSize, "%s", "lib");
    std::snprintf(css_name, kPageFolderNameSize, "%s", "brz9_1.css");
  }
  const char* own_script_url(bool) override { return script.c_str(); }
  void fatal_error(const char* text) override { fatal.push_back(text ? text : ""); }
  void fatal_error_with(const char* prefix, const char* text) override {
    fatal.push_back(std::string(prefix ? prefix : "") + (text ? text : ""));
  }

  ConvertText_abs* converter = nullptr;
  std::string home = "H";
  std::string home_with_protocol = "brz://H";
  std::string base = "brz://H";
  std::string folder;
  std::string script = "brz://H/Scripts/brz9.exe";
  std::vector<std::string> fatal;
};

class FakeUser : public page_user_abs {
 public:
  explicit FakeUser(const std::string& pool_folder) : pool(pool_folder.c_str()) {}
  const char* session_code() override { return token.c_str(); }
  ExDBSet* block_pool() override { return &pool; }
  const char* non_utf8_requests() override { return charset.empty() ? nullptr : charset.c_str(); }
  bool font_settings(char* face_buffer, char* size_buffer) override {
    std::snprintf(face_buffer, kFontTextSize, "%s", face.c_str());
    std::snprintf(size_buffer, kFontTextSize, "%s", size.c_str());
    return true;
  }
  void translate_text(char* destination, int32_t size_bytes, const char* text, uint8_t) override {
    std::snprintf(destination, static_cast<size_t>(size_bytes), "[%s]", text);
  }

  ExDBSet pool;
  std::string token = "T0K3N";
  std::string charset;
  std::string face = "Verdana,Arial";
  std::string size = "13px";
};

// A swap item that writes a fixed text.
class TextItem : public brz_htm_SWAP_item_abs {
 public:
  TextItem(page_module_abs* module, page_user_abs* user, const char* name, std::string content)
      : brz_htm_SWAP_item_abs(module, user, name), content_(std::move(content)) {}
  void write_item_content(HTML_Sream*, OutputSream* out) override {
    out->write(content_.c_str(), kPlainText);
  }

 private:
  std::string content_;
};

// System hidden fields written as hidden inputs.
class FakeHiddens : public brz_SYS_HIDDENS {
 public:
  using brz_SYS_HIDDENS::brz_SYS_HIDDENS;
  void write_item_content(HTML_Sream*, OutputSream* out) override {
    out->write("<INPUT TYPE=\"HIDDEN\" NAME=\"ZONE\" VALUE=\"BODY\">", kPlainText);
  }
};

class FakeSite : public page_site_abs {
 public:
  FakeSite(FakeModule* m, FakeUser* u) : module_(m), user_(u), form_(m, u), hiddens_(m, u) {}
  page_module_abs* module() override { return module_; }
  page_user_abs* user() override { return user_; }
  htm_SWAP_FORM_abs* page_form() override { return &form_; }
  htm_SWAP_item_abs* get_swap_item(const char* name) override {
    if (std::string(name) == "SSHN") return &hiddens_;
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second.get();
  }
  bool write_state_fields() override {
    ++state_fields_written;
    return true;
  }
  bool command_script(char* script, int32_t size, const char* command, bool partial,
                      bool confirm) override {
    commands.push_back(std::string(command) + (partial ? "/p" : "") + (confirm ? "/c" : ""));
    return form_.submit_script(script, static_cast<size_t>(size), confirm, nullptr, command,
                               partial ? nullptr : "f=document.getElementById('frm_brz');f.target='_top'",
                               !partial);
  }
  void ZoneWriteBegin(OutputSream*, const char* zone) override { hooks += std::string("<") + zone; }
  void ZoneWriteEnd(OutputSream*, const char* zone) override { hooks += std::string(">") + zone; }

  void add_text_item(const char* name, const std::string& content) {
    items[name] = std::make_unique<TextItem>(module_, user_, name, content);
  }

  std::map<std::string, std::unique_ptr<TextItem>> items;
  int state_fields_written = 0;
  std::vector<std::string> commands;
  std::string hooks;

 private:
  FakeModule* module_;
  FakeUser* user_;
  brz_htm_SWAP_FORM form_;
  FakeHiddens hiddens_;
};

class FakeHandler : public htm_SWAP_process_abs {
 public:
  FakeHandler(page_module_abs* m, page_user_abs* u) : htm_SWAP_process_abs(m, u, "brz") {}
  bool process_item(htm_SWAP_ansver*, htm_SWAP_id*) override { return true; }
};

// A project whose only handler is a FakeHandler; counts the handler's fetches and returns.
class FakeProject : public htm_SWAP_project_abs {
 public:
  FakeProject(page_module_abs* m, page_user_abs* u) : htm_SWAP_project_abs(m, u), handler_(m, u) {}
  htm_SWAP_process_abs* find_processor(const char*) override {
    ++found;
    return &handler_;
  }
  void release_processor(htm_SWAP_process_abs* handler) override {
    if (handler == &handler_) ++released;
  }
  void begin_answer(int32_t) override {}
  int found = 0;
  int released = 0;

 private:
  FakeHandler handler_;
};

// A fresh folder under the test temp folder, named after the running test; removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) /
            (std::string("htmlpage_") + info->test_suite_name() + "_" + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "pool");
  }
  ~TempFolder() { stdfs::remove_all(root_); }
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  std::string pool() const { return path("pool"); }

 private:
  stdfs::path root_;
};

inline std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

inline size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The inline script blocks of a page (the text between each "<script ...>" without a src and its
// "</script>"), in page order; any case of the tag name.
inline std::vector<std::string> script_blocks(const std::string& page) {
  std::vector<std::string> blocks;
  std::string lower = page;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t at = lower.find("<script"); at != std::string::npos;
       at = lower.find("<script", at + 1)) {
    size_t open_end = lower.find('>', at);
    size_t close = lower.find("</script>", open_end);
    if (open_end == std::string::npos || close == std::string::npos) break;
    if (lower.substr(at, open_end - at).find(" src=") == std::string::npos) {
      blocks.push_back(page.substr(open_end + 1, close - open_end - 1));
    }
  }
  return blocks;
}

inline bool node_available() { return std::system("node --version >/dev/null 2>&1") == 0; }

// Runs node on a script file made in the folder; the exit status and what node printed. The
// command line is made of fixed text and paths this test made.
inline int run_node(const TempFolder& folder, const std::string& name, const std::string& script,
                    bool check_only, std::string* printed) {
  std::string js_path = folder.path(name + ".js");
  std::string out_path = folder.path(name + ".out");
  write_file(js_path, script);
  std::string command = std::string("node ") + (check_only ? "--check " : "") + "'" + js_path +
                        "' >'" + out_path + "' 2>&1";
  int status = std::system(command.c_str());
  if (printed != nullptr) *printed = read_file(out_path);
  return status;
}

}  // namespace page_fakes

#endif  // BRZ_HTML_TESTS_PAGE_FAKES_H_
