// brz_abs2: the base of the site object. It routes every request (process) in a fixed order, holds
// the per-request state, the system hidden fields and the page form, and declares the operations a
// concrete site supplies (dispatcher, database, lists, searches, zones). Its services for templates,
// patterns folders, talk tables, languages, keyword users and the search text are defined in
// engine/site_templates.cc, its edition scan and address-box list in engine/site_editions.cc, its
// result lists and list operations in engine/result_lists.cc.
//
// Routing (process): the debug command, the site's pre-dispatch, EXIT, the login form
// try_UNamePWord, the pages for no open database ("Choose_DataBase" / "NO_DataBase"), HOME, the
// site's dispatcher, and last in ZONE "LIST" the list operations exec_KillSel and exec_SaveSel.
#ifndef BRZ_ENGINE_BRZ_ABS2_H_
#define BRZ_ENGINE_BRZ_ABS2_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/request_state.h"
#include "engine/site_lists.h"
#include "engine/site_user.h"
#include "html/htm_bin_corrector.h"
#include "html/page_services.h"
#include "lexicon/built_in_texts.h"
#include "text/langs_collection.h"

class ExDataBlock;
class HTML_Sream;
class KeyWord_user;
class OutputSream;
class UNIPAGE;
class brz9_database_info;
class brz_SYS_HIDDENS;
class brz_SYS_HIDDENS_item;
class brz_editions_mgr;
class brz_htm_SWAP_FORM;
class brz_htm_SWAP_item_DEBUG;
class deco_Text;
class htm_SWAP_ansver;
class htm_SWAP_id;
class htm_SWAP_item_abs;
class htm_bin_processor;
class text_checker;

// The address-box list of databases: an entry is an address ("disk:<folder>" or "inet:<code>") and
// a caption.
inline constexpr size_t kDatabaseAddressSize = 32;
inline constexpr size_t kDatabaseCaptionSize = 256;

// The messages of a failed login of the login form (language 18).
inline constexpr BuiltInText kRouterLoginFailed{"login_form_failed", "ошибка регистрации!"};
inline constexpr BuiltInText kRouterLoginWrongName{"login_form_wrong_name", "неверно введено имя пользователя"};
inline constexpr BuiltInText kRouterLoginRepeat{"login_form_repeat", "повторите ввод"};
inline constexpr BuiltInText kRouterLoginBadPassword{
    "login_form_wrong_password", "неверно введен пароль или его действие прекращено администратором"};
inline constexpr BuiltInText kRouterLoginAskSupport{
    "login_form_ask_support", "повторите ввод или обратитесь за поддержкой к администратору"};

// The messages of the list operations.
inline constexpr BuiltInText kRouterOperationCancelled{"oper_canc", "операция не выполнена"};
inline constexpr BuiltInText kRouterSelectSomePosition{"select_some_pos", "пометьте хотя бы одну позицию"};
inline constexpr BuiltInText kRouterTryKillAll{"TRY_KILL_ALL", "Вы пытаетесь удалить все документы"};

// Longest list name of the system (8 hexadecimal digits, or a name given of at most 9).
inline constexpr size_t kListNameMax = 9;
// The messages of the list operations on result lists (language 18).
inline constexpr BuiltInText kListNoDocuments{"lst_no_docs", "Подходящих документов не найдено"};
inline constexpr BuiltInText kListLimitLeftNothing{
    "lst_lim_nothing", "документы не были выбраны в результате действия наложенных ограничений"};
inline constexpr BuiltInText kListLimitRemove{"lst_lim_remove", "вы можете снять ограничения и продолжить поиск..."};
inline constexpr BuiltInText kListLimitRefine{"lst_lim_refine", "или уточните запрос и продолжите поиск..."};
inline constexpr BuiltInText kListOperationCancel{
    "ULOP_CANCEL", "операция (%s) не завершена! Ее выполнение приведет к удалению всех записей из списка"};
inline constexpr BuiltInText kListOperationLimit{"OP_LIM", "ограничение"};
inline constexpr BuiltInText kListOperationExclude{"OP_EXC", "исключение"};

// The Russian name of the on-line database in the address box.
inline constexpr BuiltInText kOnlineNameRussian{"online_db_name", "ZEQ Регистр on-line"};

