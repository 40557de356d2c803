// brz9_2007: the site object of the desktop program, the one object that owns what a request can see
// or change: the router's base (brz_abs2), the open database with its site services
// (zeq_database_Ex), the receiver of keyword-search results and the page scheme's view of the site.
// It holds the screen zones of the request, the page kind and static page, the current company,
// the list view and the search options, and answers the commands through its dispatcher
// (site_dispatcher.cc); its scripts and image addresses are in site_scripts.cc.
#ifndef BRZ_SITE_BRZ9_2007_H_
#define BRZ_SITE_BRZ9_2007_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/brz_abs2.h"
#include "lexicon/built_in_texts.h"
#include "model/paid_entries.h"
#include "model/search_receiver.h"
#include "model/zeq_database_ex.h"
#include "pages/scheme_site.h"
#include "pages/screen_zones.h"

class BigStr;
class BigStr_ex;
class brz9_2007_site_user;
class screenZone_BANNER;
class screenZone_BCOLUMN;
class screenZone_INFOBOX;
class screenZone_STICKER;
class brz9_PE_db;
class brz9_win_shell_abs;

// The texts of a command that is not available yet (the command name follows the text).
inline constexpr BuiltInText kCommandNotReadyHeadline{"cmd_not_ready_head", "Команда не выполнена"};
inline constexpr BuiltInText kCommandNotReady{"cmd_not_ready", "Эта команда пока недоступна"};

// The captions of the search modes when the talk tables have none (the id is the mode number).
inline constexpr BuiltInText kSearchModeCaptions[] = {
    {"1", "по всем данным"},    {"3", "по продукции"},        {"4", "по географии"},
    {"5", "по году основания"}, {"6", "по числу работников"}, {"7", "по обороту"},
    {"8", "по капиталу"},       {"9", "экспортеры"},          {"10", "импортеры"},
    {"11", "с адресом e-mail"}, {"12", "с сайтом"},           {"13", "с факсом"},
};

