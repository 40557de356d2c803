// The fake window, host and message boxes of the set-up dialog tests.
#include "reports/tests/setup_test_window.h"

#include <cstring>
#include <filesystem>

#include "reports/brz9_rep_dialog.h"
#include "reports/brz9_rep_setup.h"
#include "reports/report_texts.h"
#include "text/code_page_converter.h"

namespace report_test {
namespace {

std::string from_utf8(const std::string& text, uint8_t language) {
  static LangManager converter;
  std::string out(text.size() + 1, '\0');
  converter.from_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(),
                      language == 0 ? 18 : language);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

// Texts kept as code-page bytes in the window are held as UTF-8, the window's own encoding.
std::string to_utf8(const std::string& bytes, uint8_t language) {
  return report_utf8(bytes.c_str(), language == 0 ? 18 : language);
}

// Records the box, then gives the next scripted answer. When the answers have run out it gives the
// default for the box's type, so a test sets only the ones it cares about. Texts are read as
// language 18 whatever the layout's language is.
int TestMessageBox(WindowHandle, const char* text, const char* caption, unsigned type) {
  kept_message_boxes().push_back({to_utf8(text, 18), to_utf8(caption, 18), type});
  if (message_box_answers().empty()) return MessageBoxDefaultAnswer(type);
  int answer = message_box_answers().front();
  message_box_answers().erase(message_box_answers().begin());
  return answer;
}

}  // namespace

// One list for the whole test program, so it outlives each test; message_box_catcher empties it.
std::vector<kept_message_box>& kept_message_boxes() {
  static std::vector<kept_message_box> boxes;
  return boxes;
}

std::vector<int>& message_box_answers() {
  static std::vector<int> answers;
  return answers;
}

// Clears what earlier tests left, so a test must set its answers after making the catcher. The
// hook that was in place is kept for the destructor.
message_box_catcher::message_box_catcher() {
  kept_message_boxes().clear();
  message_box_answers().clear();
  before_ = SetMessageBoxHook(TestMessageBox);
}

// Only the hook is put back; the recorded boxes can still be read afterwards.
message_box_catcher::~message_box_catcher() { SetMessageBoxHook(before_); }

fake_dialog_window::fake_dialog_window(const std::string& name, bool with_tabs)
    : template_name(name), with_tabs_(with_tabs) {}

// Controls exist unless a test lists them in missing; the tab control depends on the kind of
// template instead.
bool fake_dialog_window::has_control(int32_t id) {
  if (id == kTabsId) return with_tabs_;
  return missing.count(id) == 0;
}

// The window keeps UTF-8, as GTK does: texts go in and out through the language's code page.
std::string fake_dialog_window::text(int32_t id, uint8_t language, size_t characters) {
  std::string utf8_text = id == kTitleId ? title : at(id).text;
  std::string bytes = from_utf8(utf8_text, language);
  // Cut after the conversion, so the limit counts code-page bytes. A Cyrillic letter is one byte
  // here but two in UTF-8, where a cut could split it.
  return bytes.substr(0, characters);
}

void fake_dialog_window::set_text(int32_t id, const std::string& text, uint8_t language) {
  if (id == kTitleId) {
    title = to_utf8(text, language);
  } else {
    at(id).text = to_utf8(text, language);
  }
}

// Gives the text without the spaces around it: for "  ab " the first letter is at 2 and the last
// at 3, so two characters are taken. An empty text or one of spaces alone gives "".
std::string fake_dialog_window::template_text(int32_t id, uint8_t language) {
  std::string text = at(id).template_text;
  size_t start = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  return start == std::string::npos ? "" : from_utf8(text.substr(start, end - start + 1), language);
}

void fake_dialog_window::clear_items(int32_t id) {
  at(id).items.clear();
  // An index into the old items would point at nothing, or at a wrong item once the list is filled
  // again.
  at(id).selected = -1;
}

void fake_dialog_window::add_item(int32_t id, const std::string& text, uint8_t language) {
  at(id).items.push_back(to_utf8(text, language));
}

// An index outside the list means no selection: with three items, 3 becomes -1.
void fake_dialog_window::select(int32_t id, int32_t index) {
  control& c = at(id);
  c.selected = index >= 0 && index < static_cast<int32_t>(c.items.size()) ? index : -1;
}

void fake_dialog_window::insert_tab(int32_t index, const std::string& text, uint8_t language) {
  // An index past the end appends: with two tabs, 5 becomes 2.
  if (index > static_cast<int32_t>(tabs.size())) index = static_cast<int32_t>(tabs.size());
  tabs.insert(tabs.begin() + index, to_utf8(text, language));
}

std::string fake_dialog_window::utf8(int32_t id) { return id == kTitleId ? title : at(id).text; }

std::vector<std::string> fake_dialog_window::items_utf8(int32_t id) { return at(id).items; }

// Scroll messages belong to the preview and the others to the dialog; this one object serves as
// the window for both.
intptr_t fake_dialog_window::send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    return brz9_preview_wnd_proc(this, message, wparam, lparam);
  }
  return brz9_rep_dialog_proc(this, message, wparam, lparam);
}

