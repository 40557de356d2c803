// Fixtures of the site tests: a desktop module over a setup file in a fresh folder (installed run,
// the log in the folder), a session user that records its logins and answers talk texts, stored
// lists of 32-bit document numbers, and a site of the tests' own that records what the router asks
// of it.
#ifndef BRZ_ENGINE_TESTS_SITE_FIXTURES_H_
#define BRZ_ENGINE_TESTS_SITE_FIXTURES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/decod_input.h"
#include "engine/editions.h"
#include "engine/localiser.h"
#include "engine/tests/module_fixtures.h"
#include "html/swap_channel.h"
#include "storage/ex_db_set.h"
#include "lexicon/built_in_texts.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace site_test {

namespace sfs = std::filesystem;
using module_test::ReadFile;
using module_test::WriteFile;

// A stored list of 32-bit document numbers with a mark each.
class FakeList : public brz_list_abs {
 public:
  FakeList() = default;
  // marks_ takes its size from numbers_ after the move, which works only because numbers_ is
  // declared, and so initialised, first.
  explicit FakeList(std::vector<int32_t> numbers, bool marked = false)
      : numbers_(std::move(numbers)), marks_(numbers_.size(), marked) {}

  // Gives the index of the last item and not the number of items: three numbers give 2, an empty
  // list gives -1. The loops over it therefore use "<=".
  int32_t order_count() override { return static_cast<int32_t>(numbers_.size()) - 1; }
  // The pointer leads into numbers_, so it is good only until the list is next added to, sorted or
  // merged. An index out of range gives null and a cleared mark.
  const void* order_item(int32_t index, bool* mark) override {
    if (index < 0 || index > order_count()) {
      *mark = false;
      return nullptr;
    }
    *mark = marks_[index];
    return &numbers_[index];
  }
  void set_mark(int32_t index, bool mark) override {
    if (index >= 0 && index <= order_count()) marks_[index] = mark;
  }
  // The search begins after index, so -1 starts at the first item and is also the answer when no
  // further mark is found. Passing each result back in visits all the marks.
  int32_t next_marked(int32_t index) override {
    for (int32_t i = index + 1; i <= order_count(); ++i) {
      if (marks_[i]) return i;
    }
    return -1;
  }
  bool add_item(const void* record) override {
    int32_t number;
    // The record is raw bytes holding a 32-bit number; copying it makes no demand on the alignment
    // of the pointer.
    std::memcpy(&number, record, sizeof number);
    numbers_.push_back(number);
    // Both vectors must grow together, because marks_ is indexed by the positions of numbers_.
    marks_.push_back(false);
    return true;
  }
  void sort_items() override {
    std::sort(numbers_.begin(), numbers_.end());
    // Marks belong to positions, and after sorting a position may hold another number, so they are
    // all cleared.
    std::fill(marks_.begin(), marks_.end(), false);
  }
  // Fills this list from two others. For {1, 2, 3} and {2, 4} a union gives 1, 2, 3, 4, a
  // difference gives 1, 3, and any other operation is taken as an intersection and gives 2. This
  // list must be neither of the operands, since it is cleared while a and b still refer to their
  // numbers.
  void merge_lists(brz_list_abs* first, brz_list_abs* second, int32_t operation) override {
    const auto& a = static_cast<FakeList*>(first)->numbers_;
    const auto& b = static_cast<FakeList*>(second)->numbers_;
    merged_with = operation;
    numbers_.clear();
    for (int32_t n : a) {
      const bool in_b = std::find(b.begin(), b.end(), n) != b.end();
      if (operation == kMergeUnion || (operation == kMergeDifference ? !in_b : in_b)) numbers_.push_back(n);
    }
    if (operation == kMergeUnion) {
      for (int32_t n : b) {
        // Only numbers absent from the first list are added, so a number in both appears once; the
        // sort below then mixes the two parts into one order.
        if (std::find(a.begin(), a.end(), n) == a.end()) numbers_.push_back(n);
      }
      std::sort(numbers_.begin(), numbers_.end());
    }
    marks_.assign(numbers_.size(), false);
  }
  const char* list_name(uint8_t* language) const override {
    *language = title_language;
    return title.c_str();
  }
  // An empty note is reported as null. The language is that of the title, because add_note()
  // doesn't keep its own.
  const char* list_note(uint8_t* language) const override {
    *language = title_language;
    return note.empty() ? nullptr : note.c_str();
  }
  bool add_title(uint8_t language, const char* text) override {
    title_language = language;
    title = text;
    return true;
  }
  bool add_note(uint8_t, const char* text) override {
    note = text;
    return true;
  }

