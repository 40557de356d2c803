// brz_main_abs: the application object's frame. It owns the run-mode object, the site and the
// partial-page project, names the numbered page and swap files (one counter, "%s/%.8X.htm" in
// [DEFAULTS] temp, or in the private folder of one server request), starts and stops the engine,
// rewrites the shown page for the HOME and database-choice buttons, and carries each request along
// its road (process_request): reset, decoding, command, day-log record, then a partial answer or a
// full page. brz_htm_SWAP_project is the partial-page project whose only handler is the site.
#ifndef BRZ_SITE_BRZ_MAIN_ABS_H_
#define BRZ_SITE_BRZ_MAIN_ABS_H_

#include <cstdint>
#include <memory>
#include <string>

#include "html/page_services.h"

class DecodInput;
class UNIPAGE;
class brz9_2007_module;
class brz_Localisator;
class brz_abs2;
class brz_main_abs;
class lg2_Events_abs;
class usr_base;

// Told by the partial-page project that a partial answer is about to be written.
class HTM_SWAP_MESSAGE_process_abs {
 public:
  virtual ~HTM_SWAP_MESSAGE_process_abs() = default;
  virtual void swap_message(int32_t code) = 0;
};

class brz_htm_SWAP_project : public htm_SWAP_project_abs {
 public:
  brz_htm_SWAP_project(brz_abs2* site, HTM_SWAP_MESSAGE_process_abs* application);

  // The site, for every label.
  htm_SWAP_process_abs* find_processor(const char* label) override;
  void release_processor(htm_SWAP_process_abs* /*handler*/) override {}
  // Sets the site's partial-answer flag and tells the application object (a new swap-file name).
  void begin_answer(int32_t code) override;

 private:
  brz_abs2* site_;
  HTM_SWAP_MESSAGE_process_abs* application_;
};

class brz_main_abs : public HTM_SWAP_MESSAGE_process_abs {
 public:
  static constexpr int kNameSize = 260;

  brz_main_abs();
  ~brz_main_abs() override;
  brz_main_abs(const brz_main_abs&) = delete;
  brz_main_abs& operator=(const brz_main_abs&) = delete;

  // Takes a new swap-file name.
  void swap_message(int32_t code) override;

  virtual const char* settings_file_name() = 0;
  virtual bool fixed_page_names() { return false; }
  virtual const char* pseudo_host();
  virtual const char* script_folder() { return "lib"; }
  virtual const char* css_file_name() { return "brz.css"; }
  // Makes module, user and site over the run-mode object; the site, or null when they cannot be made.
  virtual brz_abs2* create_shell(brz_Localisator* localiser, int32_t first, int32_t second) = 0;
  // Deletes the site, ends the session, deletes the user and the module.
  virtual void destroy_shell(brz_abs2* site) = 0;
  virtual UNIPAGE* new_page(const char* page_file, const char* swap_file, const char* swap_file2,
                            htm_SWAP_project_abs* project) = 0;
  virtual void delete_page(UNIPAGE* page) = 0;
  // The next numbered name: the counter incremented first, "%s/%.8X.htm" of the numbered folder.
  virtual void next_numbered_file(char* buffer, brz9_2007_module* module);
  virtual void page_file_name(char* buffer, brz9_2007_module* module);
  virtual void swap_file_name(char* buffer, brz9_2007_module* module);
  virtual bool is_other_own_url(const char* /*address*/) { return false; }
  // The print and export interception of a request; false (not intercepted).
  virtual bool intercept_request(DecodInput* /*fields*/, const char* /*text*/, bool /*posted*/,
                                 bool* /*cancel*/) {
    return false;
  }
  virtual lg2_Events_abs* events() { return nullptr; }
  virtual void log_request_events() {}
  // Attaches the user to the services object (start step after the editions scan); nothing here.
  virtual void attach_user() {}
  // The user's choices a full-page request carries: the font size of click_SETFONT (one of the
  // page's sizes) and the data language of ChangeDataLang; nothing here.
  virtual void set_user_font_size(const char* /*size*/) {}
  virtual void set_user_data_language(uint8_t /*language*/) {}

