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
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/brz_abs2.h"
#include "lexicon/built_in_texts.h"
#include "model/paid_entries.h"
#include "model/search_receiver.h"
#include "model/zeq_database_ex.h"
#include "pages/kwd_search.h"
#include "pages/scheme_site.h"
#include "pages/screen_zones.h"
#include "site/list_selection.h"
#include "site/profile_site.h"
#include "pages/super_guide_search.h"
#include "pages/zeq_search.h"
#include "reports/export_list.h"
#include "reports/export_settings.h"

class BigStr;
class BigStr_ex;
class brz9_2007_site_user;
class screenZone_BANNER;
class screenZone_BCOLUMN;
class screenZone_INFOBOX;
class screenZone_STICKER;
class brz9_PE_db;
class brz9_co_info;
class brz9_win_shell_abs;
class win_service_abs;
class module_mail_transport;
struct user_command_context;
class DecodInput;
class UNI_GUIDE_abs;
class brz9_2007_super_guide;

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
  // Deletes the banner zone, then adds the INFOBOX, BODY, BCOLUMN and STICKER zones that exist, in
  // this order (the DEBUG zone writes nothing and has no element in the page).
  void write_swap_zones(htm_SWAP_ansver* answer) override;
  brz_editions_mgr* editions_mgr() override;
  // True when "<database folder>/<name>/co_reg.bin" exists (plain names only).
  bool is_edition_folder(const char* database_folder, const char* name) override;
  bool auto_open_single_edition() override { return false; }
  bool is_db_open() override { return is_open(); }
  // The quick checks of the edition that passed are kept beside the program's templates: in its
  // own patterns folder, where the pages keep what they make once for later processes.
  bool kept_checks_folder(std::string* folder) override;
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
  // A temporary list (brz9_temp_list) over the open database in the current list order, begun.
  brz_list_abs* new_temp_list() override;
  void delete_temp_list(brz_list_abs* list) override;
  void drop_request_lists() override;
  // Saves the list and keeps it for the rest of the request: the first open_saved_list of its name
  // takes it as it was saved, without reading the file again.
  bool save_result_list(brz_list_abs* list, char* name, size_t size) override;
  brz_list_abs* open_saved_list(const char* name, bool mark_all) override;
  void close_saved_list(brz_list_abs* list) override;
  int32_t spare40() override { return 0; }
  int32_t spare41() override { return 0; }
  bool select_into_list(brz_list_abs* list, const char* kind, const char* value, uint8_t* language,
                        char* title, size_t title_size) override;
  // The list becomes the result receiver's list and receives the company search of the zone's
  // search type (all data for a zone that is no search type key); false when nothing was found.
  bool run_search_into(brz_list_abs* list, uint8_t language, const char* text, const char* zone) override;
  const char* found_word_open() override { return "<span class='FOUND_WRDS_Co'>"; }
  const char* found_word_close() override { return "</span>"; }
  // "export": save_export_as of the downloaded file (site/export_commands.cc); "print": nothing;
  // others nothing.
  void import_download(const char* kind, const char* path) override;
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
  const char* current_list_order() override { return LORD_; }
  const char* current_list_view() override { return lsVTYPE_; }
  bool current_company(int32_t* number, char* code, size_t size) override;

  // --- Opening, deleting and installing databases (site/database_commands.cc) ---
  // OPENDB(disk,<edition>): the edition opened and its index page, else the database panel.
  // OPENDB(inet,<code>,<argument>): open_online_database.
  bool open_database_command();
  // Without contact data (outside run mode 5) the personal-data form (brief); else the page goes
  // to the on-line database's web address. The database panel; end_request.
  bool open_online_database(const char* code, const char* argument);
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
  // A write the disc refused since the last call (platform/write_failures.h) queued as the error
  // of the page, with why it was refused, and logged with its file; false when there was none.
  bool queue_refused_write();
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
  bool has_saved_list();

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
  // Entries of the dispatcher's table: one that answers true, one that does nothing.
  static bool ReturnTrue(brz9_2007* /*site*/) { return true; }
  static void NoOperation(brz9_2007* /*site*/) {}
  // The services object's file dialog; false without one.
  bool ServiceChooseFile(int32_t flags, const char* title, char* buffer, size_t size, const char* filter);
  // The search language and text a guide view marks.
  void GuideSetSearchText(uint8_t language, const char* text);

  // --- The dispatcher's shared steps and handlers (site_dispatcher.cc, dispatcher_steps.cc) ---
  // The portion folder "<companies cache or database folder>/__portions/<name>/<number>" (its
  // levels made with create); false when it does not fit or a level cannot be made.
  bool portion_folder(const char* name, int32_t number, bool create, char* path, size_t size);
  // "list or index": the current result list in the body (with rewrite_order in the order of the
  // current order kind, from its first page), else the zones dropped and the index page.
  bool list_or_index(bool rewrite_order = false);
  // The search into the list: result lists dropped, the search, the pending operation applied,
  // then list or index (index also when the operation leaves nothing).
  bool search_into_list(const char* kind, const char* value);
  // The guide of the page kind processes the request (with the flag also the super guide and the
  // profile's paging); false for a page kind without a guide.
  bool redraw_zone(bool flag);
  bool return_to_view();
  bool to_company();
  bool back_to_list();
  bool view_company(const char* code, int32_t number);
  // The company at a position of the list shown; the company of the code and number when that
  // list is gone (an older page), else the index.
  bool view_list_company(int32_t position, const char* code, int32_t number);
  // The dialogs of the body zone: new user (3), personal data (4, in a form mode), export (1).
  bool show_new_user_dialog();
  bool show_personal_data_dialog(int32_t mode);
  bool show_export_setup();
  // A dialog into the body zone, whose zone name becomes "DIALOG".
  void open_dialog(std::unique_ptr<zone_content_abs> dialog);
  // The set-up commands.
  bool setup_languages_command();
  bool choose_setup_path_command();
  bool install_program_command();
  bool run_prior_command();
  bool uninstall_command();
  // The list operations LIM, EXC and ADD: the guide of the second operand.
  bool list_operation_command(const char* operation);
  // The exit command that runs at shutdown (an argument list, never a shell text); empty: none.
  const std::vector<std::string>& exit_command() const { return exit_command_; }
  // The window closes after this page without the exit question.
  bool close_after_page() const { return close_after_page_ != 0; }
  // The current list name, list position (CITM) and pending list operation, cleared together.
  void clear_list_state();
  // The account forms, the users' requests and the questionnaire through the users' services
  // (site/account_commands.cc): true when the form was taken; user_RQST false when the request
  // was not sent; cF_send_form and open_questionnaire name the page to show and end the request.
  bool register_new_user();
  bool update_user_data();
  bool user_RQST(const char* form);
  bool cF_send_form();
  bool open_questionnaire();
  // The mail to the company at a company map index, to the address of its record only; the reason
  // of a failure into result (size bytes).
  bool send_mail_to_company(int32_t company, const char* text, uint8_t language, char* result, size_t size);
  // The questionnaire's page flags (-1 keeps one).
  void set_questionnaire_flags(int apply_as_is, int products_added);
  // --- The company profile, the business cards and the stickers (show_profile.cc) ---
  // The profile in the body zone (page kind 14, zone name "PROFILE"): at a position of the current
  // list (CHFL; the list position becomes the site's, the page taken from the request when the
  // position is -1), or (by_map_index) of the company at a company map index. False when the
  // list cannot be opened or the company is not in the map.
  bool show_profile(int32_t position, bool by_map_index);
  // The profile at a company map index; the index page when it fails; end_request.
  bool view_company_at(int32_t map_index);
  // The sticker zone named zone (a plain element id) rewritten with the card of company code/number
  // at a list position, brief or full (VNBS, VNBS_brief, SENDMAIL of a card).
  bool show_company_card(const char* zone, const char* code, int32_t number, int32_t position, bool brief);
  // The sticker zone rewritten with one rubric block of the company (a map index in text), open or
  // closed (OPEN_co_rub, CLOSE_co_rub).
  bool show_company_rubric(const char* zone, const char* company, const char* rubric, bool open);
  // The sticker zone rewritten with the full profile of the company at map index `number` (the
  // SENDMAIL of the profile, code "$PROFILE").
  bool show_full_profile_card(const char* zone, const char* code, int32_t number, int32_t position);
  // Whether a rubric of the profile starts open: true.
  bool is_rubric_open(int32_t company, brz9_co_info* info, const char* code);
  // One day-log event of the session: the event, "SrcBase" and "id", then "type", "name", "Addres"
  // and "Reason" for the texts given (not null), and the end of the line.
  void log_stat_event(int32_t event, const char* source_base, int32_t company, const char* type,
                      const char* name, const char* address, const char* reason);
  // The page's form-element number: one more each call; set_form_element fixes it.
  int32_t next_form_element() { return ++form_element_; }
  void set_form_element(int32_t number) { form_element_ = number; }
  // The company shown: its sign (label, number) and its map index.
  void set_current_company(const char* label, int32_t number, int32_t map_index);
  // The invitation flag of the profile.
  bool invitation() const { return invitation_ != 0; }
  void set_invitation(bool on) { invitation_ = on ? 1 : 0; }
  // The profile's and the cards' view of the site (made on first use).
  brz9_2007_profile_site* profile_site();

  // --- Company lists and list services (list_services.cc, list_page.cc) ---
  // The current result list (CHFL) in the body zone in the user's list style (zone "LIST"); its
  // order file is written when it has none, and with rewrite_order written anew in the order of
  // LORD (the list then starts at its first page); false when there is none to show.
  bool show_list(bool rewrite_order = false);
  // The saved command line ([run] command_line) acted on once: "~~~UNINSTALL~~~" asks twice and
  // uninstalls through the services object; "$ <folder>" installs from <folder>/db ("/db" for the
  // root). The line is cleared in every case.
  void run_command_line() override;
  // The words of a command line split at blanks, at most 32.
  static std::vector<std::string> command_line_words(const char* line);
  // The shown list saved as a user list under the title; false when nothing was saved.
  bool save_user_list(const char* title);
  void delete_user_list(const char* name);
  // remember_marked_items of the request's fields.
  void remember_marked_items();
  // Selection event (day-log event 5) of select_into_list; gives result back.
  bool log_selection(const char* kind, const char* value, uint8_t language, const char* title, bool result);
  // The check marks of the page of the current list the request was made on, from its check boxes.
  void remember_marked_items(DecodInput* fields);
  // PRINT, PRINT2, EXPORT2 and their on-line forms (usr_data) before the engine sees them: see
  // site/print_interception.cc. True when intercepted; *cancel then says the browser must not
  // navigate. A re-post page is kept in repost_page().
  bool intercept_print_export(DecodInput* fields, const char* text, bool posted, bool* cancel);
  // The page that posts a query request's fields again to the engine (empty when none was made).
  const std::string& repost_page() const { return repost_page_; }
  // The source of the selections of select_into_list (not owned; null: the database's own).
  void set_selection_source(list_selection_abs* source) { selection_source_ = source; }
  // The list a documents list shows for the request, opened from the user's temporary folder.
  brz_list_abs* open_current_list() { return is_list_name(list_name()) ? open_saved_list(list_name(), true) : nullptr; }

  // --- Pre-dispatch and search runs (pre_dispatch.cc, search_runs.cc) ---
  // Restores the view options the page carried (product scheme, search region, list view), then
  // answers the search-box and catalogue commands and the company links of field CMD
  // (site/pre_dispatch.cc). False when the dispatcher must look at the request.
  bool pre_dispatch(UNIPAGE* page) override;
  // The search of the request's SearchText (site/search_runs.cc): zone the search type key (null:
  // field SearchZone); kind "PS" or "GEO" searches that guide, any other the companies; a null
  // kind reads the products options from the request. end_request.
  bool run_search(const char* kind, const char* zone);
  // SEARCHCONT(PS|GEO|FLD) with the phrase of SAVED_EXPR; false without a phrase.
  bool continue_search();
  // SEARCH_SGD: the extended search over the positions marked on the super guide's page.
  bool search_super_guide();
  // The company map index of a sign; when absent, the re-registered sign (which then becomes the
  // current company's code and number) is looked up. -1 when absent.
  int32_t find_company(const char* code, int32_t number);
  // The mark of an extended search, which the saving of its result logs ("Complex").
  void set_complex_result(bool on) { complex_result_ = on ? 1 : 0; }
  // The super guide's items that SEARCH_SGD reads (not owned; null: none).
  void set_super_guide_items(super_guide_items_abs* items) { super_guide_items_ = items; }
  // The keyword, product, geography and field searches of the open database, set to the view's
  // region and search options.
  zeq_search* searches();
  // The search event TblKWSearch of the request's day log.
  void log_search_event(const char* type, const char* subtype, uint8_t language, const char* phrase,
                        bool found) override;
  // The module's added error message.
  void queue_search_message(uint8_t language, const char* text) override;
  // The search region's code ("--": the whole database).
  const char* search_zone_code() override { return search_region(); }
  int32_t search_zone_item() override { return search_region_code(); }
  bool user_has_stored_list() override { return has_saved_list(); }
  // use_Sins: synonyms; rubr_ONLY: headings only; sort_CODES: no relevance order.
  bool products_option(const char* name) override;

  // --- Statistics (statistics_commands.cc) ---
  // The sticker "co_statistics": the statistics page of the command's arguments (argument 0 the
  // page kind "co", "users", "conds", "u_conds" or "u_trace"; argument 1 the company's map index,
  // which is also `company`) for the viewer's rights (site/statistics_commands.cc). An unknown kind
  // writes nothing and logs it.
  void write_statistics_sticker(int32_t company, OutputSream* out);
  // co_statistics: the sticker zone "co_statistics" shows the statistics of the company (its map
  // index as a text); true.
  bool show_company_statistics(const char* company);

  // --- The guides of the body zone (guide_commands.cc) ---
  // The guides of the body zone, fresh (site/guide_commands.cc): products (the database context's
  // scheme set from the site's), geography, the ranges (search type 6 employees, 7 turnover, 8
  // capital) and the user lists. False without an open database.
  bool show_products_guide();
  bool show_geography_guide();
  bool show_range_guide(int32_t search_type);
  bool show_user_list_guide();
  // The guide of a zone name ("PS", "GEO", "EMPL", "CPTL", "TURN", "ULIST") answers the request's
  // guide commands (open/close, paging; else its page stays, or a fresh view without a list);
  // "SGUIDE" goes to show_super_guide(false).
  bool guide_process_request(const char* kind);
  // The node ids of the checked lines of the request's guide page (its LSID) into the selection
  // array; their count (0: none).
  int32_t marked_guide_positions();
  // The codes of those positions for a guide kind ("PS"/"prod", "GEO"/"geo", "EMPL", "CPTL",
  // "TURN"; "ULIST" the list numbers) joined by ";" (size bytes, whole codes only); false for
  // another kind.
  bool marked_guide_codes(const char* kind, char* codes, size_t size);
  // The geography index of a country or region code (-1: "--", empty or unknown), and the search
  // region set to an index (its code; "--" and -1 for one that is no place).
  int32_t geography_code(const char* value);
  void set_region_code(int32_t code);

  // --- The super guide (super_guide_commands.cc) ---
  // The super guide in the body zone (site/super_guide_commands.cc; page kind 6, zone name
  // "SGUIDE"). Reset: the fresh view (sgd_Sels emptied, default.sgd rebuilt). Else default.sgd is
  // reopened with the checked ids of sgd_Sels and the guide answers the request's page commands;
  // the fresh view when it cannot be reopened. False without a session user.
  bool show_super_guide(bool reset);
  // The complex-search view: default.sgd reopened with sgd_Sels and the first view built (the
  // fresh view when it cannot be reopened).
  bool show_super_guide_view();
  // The super guide's conditions changed, each merged from default.sgd, saved and the view built:
  // a value typed for a company-field position (an invalid position or an empty text adds
  // nothing), a removable position dropped with its values (kill_gditm of its code), one item of
  // a guide ("prod" or "geo" of a code), the checked lines of the guide page shown ("prod",
  // "geo"). False when nothing was changed.
  bool super_guide_add_keyword(const char* field, uint8_t language, const char* text);
  bool super_guide_drop_item(const char* code);
  bool super_guide_add_item(const char* kind, const char* value);
  bool super_guide_add_marked(const char* kind);
  // The item ids of the checked lines of the super guide page of the request joined by ";"
  // (size bytes; ids that do not fit are left out).
  void super_guide_selection(char* text, size_t size);
  // guide_process_request of "SGUIDE": show_super_guide(false).
  bool super_guide_process_request() { return show_super_guide(false); }

  // --- The questionnaire pages (account_commands.cc) ---
  // The questionnaire's product-choice frame in place of a page (request field cF_new_prod_name);
  // nothing when the free products of the current edition cannot be opened.
  void write_form_product_step(HTML_Sream* page, OutputSream* frame);
  // The apply-as-is flag for the one questionnaire page after cF_applyAsIs.
  bool take_questionnaire_apply_as_is() override;
  // The questionnaire of a company of the open database, or of the record eCO saved.
  bool fill_questionnaire_from_company(form_2008_data* form, const char* code, int32_t number) override;
  bool fill_questionnaire_from_record(form_2008_data* form) override;

  // --- On-line services (online_site.cc) ---
  // Requests outside the page engine, before the normal dispatch: on the server (run modes 1-3) a
  // remote call of the publisher's service, then in every mode a portal page (portalPg). The
  // answer, with its own Content-type header, is kept for the front (take_outside_answer); in
  // the desktop a portal page goes into "portalpg.htm" of the user's temporary folder. True when
  // answered.
  bool special_request() override;
  // The kept answer of the last request outside the page engine, given once ("" when none).
  std::string take_outside_answer();
  // In the desktop, the portal page the last request wrote: its file and the portal address it
  // shows; given once. False when the last request wrote none.
  bool take_portal_page(std::string* file, std::string* address);
  // The start address of the on-line database on the publisher's service (at most 32,767 bytes);
  // empty without a user. True.
  bool online_start_url(std::string* out, const char* database_id, const char* product);
  // The start dialog of the services object over the user: [RTM] Online as the first choice and
  // saved back, the site's languages, the chosen language set for the user. *online gets the
  // choice; false when no dialog was shown.
  bool run_user_start_dialog(win_service_abs* service, brz9_2007_user* user, bool* online);

  // --- Printing and export (export_commands.cc, reporter_site.cc) ---
  // The export of companies (site/export_commands.cc). Whether so many companies may be exported in
  // the run mode (the limit's message added when it is the reason).
  bool export_allowed(int64_t count);
  // The export list of the range over the current list (CHFL): the first company number, -1 (with
  // the range's message) when there is none; then the next, -1 after the last. The progress total
  // becomes the number of companies, and each company moves it.
  int32_t build_export_list(const zeq_exp_setup_diapasone& range);
  int32_t next_export_company();
  // Writes the export file (complete at its path, or not there); 1 with the suspended note "экспорт
  // успешно завершен", 0 with the headline "ошибка экспорта информации" and the reason queued.
  int32_t export_companies(const char* path, const zeq_export_setup& settings,
                           const zeq_exp_setup_diapasone& range);
  // The two settings texts parsed, then export_companies; 0 when a text cannot be parsed.
  int32_t export_by_texts(const char* path, const char* settings_text, const char* range_text);
  // EXPORTNOW: the export of the in-page dialog's fields into a new result file; on failure the
  // export dialog page again, else by run mode the file offered (modes 2, 3: brz9_IMPORT in the
  // answer's script; 5, 6: save_export_as) and the current list shown again.
  bool export_from_form();
  // The save dialog of the services object ("имя файла", "*.txt|*.txt"); the export file copied
  // to the chosen path, which the next page names. False on cancel or a failed copy.
  bool save_export_as(const char* path);
  // The current list (CHFL) and list order (LORD, "def" when empty) of a report.
  void set_report_list(const char* name, const char* order);

  // --- The database of a session on the server road (session_database.cc) ---
  // The server road: the edition whose code the session block holds opened again for this
  // request's process (site/session_database.cc); the code is cleared when no edition has it.
  // True when a database was opened.
  bool reopen_session_database();

  // --- State ---
  int32_t company_number() const { return company_number_; }
  const char* company_code() const { return company_code_; }
  int32_t company_index() const { return company_index_; }
  const char* list_order() const { return LORD_; }
  const char* list_view_type() const { return lsVTYPE_; }
  const char* setup_path() const;
  const char* setup_path() override { return setup_path_->chars; }
  zone_site_abs* image_hook() override { return this; }
  // The own scheme's address of the file (brz_file_address).
  std::string own_file_address(const char* path) override;
  // In the Internet run modes the web server's address of the open edition's "pe" folder
  // (pe_web_folder); empty on the desktop and without an open edition.
  std::string pe_web_folder();
  void set_setup_path(const char* path);
  // The installation folder offered: $XDG_DATA_HOME/brazenhall, else ~/.local/share/brazenhall.
  static std::string default_setup_path();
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
  // Clears the site's references to the list (the result list, the current result list, the
  // operand list) without deleting it.
  void forget_temp_list(brz_list_abs* list);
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
  // The list this request saved last, as it was saved (owned), and its name.
  brz_list_abs* saved_list_ = nullptr;
  std::string saved_list_name_;
  bool server_road_ = false;

  // The dispatcher's state.
  // The users' services of this request: module, user and the module's mail transport.
  user_command_context user_context();
  std::unique_ptr<module_mail_transport> mail_;
  uint8_t questionnaire_apply_as_is_ = 0;
  uint8_t questionnaire_products_added_ = 0;
  // The chain's stages: an answer, or nothing when the chain goes on.
  std::optional<bool> dispatch_stage1(const char* command, const char* forced);
  std::optional<bool> dispatch_guides(const char* command, const char* forced);
  std::optional<bool> dispatch_views(const char* command);
  // The selection text and the marked list items taken before the stage-2 tests.
  void prepare_stage2();
  // eCO: the portion file of the arguments as the questionnaire file; false when it is missing.
  bool open_portion_file();
  bool view_static_page(const char* name, const char* mode);
  void change_shell_language();
  bool change_region(const char* field);
  bool search_zone_changed();
  // The request holds a search text.
  bool has_search_text();
  bool cancel_command();
  std::optional<bool> choose_command();
  bool get_item_command(const char* kind, const char* value);
  bool save_list_command(const char* title);
  bool send_mail_command();
  // The zones dropped and the index page named.
  void drop_to_index();
  // A request field; the empty text when absent.
  const char* request_field(const char* name);
  // A talk text queued: kind 0 the current error, 1 an added error, 2 a suspended message; "%s"
  // of the text becomes the detail.
  void queue_message(int kind, const BuiltInText& text, const char* detail);
  // The window closes after this page without the exit question (the exit command then runs).
  uint8_t close_after_page_ = 0;
  // A program was installed by this run (run_prior may start it).
  uint8_t installed_this_run_ = 0;
  std::vector<std::string> exit_command_;

  // The profile's state.
  int32_t form_element_ = 0;
  uint8_t invitation_ = 0;
  std::unique_ptr<brz9_2007_profile_site> profile_site_;

  // The lists' state.
  list_selection_abs* selection_source_ = nullptr;
  std::unique_ptr<list_selection_abs> own_selection_;
  std::string repost_page_;
  // The selection source of select_into_list.
  list_selection_abs* selections();
  // A link selection of select_into_list: the item of the guide, else false.
  bool select_by_link(brz_list_abs* list, const char* kind, const char* value, uint8_t* language, char* title,
                      size_t title_size, bool* known);

  // The search's state.
  zeq_search search_{this};
  fp_ex_kwd_search relevance_search_;
  fp_relevance_search_installation relevance_installed_{&relevance_search_};
  super_guide_items_abs* super_guide_items_ = nullptr;
  // The steps of the searches (site/search_runs.cc, site/pre_dispatch.cc).
  bool search_companies(const char* zone, bool highlight);
  bool search_products(uint8_t language, const char* phrase);
  bool search_geography(uint8_t language, const char* phrase);
  void queue_no_result();
  bool company_reference(const char* reference);
  bool company_link();
  bool show_found_company();
  bool marked_codes_command();
  // The error message of a text id and the added ones, in the user's talk texts.
  void queue_messages(const BuiltInText& error, std::initializer_list<const BuiltInText*> added);

  // The guides' steps.
  // A new guide of a zone name over the open database (null: none open, or no such guide).
  std::unique_ptr<UNI_GUIDE_abs> new_guide(const char* zone);
  // The guide as the body zone's only content, with the zone name and page kind of its kind.
  bool place_guide(const char* zone, std::unique_ptr<UNI_GUIDE_abs> guide);
  // The guide of a zone name in the body zone; null when none is there.
  UNI_GUIDE_abs* shown_guide(const char* zone);
  bool show_fresh_guide(const char* zone);

  // The super guide's steps.
  // The super guide of the body zone, made and placed there when missing (page kind 6, zone name
  // "SGUIDE", no current company); null without a session user.
  brz9_2007_super_guide* super_guide_page();
  // A merge of default.sgd with sgd_Sels (dropping the codes of a prefix), the change, saving and
  // the view; the view alone when the change gives false.
  template <typename Change>
  bool change_super_guide(const char* prefix, Change change);
  // sgd_Sels := the ids of the guide's checked codes in its open data.
  void remember_super_guide_checks(brz9_2007_super_guide* guide);

  // The answer of the last request outside the page engine, kept for the front.
  std::string outside_answer_;
  // The desktop's portal page of the last request (file, address), kept for the window.
  std::string portal_file_;
  std::string portal_address_;

  // The companies of the last export.
  export_list export_list_;

  // The folder name of the usable edition whose description has the code ("" when none).
  std::string session_edition_folder(const char* code);
  // ps_by_cat: the products guide opened at the item of a product code (its children listed) or
  // at the items of a ";" list of codes; false, the guide not placed, for no code or when no code
  // names an item. Each unknown code queues "ERROR!" and the escaped code.
  bool show_products_guide_at(const char* code);
};

#endif  // BRZ_SITE_BRZ9_2007_H_