  const std::vector<int32_t>& numbers() const { return numbers_; }
  // Returns the positions of the marked items, not their numbers, so the result can be passed
  // straight to set_mark().
  std::vector<int32_t> marked() const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < numbers_.size(); ++i) {
      if (marks_[i]) out.push_back(static_cast<int32_t>(i));
    }
    return out;
  }
  std::string names_state;  // what a names processor stored into this list
  int32_t merged_with = 0;
  std::string title = "UNNAMED";
  uint8_t title_language = 2;
  std::string note;

 private:
  std::vector<int32_t> numbers_;
  std::vector<bool> marks_;
};

// Records what it is told as a history text "title+<state>" and "|<step>" for each further step.
class FakeNames : public brz_list_names_abs {
 public:
  // Replaces the state, while the other calls append to steps_; the final text thus shows the last
  // state but every step in order.
  void set_state(const char* state) override { state_ = state; }
  void set_title(uint8_t, const char* text) override { steps_ += std::string("|title:") + text; }
  void add_title_part(uint8_t, const char* text) override { steps_ += std::string("|part:") + text; }
  void set_search_title(KeyWord_user* keywords) override {
    steps_ += keywords != nullptr ? "|search" : "|search:none";
  }
  void add_operation(brz_list_abs*, const char* operation) override { steps_ += std::string("|op:") + operation; }
  // With state "S" and one title part "x" the list receives "title+S|part:x". The cast requires a
  // FakeList, the only kind of list that TestSite makes.
  void store_into(brz_list_abs* list) override {
    static_cast<FakeList*>(list)->names_state = "title+" + state_ + steps_;
  }

 private:
  std::string state_ = "NEW";
  std::string steps_;
};

// The session user: its own block pool, request fields set by the test, logins answered as told.
class FakeUser : public brz_site_user_abs {
 public:
  explicit FakeUser(const std::string& folder) : folder_(folder), pool_(folder.c_str()) {}

  const char* session_code() override { return "token"; }
  ExDBSet* block_pool() override { return &pool_; }
  const char* non_utf8_requests() override { return charset; }
  bool font_settings(char*, char*) override { return false; }
  void translate_text(char* destination, int32_t size, const char* text, uint8_t) override {
    StrCheckCopy(destination, text, static_cast<size_t>(size));
  }
  DecodInput* request_fields() override { return &fields_; }
  // Notes each attempt as "name/password" and answers with login_code, where zero means success; a
  // test sets another value to have the login refused.
  bool login(const char* name, const char* password, int32_t* code) override {
    logins.push_back(std::string(name) + "/" + password);
    *code = login_code;
    return login_code == 0;
  }
  bool apply_languages() override {
    ++languages_applied;
    return true;
  }
  // The text is kept in text1_, so the returned pointer is good only until the next call. A text
  // found in talk carries talk_language and a default one its own language; text1_language()
  // reports whichever was loaded last.
  const char* load_text1(const char* id, uint8_t default_language, const char* default_text) override {
    auto it = talk.find(id);
    if (it == talk.end()) {
      text1_ = default_text;
      text1_language_ = default_language;
    } else {
      text1_ = it->second;
      text1_language_ = talk_language;
    }
    return text1_.c_str();
  }
  uint8_t text1_language() override { return text1_language_; }
  uint8_t data_language() override { return 18; }
  const char* tmp_folder() override { return folder_.c_str(); }
  // Each call makes a new processor owned by the caller, so a test sees its work only through the
  // names_state of the list it was stored into.
  std::unique_ptr<brz_list_names_abs> list_names_processor(brz_list_abs*) override {
    return std::make_unique<FakeNames>();
  }
  void log_failed_search(const char* text) override { failed_searches.push_back(text); }