class brz9_2007 : public brz_abs2,
                  public zeq_database_Ex,
                  public Search_res_receiver_abs,
                  public brz9j_scheme_site,
                  public zone_site_abs {
 public:
  static constexpr size_t kNameSize = 32;
  static constexpr size_t kCompanyCodeSize = 16;
  static constexpr size_t kScratchTextSize = 1024;
  static constexpr size_t kSetupPathSize = 260;

  // The site over module and user (neither owned), in a default language (18).
  brz9_2007(brz9_2007_module* module, brz9_2007_site_user* user, uint8_t language);
  // The zones, the paid-entry store, the texts and the questionnaire file, then the bases.
  ~brz9_2007() override;

  // --- brz_abs2 ---
  // "sznInfBx", "sznBody", "sznBCol", "sznDbg" give their zones (made when missing); any other
  // name only find_swap_item.
  htm_SWAP_item_abs* get_swap_item(const char* name) override;
  // Deletes the six zones; company_index -1, no static page, page kind -1, product scheme -1,
  // questionnaire step 0.
  void reset_zones() override;
  bool edition_patterns_flag() override { return false; }
  bool is_multilingual() override { return true; }
  void set_data_language(uint8_t language) override;
  // "Kplw4Probe" runs run_debug_command, only in debug mode and never on the server road.
  bool debug_command(UNIPAGE* page) override;
  bool show_setup_page(UNIPAGE* page) override;
  bool dispatch_command(UNIPAGE* page, const char* forced_page) override;
  // Deletes the banner zone, then adds the INFOBOX, BODY, BCOLUMN, DEBUG and STICKER zones that
  // exist, in this order.
  void write_swap_zones(htm_SWAP_ansver* answer) override;
  brz_editions_mgr* editions_mgr() override;
  // True when "<database folder>/<name>/co_reg.bin" exists (plain names only).
  bool is_edition_folder(const char* database_folder, const char* name) override;
  bool auto_open_single_edition() override { return false; }
  bool is_db_open() override { return is_open(); }
  // Opens the edition (a plain name of a usable edition folder; null: the current one): the paid
  // entries and rotation of the previous one dropped, the search state reset, the user's database
  // code, the database settings and the top countries and regions taken, the warm-up with the
  // window's progress when there is a window, the data language 18 unless the settings are
  // multilingual. False when the edition cannot be opened.
  bool open_db(const char* edition) override;
  // The parts, the paid-entry store and the keyword users dropped.
  void close_db() override;
  // The edition's name from "brz9.bin" (nothing without it); unless brief, language 18, the
  // number text " N <number>" (with " от <date>" and the name cut at " (" when cur_edt.inf has a
  // start date), and the edition marked seen in the user's [editions].
  void edition_title(const char* database_folder, const char* name, uint8_t* language, char* title,
                     size_t title_size, char* number_text, size_t number_size, bool brief) override;
  // The base's description, and the edition marked seen in the user's [editions].
  bool read_edition_info(const char* database_folder, const char* name, brz9_database_info* info) override;
  brz_list_item_abs* new_id_handler() override;
  void delete_id_handler(brz_list_item_abs* handler) override;
  brz_list_abs* new_temp_list() override { return nullptr; }
  void delete_temp_list(brz_list_abs* list) override;
  bool save_result_list(brz_list_abs* list, char* name, size_t size) override;
  brz_list_abs* open_saved_list(const char* name, bool mark_all) override;
  void close_saved_list(brz_list_abs* list) override;
  int32_t spare40() override { return 0; }
  int32_t spare41() override { return 0; }
  bool select_into_list(brz_list_abs* list, const char* kind, const char* value, uint8_t* language,
                        char* title, size_t title_size) override;
  // Remembers the list for result_list; the searches come with their own work.
  bool run_search_into(brz_list_abs* list, uint8_t language, const char* text, const char* zone) override;
  const char* found_word_open() override { return "<span class='FOUND_WRDS_Co'>"; }
  const char* found_word_close() override { return "</span>"; }
  // "export": save_export_as of the downloaded file; "print": nothing; others nothing.
  void import_download(const char* kind) override;
  bool command_script(char* script, int32_t size, const char* command, bool partial,
                      bool confirm) override;
  void set_hidden_field(const char* name, const char* value) override;

  // --- zeq_database_Ex ---
  KeyWord_user* keyword_user_for(uint8_t language) override { return keyword_user(language); }
  Search_res_receiver_abs* search_receiver() override { return this; }
  // The talk-table key of the mode number (or "via_<n>" with by); a dashed line for -1, "Error!"
  // for a mode without a caption.
  void search_mode_caption(int32_t mode, uint8_t* language, char* out, size_t size, bool by) override;
  // The talk-table key "exp_<n>", else the field number.
  void field_caption(int32_t field, uint8_t* language, char* out, size_t size) override;
  // Makes the INFOBOX zone and gives it the words and number.
  void set_infobox_words(KeyWord_user* words, int32_t number) override;
  void talk_text(const char* id, uint8_t default_language, const char* default_text, char* out,
                 size_t size, uint8_t* language) override;
  // Once per request: 70 with no database open, else the letter of [PS] PScheme of the database
  // settings (default "Full").
  int32_t product_scheme_code() override;

  // --- Search_res_receiver_abs ---
  void begin_products(bool first_flag, bool second_flag) override;
  void add_product(int32_t item, int32_t relevance) override;
  void end_products() override;
  void begin_regions(bool first_flag, bool second_flag) override;
  void add_region(int32_t item, int32_t relevance) override;
  void end_regions() override;
  brz_list_abs* result_list() override { return result_list_; }
  void spare8() override {}

  // --- brz9j_scheme_site ---
  brz_abs2* site_base() override { return this; }
  zeq_database* database_context() override { return is_open() ? this : nullptr; }
  brz9_2007_user* request_user() override;
  int16_t page_kind() override { return page_kind_; }
  void set_page_kind(int16_t kind) override { page_kind_ = kind; }
  const char* static_page_name() override { return static_page_name_; }
  void set_static_page_name(const char* name) override;
  bool setup_mode() override { return setup_mode_ != 0; }
  bool is_multiuser() override { return false; }
  bool is_online() override { return online(); }
  // True unless [common] type of the database settings is "dravent".
  bool is_foreign_edition() override;
  // "index" when the user's data language is 18, else "index_en".
  const char* index_page_name() override;
  bool express_edition() override { return false; }

  // --- Opening, deleting and installing databases (site/database_commands.cc) ---
  // OPENDB(disk,<edition>): the edition opened and its index page, else the database panel.
  // OPENDB(inet,<code>,<argument>): the database panel (the on-line databases come later).
  bool open_database_command();
  // MNG_OPEN and MNG_KILL: the database panel in open or deletion mode.
  bool panel_command(bool deletion);
  // KILL(disk,<edition>): with a window bridge, a usable edition folder named by a plain name is
  // deleted through the bridge; the database panel.
  bool kill_database_command();
  // INSTALL: the source found on removable media or picked by hand, copied when it is a brz9.bin
  // of an edition folder; the database panel.
  bool install_command();
  // The first "<media>/db/<edition>/<file name>" (names without regard to case) of the first
  // removable medium holding "root.inf", into path (size bytes), when the user agrees to install
  // from it; false otherwise (path then empty or the source found).
  bool find_install_source(char* path, size_t size, const char* file_name);
  // Copies "<source>/<edition>" to "<database>/<edition>" through the services object when the
  // user agrees; false without a services object, on no, or when the copy fails.
  bool install_copy(const char* database_folder, const char* source_folder, const char* edition);
  // The first sub-folder of the folder holding brz9.bin installed by install_copy; on success the
  // window goes back to the start. True.
  bool install_db_from(const char* folder);

  // --- The site's shared services ---
  // The zones, each made on first use; sticker_zone makes the sticker anew for another name.
  screenZone_BODY* body_zone();
  screenZone_INFOBOX* infobox_zone();
  screenZone_BCOLUMN* bcolumn_zone();
  screenZone_DEBUG* debug_zone();
  screenZone_BANNER* banner_zone();
  screenZone_STICKER* sticker_zone(const char* name);
  // Makes the INFOBOX, BODY, BCOLUMN and DEBUG zones that are missing; drop_zones deletes them.
  void ensure_zones();
  void drop_zones();
  // The body's content: the database panel (page kind 2), a static page of the patterns folder
  // (a plain name only; false when it cannot be read).
  void show_database_panel(bool deletion);
  bool show_static_file(const char* name);
  // flag 0: the index page as the static page. flag 1: the zones, and with an open database the
  // extended search (its first region from the settings' top lists with reset_region) -- the
  // extended search comes with its own work, so the index page meanwhile; without a database the
  // database panel. end_request.
  bool show_home(int32_t flag, bool reset_region);
  // The set-up mark of the body and business-card column zones.
  void mark_setup();
  // After the page body of a full page: the banner (and on a products page the business-card
  // column) put into their elements by scripts (the zones written against the page stream); for a
  // partial request the two zones are only made.
  void write_late_zones(HTML_Sream* context, OutputSream* out);
  // A talk text of the user in UTF-8 for a page (size bytes).
  void page_text(const BuiltInText& text, char* out, size_t size);
  // Whether the user has a saved list; the user's stored lists come with the list services.
  bool has_saved_list() { return false; }

  // --- zone_site_abs ---
  bool zone_image_url(const char* tag, char* value, size_t size, uint8_t language) override {
    return localise_image_urls(tag, value, size, language);
  }
  // The hidden fields of a handled command and its day-log event; true.
  bool end_request();
  void clear_company();
  bool has_company() const { return company_code_[0] != '\0'; }
  // CIID "<number in hex>|<label>"; without "|" nothing changes.
  void read_current_company();
  void default_list_view();
  // While debug_trace is set and the process-wide debug chain exists: the text appended to the
  // chain and written to the page stream's state log.
  void debug_message(const char* text);
  void set_debug_trace(bool on) { debug_trace_ = on ? 1 : 0; }
  // The onClick script that opens the address in a new window and then submits the command.
  // False when the address is refused ("javascript:") or the script does not fit.
  bool open_url_script(char* out, size_t size, const char* label, const char* address,
                       const char* command);
  // The banner's picture address and onClick script: the Banner entry of the current company, else
  // of the company at company_index, else the session's next banner (the "ALL" page entries of the
  // search region collected when it has none), whose company is in the map. The view is logged
  // (adv_View). False, both empty, without a store, a banner, a plain picture name or room.
  bool banner_click_script(char* picture, size_t picture_size, char* script, size_t script_size);
  // The image addresses of a style or img src rewritten into the image folder of a language.
  bool localise_image_urls(const char* tag, char* value, size_t size, uint8_t language);
  // The debug command; with "init talk" the talk tables are rebuilt; true.
  bool run_debug_command(const char* argument);
  bool show_list_again();
  bool show_setup();
  // Nothing to go back to until the lists land: the home page.
  bool back_to_list();
  // Entries of the dispatcher's table: one that answers true, one that does nothing.
  static bool ReturnTrue(brz9_2007* /*site*/) { return true; }
  static void NoOperation(brz9_2007* /*site*/) {}
  // The services object's file dialog; false without one.
  bool ServiceChooseFile(int32_t flags, const char* title, char* buffer, size_t size, const char* filter);
  // The search language and text a guide view marks.
  void GuideSetSearchText(uint8_t language, const char* text);

  // --- Commands and menus: the dispatcher's shared steps and handlers (site_dispatcher.cc, dispatcher_steps.cc) ---

  // --- Handlers named by the dispatcher whose work is not built yet (command_seams.cc) ---

  // --- The company profile and the stickers (profile helper) ---

  // --- Company lists and list services (lists helper) ---

  // --- Search runs (search helper) ---

  // --- Statistics (statistics helper) ---

  // --- State ---
  int32_t company_number() const { return company_number_; }
  const char* company_code() const { return company_code_; }
  int32_t company_index() const { return company_index_; }
  const char* list_order() const { return LORD_; }
  const char* list_view_type() const { return lsVTYPE_; }
  const char* setup_path() const;
  void set_setup_path(const char* path);
  bool resume_view() const { return resume_view_ != 0; }
  void set_resume_view(bool on) { resume_view_ = on ? 1 : 0; }
  bool questionnaire_sent() const { return questionnaire_sent_ != 0; }
  void set_window(brz9_win_shell_abs* window) { window_ = window; }
  brz9_win_shell_abs* window() const { return window_; }
  // The server road: the debug command and outside switches of the desktop are refused.
  void set_server_road(bool on) { server_road_ = on; }
  bool server_road() const { return server_road_; }
  brz9_2007_site_user* site_user() const { return site_user_; }
  // The paid entries of the open edition (null: none) and the session's rotation of banners and
  // cards.
  brz9_PE_db* pe_store() const { return pe_store_.get(); }
  pe_rotation* rotation() { return &rotation_; }
  // Whether the open database is an extended one (run modes 5 and 6).
  bool extended_database() const { return extended_database_; }

 private:
  // The editions manager's current folder set to the edition (null: kept) and its description
  // file opened; the products scheme set.
  bool select_edition(const char* edition);
  // Every part opened once with the window's progress dialog; nothing of it is left afterwards.
  void warm_up();
  // [editions] <number> := 1 in the user's settings when it is 0.
  void mark_edition_seen(int32_t number);
  // A hand-picked ".../<edition>/brz9.bin" (any letter case of the file name) installed.
  bool install_from_path(const char* path);
  // A yes/no question with the warning caption; with a detail the text's "%s" becomes it.
  bool ask_yes_no(const BuiltInText& question, const char* detail);
  // The home page with a note that the current command is not built yet.
  void command_not_ready(const char* command);
  // The home page (static page index_page_name, page kind 1).
  void home_page();
  // The database panel page (page kind 2) with the module's messages in the INFOBOX zone.
  void database_choice_page();
  // The queued-message form of a talk text: its bytes in the module's language and that language.
  void message_text(const BuiltInText& text, char* out, size_t size, uint8_t* language);

  int32_t debug_trace_ = 0;
  uint8_t complex_result_ = 0;
  brz9_2007_module* module_;
  brz9_2007_site_user* site_user_;
  std::unique_ptr<BigStr> scratch_text_;
  int16_t page_kind_ = -1;
  char static_page_name_[kNameSize] = {};
  std::unique_ptr<screenZone_INFOBOX> infobox_;
  std::unique_ptr<screenZone_BODY> body_;
  std::unique_ptr<screenZone_BCOLUMN> bcolumn_;
  std::unique_ptr<screenZone_DEBUG> debug_;
  std::unique_ptr<screenZone_STICKER> sticker_;
  std::unique_ptr<screenZone_BANNER> banner_;
  char LORD_[kNameSize] = "def";
  char lsVTYPE_[kNameSize] = "def_Sticker";
  std::unique_ptr<brz9_PE_db> pe_store_;
  pe_rotation rotation_;
  bool extended_database_ = false;
  std::unique_ptr<BigStr> setup_path_;
  char company_code_[kCompanyCodeSize] = {};
  int32_t company_number_ = -1;
  int32_t company_index_ = -1;
  uint8_t full_profile_ = 0;
  int32_t product_scheme_ = -1;
  uint8_t setup_mode_ = 0;
  uint8_t resume_view_ = 0;
  brz9_win_shell_abs* window_ = nullptr;
  char index_name_[kNameSize] = {};
  std::unique_ptr<BigStr_ex> questionnaire_file_;
  int32_t questionnaire_number_ = -1;
  uint8_t questionnaire_sent_ = 0;
  uint8_t questionnaire_step_ = 0;
  brz_list_abs* result_list_ = nullptr;
  bool server_road_ = false;

  // Private state of the dispatcher (commands helper).

  // Private state of the profile (profile helper).

  // Private state of the lists (lists helper).

  // Private state of the search (search helper).
};

#endif  // BRZ_SITE_BRZ9_2007_H_