  // --- The road ---
  // Builds the engine and writes the first page (unless set_first_page(false)); its path, or null
  // when the engine cannot start.
  const char* start();
  // Deletes the project, closes the database, destroys the shell, deletes the run-mode object
  // (which removes what its run mode made) and, on the server road, the private numbered folder.
  void stop();
  // Rewrite the page file that is shown with the forced page HOME or Choose_DataBase; its path
  // (null when the engine did not start).
  const char* write_home_page();
  const char* write_choose_db_page();
  // The path of the file to show for one request; null only when the engine did not start.
  const char* process_request(const char* request);
  // True when the request is a partial one (it has a procX17 label), answered into the swap file.
  bool dispatch_swap_request(htm_SWAP_project_abs* project, const char* swap_file);
  bool is_own_url(const char* address);
  void open_day_log_record();
  void close_day_log_record();

  // --- What the start takes ---
  // The start login's request (URL-encoded fields); empty by default (the desktop and the driver).
  void set_start_request(const char* text) { start_request_ = text != nullptr ? text : ""; }
  const char* start_request_text() const { return start_request_.c_str(); }
  // The server road: run mode 1 set on the run-mode object before module and user are made,
  // the numbered files in a private folder under [DEFAULTS] temp (made 0700, removed at stop),
  // nothing shared cleared at stop, the start-up error page on standard output.
  void set_server_road(bool on) { server_road_ = on; }
  bool server_road() const { return server_road_; }
  // Whether start writes the first page (HOME); off for a process that answers one request of its
  // own at once, where that page would be written only to be thrown away. On by default.
  void set_first_page(bool on) { first_page_ = on; }
  // The program path used when no services object gives one.
  void set_program_path(const char* path) { program_path_ = path != nullptr ? path : ""; }

  brz_abs2* site() const { return site_; }
  brz_Localisator* localiser() const { return localiser_.get(); }
  const char* current_page_file() const { return page_file_; }
  const char* current_swap_file() const { return swap_file_; }
  int32_t page_counter() const { return counter_; }
  // The private numbered folder of the server road ("" when none).
  const char* numbered_folder() const { return numbered_folder_.c_str(); }

 protected:
  // The module the numbered names and the request road use, and the user whose day-log record
  // the road keeps; null before the shell is made.
  virtual brz9_2007_module* main_module() = 0;
  virtual usr_base* main_user() = 0;
  // The address of the swap file as the page's hidden frame loads it: the own file address on the
  // desktop, "about:blank" in the Internet modes.
  std::string swap_address(const char* swap_file);

 private:
  // The page object over the current names, the forced page through the dispatcher, the page
  // written; the path.
  const char* rewrite_page(const char* forced);
  // The numbered folder: [DEFAULTS] temp, or on the server road a private folder made there
  // (after removing those of requests whose process has ended without removing its own); only
  // named, not made, while pages are held in memory (PagesHeldInMemory).
  bool make_numbered_folder(brz9_2007_module* module);
  // Full page of process_request.
  void answer_full_page();

  std::unique_ptr<brz_Localisator> localiser_;
  brz_abs2* site_ = nullptr;
  std::unique_ptr<brz_htm_SWAP_project> project_;
  char page_file_[kNameSize] = {};
  char swap_file_[kNameSize] = {};
  int32_t counter_ = -1;
  std::string day_log_folder_;
  std::string start_request_;
  std::string program_path_;
  std::string numbered_folder_;
  bool private_folder_ = false;
  bool server_road_ = false;
  bool first_page_ = true;
  bool started_ = false;
};

#endif  // BRZ_SITE_BRZ_MAIN_ABS_H_