  // Replaces the request fields by those of the text.
  void set_request(const char* text) { fields_.ReadEnviroment(0, nullptr, text); }

  std::vector<std::string> logins;
  std::vector<std::string> failed_searches;
  // Any value but zero makes login() fail and is handed to the caller as the code.
  int32_t login_code = 0;
  int languages_applied = 0;
  std::map<std::string, std::string> talk;
  uint8_t talk_language = 2;
  const char* charset = nullptr;

 private:
  std::string folder_;
  ExDBSet pool_;
  DecodInput fields_;
  std::string text1_;
  uint8_t text1_language_ = 0;
};

// The site of the tests: records the calls the router makes, dispatches what it is told to.
class TestSite : public brz_abs2 {
 public:
  TestSite(brz9_2007_module* module, FakeUser* user) : brz_abs2(module, user) {}
  // Frees the lists that were never given back, so a failing test doesn't leak them; lists_alive()
  // is the way to notice them before that.
  ~TestSite() override {
    for (brz_list_abs* list : open_lists_) delete list;
  }

  bool debug_command(UNIPAGE*) override { return note("debug", debug_answer); }
  bool pre_dispatch(UNIPAGE*) override { return note("pre", pre_answer); }
  // A forced command is noted under its bare name and one from the request with "cmd:" before it.
  // The keys in handled must be written the same way: "cmd:x" doesn't answer a forced "x".
  bool dispatch_command(UNIPAGE*, const char* forced) override {
    const std::string what = forced != nullptr ? forced : std::string("cmd:") + command_name();
    return note(what, handled.count(what) != 0);
  }
  void write_swap_zones(htm_SWAP_ansver*) override { trace.push_back("swap_zones"); }
  bool edition_patterns_flag() override { return patterns_flag; }
  bool is_multilingual() override { return multilingual; }
  bool auto_open_single_edition() override { return auto_open; }
  bool is_db_open() override { return db_open; }
  // Notes the edition and reports success without changing db_open, so a test that needs an open
  // database sets that field itself.
  bool open_db(const char* edition) override { return note(std::string("open_db:") + edition, true); }
  void close_db() override { trace.push_back("close_db"); }
  brz_editions_mgr* editions_mgr() override { return editions; }
  bool is_edition_folder(const char* database_folder, const char* name) override {
    return sfs::exists(sfs::path(database_folder) / name / kEditionRegisterFileName);
  }
  brz_list_item_abs* new_id_handler() override { return nullptr; }
  void delete_id_handler(brz_list_item_abs*) override {}
  brz_list_abs* new_temp_list() override { return track(new FakeList()); }
  void delete_temp_list(brz_list_abs* list) override { release(list); }
  // The name is both input and output: "tmp" comes back as "tmps", which shows whether the caller
  // goes on with the new name. The list is given up here as well, so its numbers and names are
  // copied out before release() and the caller must not give it back again.
  bool save_result_list(brz_list_abs* list, char* name, size_t size) override {
    const std::string saved_name = std::string(name) + "s";
    saved[saved_name] = static_cast<FakeList*>(list)->numbers();
    saved_names[saved_name] = static_cast<FakeList*>(list)->names_state;
    trace.push_back("save:" + saved_name);
    StrCheckCopy(name, saved_name.c_str(), size);
    release(list);
    return true;
  }
  // Hands out a tracked copy with the numbers and marks, so changes made through it leave the
  // entry in stored as it was. An unknown name gives null, though the attempt is still noted.
  brz_list_abs* open_saved_list(const char* name, bool) override {
    trace.push_back(std::string("open_list:") + name);
    auto it = stored.find(name);
    if (it == stored.end()) return nullptr;
    // source points to the copy handed out and must not be used once that list has been closed.
    source = new FakeList(it->second.numbers());
    for (int32_t i : it->second.marked()) source->set_mark(i, true);
    return track(source);
  }
  // Null is accepted and leaves no note, so "close_list" in the trace stands for a list that was
  // really open.
  void close_saved_list(brz_list_abs* list) override {
    if (list != nullptr) trace.push_back("close_list");
    release(list);
  }
  int32_t spare40() override { return 0; }
  int32_t spare41() override { return 0; }
  bool select_into_list(brz_list_abs*, const char*, const char*, uint8_t*, char*, size_t) override {
    return false;
  }
  bool run_search_into(brz_list_abs*, uint8_t, const char*, const char*) override { return false; }
  bool command_script(char* script, int32_t size, const char* command, bool partial, bool) override {
    // The script text shows which form was asked for: "swap:" and the command for a partial
    // update, "page:" and the command for a whole page.
    std::snprintf(script, static_cast<size_t>(size), "%s:%s", partial ? "swap" : "page", command);
    return true;
  }
  void set_hidden_field(const char* name, const char* value) override {
    sys_hiddens()->set_hidden_field(name, value);
  }