class brz_abs2 : public htm_SWAP_process_abs,
                 public htm_bin_corrector,
                 public langs_collection,
                 public brz_request_state,
                 public page_site_abs {
 public:
  static constexpr int32_t kMaxKeywordUsers = 64;
  static constexpr size_t kStartNameSize = 32;      // settings file name, pseudo host
  static constexpr size_t kSearchTextSize = 4096;
  static constexpr size_t kForcedNameMax = 63;      // page names of write_page
  static constexpr int32_t kConvertSize = 64000;    // most bytes convert_text writes
  static constexpr int32_t kSelectionSize = 1024;   // 32-bit numbers of the selection array
  static constexpr size_t kPathSize = 260;
  static constexpr int32_t kMaxDatabases = 256;     // entries of the address-box list

  // Builds the bases (the partial-page handler "brz"), keeps module and user (not owned; either
  // may be null in tests of single services), makes the system hidden fields and the page form and
  // resets the request. Default language 18.
  brz_abs2(brz9_2007_module* module, brz_site_user_abs* user);
  // Frees the hidden fields, the form, both template processors, the work array, the text checker,
  // the scratch block and the keyword users.
  ~brz_abs2() override;
  brz_abs2(const brz_abs2&) = delete;
  brz_abs2& operator=(const brz_abs2&) = delete;

  // --- Routing ---
  // Routes the request of the page (see the file comment); true.
  bool process(UNIPAGE* page);
  // A partial request: process on the answer; then the zones' swap parts, the state fields and the
  // system hidden fields into the answer, and "zscroll()" for the parent page when the request
  // paged a list. The router's answer.
  bool process_item(htm_SWAP_ansver* answer, htm_SWAP_id* id) override;
  // The per-request reset, in this order: the module's messages cleared with the note; the request
  // state and the command emptied; the system hidden fields made anew; reset_zones; the debug items
  // given out deleted; the search text dropped; the edition template processor deleted; the flags
  // EXIT, list changed, partial answer and scroll cleared; what the site keeps for one request
  // dropped (drop_request_lists).
  void reset_request();
  // Remembers the page object of the request.
  void set_current_page(UNIPAGE* page) { current_page_ = page; }
  UNIPAGE* current_page() const { return current_page_; }
  // Dispatches "wrPage(<name>)" (the name cut to 63 characters) as the forced page; true.
  bool write_page(UNIPAGE* page, const char* name);
  // Dispatches "wrPage(LIST)"; when it is not handled the caption of the system hidden fields
  // becomes "wrPage(LIST) NOT processed!!!" (language 2); true.
  bool write_list_page(UNIPAGE* page);

  // --- Operations the site supplies or overrides ---
  // The system hidden fields for "SSHN", else null.
  virtual htm_SWAP_item_abs* find_swap_item(const char* name);
  // find_swap_item, else a debug item of that name (kept until the next request reset).
  htm_SWAP_item_abs* get_swap_item(const char* name) override;
  // Deletes the screen zones and resets the per-request fields; the base has none.
  virtual void reset_zones() {}
  // Whether an open database's edition folder supplies the patterns.
  virtual bool edition_patterns_flag() = 0;
  // Whether data may be shown in several languages (pattern folders per language).
  virtual bool is_multilingual() = 0;
  // Passes the data language to the site's guides; the base does nothing.
  virtual void set_data_language(uint8_t /*language*/) {}
  // Converts through the current corrector when there is one; else, when multilingual and the
  // current page has a converter, to UTF-8 from the language `mode` (at most kConvertSize bytes);
  // else copies (cut to size). True.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;
  // Passed to the current corrector after sharing this corrector's binding with it; false or
  // nothing without one.
  bool on_call(const char* text) override;
  void on_tag(const char* tag, const char* id) override;
  void after_tag(const char* tag, const char* id) override;
  // The language of the talk texts: 18.
  virtual uint8_t talk_language() { return 18; }
  // Whether SPAN texts are looked up in the talk tables: true.
  virtual bool use_talk_texts() { return true; }
  // The current corrector first; when talk texts are used and it did not replace the text, the
  // span id is looked up in the user's talk texts in the talk language (the span's own text as
  // default); a text found replaces the span's, with its language. True.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) override;
  // Whether templates are read compiled ("bin"); false reads the "htm" sources.
  virtual bool use_compiled_templates() { return false; }
  // The hidden debug command; the base does not handle it.
  virtual bool debug_command(UNIPAGE* /*page*/) { return false; }
  // Search and catalogue commands before the router's own cases; the base handles none.
  virtual bool pre_dispatch(UNIPAGE* /*page*/) { return false; }
  // The set-up page in place of the first page (run mode 5); the base has none.
  virtual bool show_setup_page(UNIPAGE* /*page*/) { return false; }
  // Requests outside the page engine; the base answers none.
  virtual bool special_request() { return false; }
  // The command dispatcher: the current command, or the forced page text ("wrPage(<name>)") when
  // given. True when handled.
  virtual bool dispatch_command(UNIPAGE* page, const char* forced_page) = 0;
  // Writes the swap parts of the screen zones into a partial answer.
  virtual void write_swap_zones(htm_SWAP_ansver* answer) = 0;
  // The editions manager of the open database; the base has none.
  virtual brz_editions_mgr* editions_mgr() { return nullptr; }
  // Whether the sub-folder is a usable edition; the base: false.
  virtual bool is_edition_folder(const char* /*database_folder*/, const char* /*name*/) { return false; }
  // The title of an edition: the base gives language 2, the name as title (cut to title_size) and
  // "data base brief info..." as number text (when a buffer is given).
  virtual void edition_title(const char* database_folder, const char* name, uint8_t* language,
                             char* title, size_t title_size, char* number_text, size_t number_size,
                             bool brief);
  // The description of an edition for the address box: reset; on-line as chosen, on disk 1, the
  // third flag 1, the folder name; the start date and the names of "cur_edt.inf" ([ON] start_date,
  // [NAMES] <language code>=<name>); from the record of "brz9.bin" (when valid) the name in
  // language 2 when no name was found, the edition code and the number. False for a name that is
  // not a plain folder name.
  virtual bool read_edition_info(const char* database_folder, const char* name, brz9_database_info* info);
  // Whether the start opens the only edition by itself.
  virtual bool auto_open_single_edition() = 0;
  // Database state, opening (null: the current edition) and closing.
  virtual bool is_db_open() = 0;
  virtual bool open_db(const char* edition) = 0;
  virtual void close_db() = 0;
  // List items and temporary lists (made and deleted by the site; null allowed to the deleters).
  virtual brz_list_item_abs* new_id_handler() = 0;
  virtual void delete_id_handler(brz_list_item_abs* handler) = 0;
  virtual brz_list_abs* new_temp_list() = 0;
  virtual void delete_temp_list(brz_list_abs* list) = 0;
  // Drops what the site keeps for the rest of a request only.
  virtual void drop_request_lists() {}
  // Saves a temporary list into the user's documents (the list is gone afterwards when it was
  // saved). name: in the name asked for (the current list name), out the name it was saved under
  // (size bytes; empty when nothing was saved). True when saved.
  virtual bool save_result_list(brz_list_abs* list, char* name, size_t size) = 0;
  // A saved list of the user by name (null: the current list name), with mark_all every document
  // marked; null when it cannot be opened. close_saved_list gives it back (null allowed).
  virtual brz_list_abs* open_saved_list(const char* name, bool mark_all) = 0;
  virtual void close_saved_list(brz_list_abs* list) = 0;
  virtual int32_t spare40() = 0;
  virtual int32_t spare41() = 0;
  // Fill a list by a condition (kind and value; title and its language out) or by a text search.
  virtual bool select_into_list(brz_list_abs* list, const char* kind, const char* value,
                                uint8_t* language, char* title, size_t title_size) = 0;
  virtual bool run_search_into(brz_list_abs* list, uint8_t language, const char* text,
                               const char* zone) = 0;
  // The markup around a found word.
  virtual const char* found_word_open() { return "<b><font size=+1>"; }
  virtual const char* found_word_close() { return "</font></b>"; }
  // A downloaded import file of a kind at its path; the base does nothing.
  virtual void import_download(const char* /*kind*/, const char* /*path*/) {}
  // Acts once on the saved command line; the base does nothing.
  virtual void run_command_line() {}

  // --- Result lists and list operations (engine/result_lists.cc) ---
  // Whether a list name (CHFL, a catalogue entry) has the form this system gives its lists: a
  // plain name of at most kListNameMax characters.
  static bool is_list_name(const char* name);
  // Forgets the current result list and the pending operand list without deleting them.
  void drop_result_lists();
  // The union of the selections (select_into_list of the kind) of each ";"-separated code becomes
  // the current result list, titled by the selections' titles; a selection that yields nothing is
  // deleted. No current result list when none yields anything. True when there is one.
  bool search_into_result(const char* kind, const char* codes);
  // One search (run_search_into) into a new current result list, titled by its phrase. A search
  // that finds nothing is deleted, leaves no current result list and goes to the failed-search
  // log. True when it found something.
  bool run_into_result(uint8_t language, const char* text, const char* zone);
  // The current result list limited by the pending operand list, or combined with the list shown
  // (CHFL) by the pending operation (ULOP "ADD", "LIM", "EXC"; ULOP emptied), saved as the
  // current list (CHFL); an empty limit or exclusion saves nothing and says why in the module's
  // messages. 0 without a current result list or when the limit by the operand leaves nothing,
  // else 1.
  int32_t apply_list_operation();
  // The current result list and the pending operand list (temporary lists of the site).
  brz_list_abs* current_result_list() const { return result_list_; }
  void set_current_result_list(brz_list_abs* list) { result_list_ = list; }
  brz_list_abs* operand_list() const { return operand_list_; }
  void set_operand_list(brz_list_abs* list) { operand_list_ = list; }
  // The request of the database context that the next temporary list opened skips its saved
  // search phrase; taking it clears it.
  void set_skip_list_phrase(bool on) { skip_list_phrase_ = on; }
  bool take_skip_list_phrase() {
    const bool on = skip_list_phrase_;
    skip_list_phrase_ = false;
    return on;
  }

  // --- Templates, patterns folders, talk tables, languages (engine/site_templates.cc) ---
  // The patterns folder: with by_run_mode, in run modes 1 to 3 the module's database folder, in run
  // modes 5, 6 and -1 the current edition folder of the editions manager (the module's patterns
  // folder when there is none); without it the module's patterns folder. Then "/patrns", and "/"
  // and the two-letter code when a language is given and the site is multilingual. False (buffer
  // empty) when there is no folder or it does not fit size bytes.
  virtual bool patterns_folder(char* buffer, size_t size, bool by_run_mode, uint8_t language);
  // With [DEFAULTS] mount_pt_patterns "BY EDITION" the module's own patterns folder becomes the
  // current edition folder when a database is open, edition_patterns_flag says so and there is an
  // editions manager, else [DEFAULTS] mount_pt_talk; with any other value it is cleared.
  virtual void select_patterns_folder();
  // The module's own patterns folder as select_patterns_folder settles it where no edition's
  // patterns take its place ([DEFAULTS] mount_pt_talk by "BY EDITION", else the module's patterns
  // setting), into a buffer of kModuleBufferSize bytes; false, buffer empty, when there is none.
  bool program_patterns_folder(char* buffer);
  // Imports the new talk sources of the module for languages 2 and 18 (see site_templates.h);
  // only when mount_pt_talk is set and "<mount_pt_talk>/talk/sorce" holds a file.
  virtual void rebuild_talk_tables();
  // The talk tables rebuilt, then the language list made of the "<module>_<ll>.tlk" files of
  // "<mount_pt_talk>/talk" in name order; "ru" without a talk folder or when no table was found.
  virtual void load_languages();

  // The keyword user of a language over the current edition folder, made on first use; language 0
  // gives the first one made (null when none). At most kMaxKeywordUsers: a further language gets
  // null (logged).
  KeyWord_user* keyword_user(uint8_t language);
  // Deletes every keyword user.
  void drop_keyword_users();
  // Marks in the text every word that the search keywords of the language's keyword user match,
  // between found_word_open and found_word_close; nothing when that user has no keywords.
  void mark_found_words(deco_Text* text, uint8_t language);
  // Whether a word (lowered) is an occurrence of a keyword (lowered): equal to it, beginning with
  // it when the keyword user of the language holds it as a significant keyword (searched as a
  // prefix), or its dictionary form in that keyword user equal to it.
  bool mark_found_word(uint8_t language, const char* keyword, const char* word);
  // The edition (edition flag) or the program template processor holding the template `name` (cut
  // at its first '.', a plain name) with the extra sources of `argument`: the open one when it
  // holds that name, else a new one opened in patterns_folder (program: without run mode; edition:
  // by run mode). path (size bytes) gets the patterns folder; null on failure, with "/" and the name
  // appended to path.
  htm_bin_processor* open_template(const char* name, const char* argument, bool edition, char* path,
                                   size_t size);
  // The template text is "<file>,<argument>"; the block (null: the whole template) is written into
  // the stream through this site with the corrector current for the time of the writing; with
  // inner without the block's first and last element. A block that cannot be written puts
  // "Error! file = '<file>' & others; id ='<block>'" into the stream (true); a template that cannot
  // be opened "Error! file = '<path>'" (false).
  bool write_template_block(const char* template_text, OutputSream* stream, const char* block,
                            htm_bin_corrector* corrector, bool edition, bool inner);
  // The home address with protocol, "/patrns", and "/" and the code when a language is given and
  // the site is multilingual; false when it does not fit size bytes.
  bool patterns_url(char* buffer, size_t size, uint8_t language);
  // The request's search text, made once per request: the field SearchText (longer than 256
  // characters: cut to 254), in the language of the field Slang (default the user's data
  // language); with Cpage "UTF8" (the default unless the user's pages have a charset) converted
  // from UTF-8 into the language's code page (never cutting a character), else copied; at most
  // kSearchTextSize bytes. Null when the field is empty.
  const char* search_text();
  uint8_t search_language() const { return search_language_; }
  // The name must be a word name, '.', a word name; the extension in lower case into extension
  // (size bytes). False otherwise.
  bool image_name_extension(const char* name, char* extension, size_t size);

  // --- Editions (engine/site_editions.cc) ---
  // Counts the usable editions of the module's database folder and keeps the last one's name; with
  // the start flag, exactly one, and auto_open_single_edition, opens it. True.
  bool scan_editions(bool start);
  int32_t edition_count() const { return edition_count_; }
  const char* last_edition_name() const { return last_edition_; }
  // The address-box list in the scratch block (items of kDatabaseAddressSize + kDatabaseCaptionSize
  // bytes): with on-line work chosen first "inet:ZEQI" ("ZEQ Register on-line"); then each usable
  // edition of the module's database folder by read_edition_info: "inet:<code>" with the caption
  // "<name> - Online" when on line, "disk:<folder>" with "<name> - local disk" when on disk (the
  // name in language 2). At most kMaxDatabases descriptions; an address that does not fit is left
  // out (logged). Gives next_database.
  bool first_database(char* address, char* caption);
  // The next entry into address (kDatabaseAddressSize bytes) and caption (kDatabaseCaptionSize);
  // false past the last.
  bool next_database(char* address, char* caption);

  // --- The site as its pages see it ---
  brz9_2007_module* module() override { return site_module_; }
  brz_site_user_abs* user() override { return site_user_; }
  htm_SWAP_FORM_abs* page_form() override;
  bool write_state_fields() override { return brz_request_state::write_state_fields(); }

  // --- State ---
  brz_SYS_HIDDENS* sys_hiddens();
  // The settings file name and the pseudo host, copied at start (cut to 31 characters).
  void set_start_names(const char* settings_file, const char* pseudo_host);
  const char* settings_file_name() const { return settings_file_; }
  const char* pseudo_host() const { return pseudo_host_; }
  uint8_t default_language() const { return default_language_; }
  // The module's run mode (-1 without a module).
  int32_t run_mode() const;
  // The site's work block, borrowed from the user's block pool on first use; null when none.
  ExDataBlock* scratch_block();
  // The selection array of kSelectionSize numbers, made (zeroed) on first use.
  int32_t* selection_array();
  // The text checker the site made (owned from then on).
  text_checker* checker() const { return text_checker_.get(); }
  void set_checker(std::unique_ptr<text_checker> checker);

  bool exit_seen() const { return exit_seen_ != 0; }
  bool uninstall_asked() const { return uninstall_ != 0; }
  void set_uninstall_asked(bool on) { uninstall_ = on ? 1 : 0; }
  bool list_changed() const { return list_changed_ != 0; }
  void set_list_changed(bool on) { list_changed_ = on ? 1 : 0; }
  // The names of the lists this request saved (a request may save several before its page).
  const std::vector<std::string>& lists_of_request() const { return lists_of_request_; }
  void note_list_of_request(const char* name) { lists_of_request_.push_back(name); }
  bool start_request() const { return start_request_ != 0; }
  void set_start_request(bool on) { start_request_ = on ? 1 : 0; }
  bool partial_answer() const { return partial_answer_ != 0; }
  void set_partial_answer(bool on) { partial_answer_ = on ? 1 : 0; }
  bool scroll() const { return scroll_ != 0; }
  void set_scroll(bool on) { scroll_ = on ? 1 : 0; }
  // On-line work chosen by the start dialog.
  bool online() const { return online_ != 0; }
  void set_online(bool on) { online_ = on ? 1 : 0; }
  // The network-install marker.
  bool network_install() const { return network_install_ != 0; }
  void set_network_install(bool on) { network_install_ = on ? 1 : 0; }
  // The corrector current while a template block is written.
  htm_bin_corrector* current_corrector() const { return current_corrector_; }

 private:
  // True when [DEFAULTS] mount_pt_patterns is "BY EDITION". REQUIRES: site_module_.
  bool patterns_by_edition();
  // exec_KillSel and exec_SaveSel on the marked documents of the list CHFL (a plain name, else
  // nothing is done).
  void run_list_operation(bool kill);
  // The headline "oper_canc" and the error of the text id, queued on the module.
  void queue_list_messages(const BuiltInText& error);
  // Saves a list as the current list under the CHFL name (a new name when CHFL is not a list
  // name); the name it got becomes CHFL. The list is gone afterwards. True when saved.
  bool save_as_current_list(brz_list_abs* list);
  // The queued messages of a limit that leaves nothing.
  void queue_empty_limit_messages();
  // The cancel message of an empty limit or exclusion (its talk text with the operation's name).
  void set_cancel_message(int32_t kind);
  // The login form try_UNamePWord; true when it logged in (or tried to) with both fields given.
  bool try_login();
  // open_template into a given processor slot.
  htm_bin_processor* open_into(std::unique_ptr<htm_bin_processor>* slot, const char* name,
                               const char* argument, bool edition, char* path, size_t size);
  // The keyword user made for a language; null when there is none.
  KeyWord_user* find_keyword_user(uint8_t language);

  brz9_2007_module* site_module_;
  brz_site_user_abs* site_user_;
  std::unique_ptr<KeyWord_user> keyword_users_[kMaxKeywordUsers];
  int32_t last_keyword_user_ = -1;
  std::unique_ptr<text_checker> text_checker_;
  uint8_t default_language_ = 18;
  char settings_file_[kStartNameSize] = {};
  char pseudo_host_[kStartNameSize] = {};
  std::unique_ptr<brz_SYS_HIDDENS_item> sys_hiddens_;
  std::unique_ptr<brz_htm_SWAP_FORM> page_form_;
  std::vector<std::unique_ptr<brz_htm_SWAP_item_DEBUG>> debug_items_;
  uint8_t exit_seen_ = 0;
  uint8_t uninstall_ = 0;
  uint8_t list_changed_ = 0;
  std::vector<std::string> lists_of_request_;
  uint8_t start_request_ = 0;
  uint8_t partial_answer_ = 0;
  uint8_t search_language_ = 0;
  std::unique_ptr<char[]> search_text_;  // kSearchTextSize bytes, made on first use in a request
  bool search_text_made_ = false;
  std::unique_ptr<int32_t[]> selection_;
  int scratch_index_ = -1;
  int32_t database_count_ = 0;
  int32_t database_cursor_ = -1;
  uint8_t scroll_ = 0;
  UNIPAGE* current_page_ = nullptr;
  std::unique_ptr<htm_bin_processor> program_template_;
  std::unique_ptr<htm_bin_processor> edition_template_;
  int32_t program_writes_ = 0;  // writes running on each processor
  int32_t edition_writes_ = 0;
  htm_bin_corrector* current_corrector_ = nullptr;
  int32_t edition_count_ = 0;
  char last_edition_[kStartNameSize] = {};
  uint8_t network_install_ = 0;
  uint8_t online_ = 0;
  brz_list_abs* result_list_ = nullptr;
  brz_list_abs* operand_list_ = nullptr;
  bool skip_list_phrase_ = false;
};

#endif  // BRZ_ENGINE_BRZ_ABS2_H_
