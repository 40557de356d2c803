// The fake window of the set-up dialog tests: every control exists (but those marked missing; the
// tab control only in the templates with pages), keeps its text, check, enabling, visibility,
// items and selection, and sends nothing when the dialog changes it. The user's actions (click,
// type, choose, tab, scroll) change the control and send the event a window sends. The fake host
// runs a script per template for each modal run, nested runs included.
#ifndef BRZ_REPORTS_TESTS_SETUP_TEST_WINDOW_H_
#define BRZ_REPORTS_TESTS_SETUP_TEST_WINDOW_H_

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "reports/report_file_dialogs.h"
#include "reports/setup_dialog_runner.h"
#include "reports/setup_dialog_window.h"
#include "reports/tests/report_test_support.h"
#include "users/usr_talk_access.h"

namespace report_test {

class fake_dialog_window : public setup_dialog_window_abs {
 public:
  struct control {
    std::string text;           // code-page bytes as the dialog set them
    std::string template_text;  // UTF-8 of the template
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> items;
    int32_t selected = -1;
  };

  fake_dialog_window(const std::string& template_name, bool with_tabs);

  WindowHandle handle() override { return this; }
  void set_user_data(void* data) override { user_data_ = data; }
  void* user_data() override { return user_data_; }
  bool has_control(int32_t id) override;
  std::string text(int32_t id, uint8_t language, size_t characters) override;
  void set_text(int32_t id, const std::string& text, uint8_t language) override;
  std::string template_text(int32_t id, uint8_t language) override;
  void set_path(int32_t id, const std::string& path) override { at(id).text = path; }
  bool checked(int32_t id) override { return at(id).checked; }
  void set_check(int32_t id, bool on) override { at(id).checked = on; }
  void enable(int32_t id, bool on) override { at(id).enabled = on; }
  void show(int32_t id, bool on) override { at(id).visible = on; }
  void raise(int32_t) override {}
  void clear_items(int32_t id) override;
  void add_item(int32_t id, const std::string& text, uint8_t language) override;
  int32_t item_count(int32_t id) override { return static_cast<int32_t>(at(id).items.size()); }
  int32_t selected(int32_t id) override { return at(id).selected; }
  void select(int32_t id, int32_t index) override;
  void insert_tab(int32_t index, const std::string& text, uint8_t language) override;
  int32_t selected_tab() override { return tab_; }
  void select_tab(int32_t index) override { tab_ = index; }
  void set_icon(const char* name) override { icon = name; }
  void set_scroll_ranges(int32_t, int32_t) override {}
  void set_scroll_positions(int32_t h, int32_t v) override {
    scroll_h = h;
    scroll_v = v;
  }
  void repaint_preview() override { ++repaints; }
  void end(int32_t result) override { ended = result; }

  // The user's actions.
  intptr_t click(int32_t id);             // a push button
  intptr_t toggle(int32_t id);            // a check box: its check flips, then the click
  intptr_t pick(int32_t id);              // a radio button: checked, then the click
  intptr_t type(int32_t id, const std::string& utf8_text);  // EN_CHANGE
  intptr_t choose(int32_t id, int32_t index);              // CBN_SELCHANGE
  intptr_t tab(int32_t index);                             // TCN_SELCHANGE
  intptr_t scroll(bool horizontal, int32_t code, int32_t position = 0);
  intptr_t send(uint32_t message, uintptr_t wparam, intptr_t lparam);

  // A control's text as UTF-8, its items as UTF-8.
  std::string utf8(int32_t id);
  std::vector<std::string> items_utf8(int32_t id);
  control& at(int32_t id) { return controls_[id]; }

  std::set<int32_t> missing;
  std::vector<std::string> tabs;  // UTF-8
  std::string title;              // code-page bytes
  std::string icon;
  int32_t ended = 0;
  int32_t repaints = 0;
  int32_t scroll_h = -1;
  int32_t scroll_v = -1;
  std::string template_name;

 private:
  std::map<int32_t, control> controls_;
  void* user_data_ = nullptr;
  bool with_tabs_;
  int32_t tab_ = -1;
};

// Runs each template's script on a fresh fake window; without a script (or when the script does
// not end the dialog) the run ends with Cancel.
class fake_dialog_host : public setup_dialog_host_abs {
 public:
  using script = std::function<void(fake_dialog_window&)>;
  int32_t run_modal(const char* template_name, brz9_rep_DIALOG_process_abs* dialog) override;

  // Scripts are taken in order, one a run of their template.
  void add(const std::string& template_name, script s) { scripts_[template_name].push_back(std::move(s)); }
  std::vector<std::string> opened;
  // The windows of the runs, kept until the host dies (in run order).
  std::vector<std::unique_ptr<fake_dialog_window>> windows;

 private:
  std::map<std::string, std::vector<script>> scripts_;
};

// Message boxes of the tests: each answers from a queue (the default button when it is empty) and
// is kept (texts as UTF-8).
struct kept_message_box {
  std::string text;
  std::string caption;
  unsigned type = 0;
};
std::vector<kept_message_box>& kept_message_boxes();
std::vector<int>& message_box_answers();
// Installs the test message box for the life of the object.
class message_box_catcher {
 public:
  message_box_catcher();
  ~message_box_catcher();

 private:
  MessageBoxHook before_;
};

// File dialogs of the tests: each answers the next path of the queue (an empty path: cancel;
// an empty queue: cancel) and keeps what it was asked. Installed for the life of the object.
class scripted_file_chooser : public report_file_chooser_abs {
 public:
  scripted_file_chooser();
  ~scripted_file_chooser() override;
  bool choose(const report_file_request& request, std::string* path) override;
  std::vector<std::string> paths;
  std::vector<report_file_request> requests;

 private:
  report_file_chooser_abs* before_;
};

// Talk tables of the tests: id -> (code-page text, its language); other ids give the default.
class fake_talk : public usr_TALK_access {
 public:
  int32_t talk_text(const char* id, uint8_t* language, char* buffer, int32_t size,
                    uint8_t default_language, const char* default_text) override;
  const char* load_text1(const char* id, uint8_t default_language, const char* default_text) override;
  const char* load_text2(const char* id, uint8_t default_language, const char* default_text) override;
  std::map<std::string, std::pair<std::string, uint8_t>> texts;

 private:
  void find(const char* id, uint8_t default_language, const char* default_text, std::string* text,
            uint8_t* language);
};

// A reporter over the test's folder with its default layouts made and listed, a job with its
// settings open (no layout chosen), and the dialog runner on the fake host.
class DialogRunTest : public ReportTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Every file of the folder but the log and the block pool's work files, with its bytes.
  std::map<std::string, std::string> Files() const;
  // The value of the key in the file "reporter.ini" itself (not its working copy).
  std::string Stored(const std::string& key) const;

  fake_dialog_host host_;
  std::unique_ptr<test_reporter> reporter_;
  std::unique_ptr<setup_dialog_runner> runner_;
  std::unique_ptr<report_mission> job_;
};

}  // namespace report_test

#endif  // BRZ_REPORTS_TESTS_SETUP_TEST_WINDOW_H_