  // Starts a request: the reset, the fields of the text, the command and the state parsed.
  void request(FakeUser* user, const char* text) {
    reset_request();
    // Cleared after the reset, so calls made while the previous request is wound up don't appear
    // in the trace of this one.
    trace.clear();
    user->set_request(text);
    parse_request_state();
  }
  // Lists made and not yet given back.
  size_t lists_alive() const { return open_lists_.size(); }

  std::vector<std::string> trace;
  std::set<std::string> handled;
  bool debug_answer = false;
  bool pre_answer = false;
  bool db_open = false;
  bool patterns_flag = false;
  bool multilingual = false;
  bool auto_open = false;
  brz_editions_mgr* editions = nullptr;
  std::map<std::string, FakeList> stored;                     // the user's saved lists by name
  std::map<std::string, std::vector<int32_t>> saved;          // lists saved during the test
  std::map<std::string, std::string> saved_names;
  FakeList* source = nullptr;                                 // the list last opened

 private:
  bool note(const std::string& what, bool answer) {
    trace.push_back(what);
    return answer;
  }
  // Every list handed out by this site passes through here, which is what lets release() recognise
  // it.
  brz_list_abs* track(brz_list_abs* list) {
    open_lists_.push_back(list);
    return list;
  }
  // Takes back a list handed out by track() and deletes it. On an unknown pointer ASSERT_NE
  // records the failure and returns, so the erase and the delete are not reached; the macro needs
  // a function returning void for that.
  void release(brz_list_abs* list) {
    if (list == nullptr) return;
    auto it = std::find(open_lists_.begin(), open_lists_.end(), list);
    ASSERT_NE(it, open_lists_.end()) << "a list given back twice or never made";
    open_lists_.erase(it);
    delete list;
  }
  std::vector<brz_list_abs*> open_lists_;
};

// A fresh folder with the program's setup file (installed run; [DATABASE] folder "db"), the
// module over it, the log file "test.log", the user and the site.
class SiteTest : public testing::Test {
 protected:
  SiteTest()
      : folder_("site"),
        root_(folder_.Sub("prog")),
        runtime_(folder_.Sub("run")),
        env_("XDG_RUNTIME_DIR", runtime_.c_str()),
        server_("SERVER_NAME", nullptr),
        drive_(brz::DriveKind::kFixed) {
    sfs::create_directories(runtime_);
    // The XDG rules want the runtime directory to be accessible to its owner alone, so the rights
    // are set explicitly and don't depend on the umask.
    sfs::permissions(runtime_, sfs::perms::owner_all);
    sfs::create_directories(root_ + "/db");
    sfs::create_directories(root_ + "/user");
  }
  // Runs before the members are destroyed, so logging to test.log has ended by the time folder_
  // goes.
  ~SiteTest() override { Brz_SetLogFile(nullptr); }