// A disabled or hidden control sends no message, as a user could not click it. The tick is left as
// it is; toggle and pick change it.
intptr_t fake_dialog_window::click(int32_t id) {
  if (!at(id).enabled || !at(id).visible) return 0;
  return send(WM_COMMAND, make_wparam(id, BN_CLICKED), 0);
}

intptr_t fake_dialog_window::toggle(int32_t id) {
  if (!at(id).enabled || !at(id).visible) return 0;
  // Changed before the message goes out, so that the handler reads the new state.
  at(id).checked = !at(id).checked;
  return send(WM_COMMAND, make_wparam(id, BN_CLICKED), 0);
}

// Ticks this button without unticking the others of its group; that is left to the dialog or the
// test.
intptr_t fake_dialog_window::pick(int32_t id) {
  if (!at(id).enabled || !at(id).visible) return 0;
  at(id).checked = true;
  return send(WM_COMMAND, make_wparam(id, BN_CLICKED), 0);
}

// Unlike click, this does not ask whether the control is enabled, so a test can fill a disabled
// edit.
intptr_t fake_dialog_window::type(int32_t id, const std::string& utf8_text) {
  at(id).text = utf8_text;
  return send(WM_COMMAND, make_wparam(id, EN_CHANGE), 0);
}

intptr_t fake_dialog_window::choose(int32_t id, int32_t index) {
  // Selected first, so the handler finds the new item; an index outside the list arrives as no
  // selection.
  select(id, index);
  return send(WM_COMMAND, make_wparam(id, CBN_SELCHANGE), 0);
}

intptr_t fake_dialog_window::tab(int32_t index) {
  // Set before the message, so a handler that asks for the current tab gets the new one.
  tab_ = index;
  // A local record is enough, since send returns only when the handler has finished.
  dialog_notify notify{kTabsId, TCN_SELCHANGE};
  return send(WM_NOTIFY, kTabsId, reinterpret_cast<intptr_t>(&notify));
}

intptr_t fake_dialog_window::scroll(bool horizontal, int32_t code, int32_t position) {
  // The scroll code takes the place that the control id has in the other messages, and the
  // position that of the notification.
  return send(horizontal ? WM_HSCROLL : WM_VSCROLL, make_wparam(code, position), 0);
}

int32_t fake_dialog_host::run_modal(const char* template_name, brz9_rep_DIALOG_process_abs* dialog) {
  std::string name = template_name;
  opened.push_back(name);
  bool tabs = name == "envelop" || name == "labels" || name == "address" || name == "form" ||
              name == "export";
  windows.push_back(std::make_unique<fake_dialog_window>(name, tabs));
  // The windows are held by pointer, so this reference stays valid when a nested dialog adds
  // another window to the list.
  fake_dialog_window& window = *windows.back();
  window.send(WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(dialog));
  std::vector<script>& queue = scripts_[name];
  if (!queue.empty()) {
    // Taken out of the queue before it runs, so that a nested dialog of the same template gets the
    // next script and not this one again.
    script s = std::move(queue.front());
    queue.erase(queue.begin());
    s(window);
  }
  // No script, or one that did not end the dialog, counts as Cancel, so a test cannot hang on an
  // open window.
  return window.ended != 0 ? window.ended : kDialogCancel;
}