  // The [DEFAULTS] lines of the setup file (every required key, the mount points in the folder).
  virtual std::string defaults_lines() { return module_test::DefaultsLines(root_); }

  // The order is fixed: the setup file must exist before the module reads it, the module needs the
  // localiser, and the site needs both the module and the user.
  void SetUp() override {
    // instal_complete follows the default lines directly because it has to fall into [DEFAULTS],
    // before the next section begins.
    WriteFile(root_ + "/brz9x.ini", "[DEFAULTS]\r\n" + defaults_lines() + "instal_complete=1\r\n" +
                                        "[DATABASE]\r\nfolder=" + root_ + "/db\r\n");
    localiser_ = std::make_unique<brz_Localisator>((root_ + "/brz9").c_str(), kBrzSetupFileName,
                                                   kBrzPseudoHost);
    module_ = std::make_unique<brz9_2007_module>(localiser_.get());
    // A failure here ends SetUp() and the test body is skipped, but TearDown() still runs;
    // resetting the pointers that are still null does nothing.
    ASSERT_TRUE(module_->is_ok());
    Brz_SetLogFile((root_ + "/test.log").c_str());
    user_ = std::make_unique<FakeUser>(root_ + "/user");
    site_ = std::make_unique<TestSite>(module_.get(), user_.get());
  }
  // Takes the objects down in reverse order, since the site was given pointers to the module and
  // the user. This happens before the destructor switches the log off.
  void TearDown() override {
    site_.reset();
    user_.reset();
    module_.reset();
    localiser_.reset();
  }

  // The lines of the log file that name the router.
  std::vector<std::string> RouterLog() const {
    std::vector<std::string> lines;
    const std::string text = ReadFile(root_ + "/test.log");
    size_t at = 0;
    while ((at = text.find("brz_abs2::process", at)) != std::string::npos) {
      // Each line is cut from the router's name up to the carriage return, so whatever the log
      // puts before the name is dropped. Without a carriage return the rest of the text is taken,
      // and the next search from npos ends the loop.
      const size_t end = text.find('\r', at);
      lines.push_back(text.substr(at, end - at));
      at = end;
    }
    return lines;
  }
  // An edition folder of the database folder, usable when it holds co_reg.bin.
  void MakeEdition(const std::string& name, bool usable = true) {
    sfs::create_directories(root_ + "/db/" + name);
    // The content is arbitrary, because TestSite::is_edition_folder() only asks whether the file
    // exists.
    if (usable) WriteFile(root_ + "/db/" + name + "/" + kEditionRegisterFileName, "x");
  }
  // The module's error list: the current error, then every queued one after the note.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    if (module_->current_error() != nullptr) out.push_back(module_->current_error()->text());
    // Starts at 1 to leave out the startup note at index 0.
    for (int32_t i = 1; i <= module_->last_error_index(); ++i) out.push_back(module_->error_at(i)->text());
    return out;
  }

  // The order of these members matters: root_ and runtime_ are made from folder_, and env_ takes
  // its value from runtime_, so each must be declared after what it uses.
  module_test::TempFolder folder_;
  std::string root_;
  std::string runtime_;
  module_test::ScopedEnv env_;
  module_test::ScopedEnv server_;
  module_test::ScopedDriveKind drive_;
  std::unique_ptr<brz_Localisator> localiser_;
  std::unique_ptr<brz9_2007_module> module_;
  std::unique_ptr<FakeUser> user_;
  std::unique_ptr<TestSite> site_;
};

// The Windows-1251 bytes of a Russian text.
inline std::string Russian(const char* text) { return BuiltInTextDefault(BuiltInText{"test", text}); }

}  // namespace site_test

#endif  // BRZ_ENGINE_TESTS_SITE_FIXTURES_H_