scripted_file_chooser::scripted_file_chooser() : before_(SetReportFileChooser(this)) {}

scripted_file_chooser::~scripted_file_chooser() { SetReportFileChooser(before_); }

// Records each request, then hands out the next path. An empty path stands for a cancelled choice,
// and so does a list that has run out, which leaves *path as it was.
bool scripted_file_chooser::choose(const report_file_request& request, std::string* path) {
  requests.push_back(request);
  if (paths.empty()) return false;
  *path = paths.front();
  paths.erase(paths.begin());
  return !path->empty();
}

// A text set by the test brings its own language along; otherwise the caller's default text and
// language are used, with a null default read as "".
void fake_talk::find(const char* id, uint8_t default_language, const char* default_text,
                     std::string* text, uint8_t* language) {
  auto found = texts.find(id);
  if (found == texts.end()) {
    *text = default_text != nullptr ? default_text : "";
    *language = default_language;
  } else {
    *text = found->second.first;
    *language = found->second.second;
  }
}

int32_t fake_talk::talk_text(const char* id, uint8_t* language, char* buffer, int32_t size,
                             uint8_t default_language, const char* default_text) {
  std::string text;
  find(id, default_language, default_text, &text, language);
  // The size includes the closing zero: a buffer of 8 takes at most 7 bytes of text. The length
  // returned is that of the cut text.
  text = text.substr(0, static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int32_t>(text.size());
}

const char* fake_talk::load_text1(const char* id, uint8_t default_language, const char* default_text) {
  std::string text;
  uint8_t language = 0;
  find(id, default_language, default_text, &text, &language);
  // Slot 0 here and slot 1 in load_text2, so a caller can hold one text of each at the same time.
  store_text(0, text.c_str(), language);
  return text1();
}

const char* fake_talk::load_text2(const char* id, uint8_t default_language, const char* default_text) {
  std::string text;
  uint8_t language = 0;
  find(id, default_language, default_text, &text, &language);
  store_text(1, text.c_str(), language);
  return text2();
}

// The order matters: the base class provides the folder and the blocks that the job is built on,
// and the lists are loaded last, when the reporter has its job with the settings open.
void DialogRunTest::SetUp() {
  ReportTest::SetUp();
  reporter_ = MakeReporter({});
  runner_ = std::make_unique<setup_dialog_runner>(&host_);
  reporter_->set_dialog_runner(runner_.get());
  job_ = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
  job_->open_settings();
  reporter_->set_job(job_.get());
  reporter_->load_layout_lists();
}

void DialogRunTest::TearDown() {
  // Closed while the folder and blocks it was built on are still there.
  job_->close();
  ReportTest::TearDown();
}

// Maps the name of each file directly in the folder to its content, for comparison before and
// after a dialog. Subfolders, the log and the scratch files ending in ".$$$" are left out, as they
// may change without any layout or setting being stored.
std::map<std::string, std::string> DialogRunTest::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::string name = entry.path().filename().string();
    bool scratch = name.size() > 4 && name.compare(name.size() - 4, 4, ".$$$") == 0;
    if (entry.is_regular_file() && name != "run.log" && !scratch) files[name] = ReadFile(name);
  }
  return files;
}

// Reads the settings file itself and not the job's settings, so it shows what was really written.
// A missing key and an empty value both give "".
std::string DialogRunTest::Stored(const std::string& key) const {
  std::string text = ReadFile("reporter.ini");
  size_t at = text.find(key + "=");
  if (at == std::string::npos) return "";
  size_t end = text.find_first_of("\r\n", at);
  // For "diapasone=ab" at the start of the file the end is 12, and 12 - 0 - 9 - 1 leaves the two
  // characters of the value. Without a line break after it, the value runs to the end of the text.
  return text.substr(at + key.size() + 1, end - at - key.size() - 1);
}

}  // namespace report_test
