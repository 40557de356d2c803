// The page scheme: the corrector that writes every page through the template set "brz_image,brz9j".
// brz9j_scheme_abs implements the template engine's callback slots (insertion points, element and
// span corrections) and asks its virtual questions; brz9j_scheme answers them for the desktop
// program from the site (brz9j_scheme_site), the request's user and the module.
// Every answer is reached through the scheme, its corrector part and its element part alike.
#ifndef BRZ_PAGES_BRZ9J_SCHEME_H_
#define BRZ_PAGES_BRZ9J_SCHEME_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "html/element_writers.h"
#include "html/htm_bin_corrector.h"
#include "html/template_set_keeper.h"
#include "lexicon/built_in_texts.h"
#include "pages/menu_scheme_file.h"
#include "pages/vm_parse_abs.h"
#include "text/big_str.h"

class HTML_Sream;
class OutputSream;
class brz9_2007_module;
class brz9_menu_box;
class brz9j_scheme_site;
class brz9_geo;
class brz_abs2;
class brz_page_abs;
class brz_site_user_abs;
class langs_collection;
class zeq_database;
struct reg_info_record;

// The version line of the page header.
inline constexpr int kProgramVersion = 9;
inline constexpr int kProgramRelease = 23;
// The defaults without a database.
inline constexpr int32_t kDefaultDatabaseSize = 130000;
inline constexpr char kDefaultEditionDate[] = "03-11-2007";

class brz9j_scheme_abs : public htm_bin_corrector, public html_element_abs {
 public:
  static constexpr int32_t kMaxMenuBoxes = 64;
  static constexpr size_t kWorkTextSize = 512;
  static constexpr size_t kLinkSize = 260;
  static constexpr size_t kUserTextSize = 128;
  static constexpr size_t kRegionKeySize = 16;

  // The scheme of a page (not owned) over the site's database context (null: none). The fixed
  // country and region come from the geography restriction (see the .cc).
  brz9j_scheme_abs(brz_page_abs* page, zeq_database* database);
  // Frees the menu boxes from the last to the first.
  ~brz9j_scheme_abs() override;

  // --- The engine's callback slots ---
  // Unconverted copy (false) when the user's pages have a charset of their own or the language is
  // 0; else the text converted to the page's code page (at most 64,000 bytes), true.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t language) override;
  // The insertion points; false for an unknown name (the engine shows it in the red span).
  bool on_call(const char* name) override;
  // The element corrections, in rule order: the first match wins.
  void on_tag(const char* tag, const char* id) override;
  // "banner_top", "banner_bottom", "ext_counts".
  void after_tag(const char* tag, const char* id) override;
  // The span texts; other ids go to replace_span_extra.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

  // --- The scheme's questions (buffers are the caller's, size bytes) ---
  // The module's address of a picture path (leading "." and "/" already skipped).
  virtual void image_url(const char* path, char* out, size_t size) = 0;
  virtual void before_page(OutputSream* out) = 0;
  virtual void after_page(OutputSream* out) = 0;
  virtual bool show_go_home() = 0;
  // The picture of img_main_logo; false: the template's own.
  virtual bool main_logo_image(char* /*buffer*/, size_t /*size*/) { return false; }
  virtual void main_logo_link(char* href, char* onclick, size_t size) = 0;
  virtual bool show_to_list() = 0;
  virtual void to_list_script(char* /*href*/, char* /*onclick*/, size_t /*size*/) {}
  virtual bool show_to_company() = 0;
  virtual void to_company_link(char* /*href*/, char* /*onclick*/, size_t /*size*/) {}
  virtual bool show_company_form_link() = 0;
  virtual void company_form_link(char* /*href*/, char* /*onclick*/, size_t /*size*/) {}
  // 130000 without database; else the company map's last index + 1 (false when it does not open).
  virtual bool database_size(int32_t* count);
  // 03-11-2007 without database; else [ON] start_date of the edition's "cur_edt.inf".
  virtual bool edition_start_date(char* date, size_t size);
  virtual bool is_multiuser() { return false; }
  virtual bool is_online() { return true; }
  virtual bool highlight_search_area() { return false; }
  virtual uint8_t interface_language() { return 18; }
  virtual uint8_t data_language() { return 18; }
  // The database context is there and its company map opens.
  virtual bool database_open();
  virtual bool show_search_area() { return true; }
  virtual bool show_db_controls() { return true; }
  virtual bool no_country_selected();
  virtual bool no_region_selected();
  // The country and region lists of the search area; none here.
  virtual bool first_country(char* /*code*/, uint8_t* /*language*/, char* /*name*/, size_t /*size*/) {
    return false;
  }
  virtual bool next_country(char* /*code*/, uint8_t* /*language*/, char* /*name*/, size_t /*size*/) {
    return false;
  }
  virtual bool first_region(const char* /*country*/, char* /*region*/, uint8_t* /*language*/,
                            char* /*name*/, size_t /*size*/) {
    return false;
  }
  virtual bool next_region(char* /*region*/, uint8_t* /*language*/, char* /*name*/, size_t /*size*/) {
    return false;
  }
  virtual bool is_current_country(const char* /*code*/) { return false; }
  virtual bool is_current_region(const char* /*code*/) { return false; }
  // A text naming everything the region script of the search area is made of (the geography and
  // its file, the fixed country and region, the languages, the current region, the conversion of
  // texts for the page), so that the script may be kept between pages; false when it must be made
  // afresh each time (here: always).
  virtual bool region_script_key(std::string* /*key*/) { return false; }
  // The same for a script kept in a file between processes: a key whose every part reads the same
  // in another process of the same program (the program's and the geography's files by their
  // identity, the conversion of texts by its kind), and the folder of that file (the one of the
  // compiled templates); false when the script is not kept in a file (here: never).
  virtual bool region_script_file_key(std::string* /*key*/, std::string* /*folder*/) { return false; }
  virtual langs_collection* data_languages() { return nullptr; }
  virtual void data_language_script(char* /*buffer*/, size_t /*size*/) {}
  virtual bool search_zone_caption(uint8_t* /*language*/, char* /*text*/, size_t /*size*/) { return false; }
  virtual bool region_changed_script(char* buffer, size_t size) = 0;
  virtual bool hide_important_search() { return false; }
  virtual void salutation_text(uint8_t* language, char* text, size_t size) = 0;
  virtual bool run_mode_text(uint8_t* /*language*/, char* /*text*/, size_t /*size*/) { return false; }
  virtual bool show_express_mark() { return false; }
  virtual bool show_online_mark() { return false; }
  virtual bool hide_region_stat() = 0;
  virtual bool user_is_guest() = 0;
  // The regional offices: the name of a region key's office, and the offices in order.
  virtual void region_office_name(const char* key, uint8_t* language, char* name, size_t size) = 0;
  virtual bool first_region_office(char* key, size_t key_size, uint8_t* language, char* name,
                                   size_t size) = 0;
  virtual bool next_region_office(char* key, size_t key_size, uint8_t* language, char* name,
                                  size_t size) = 0;
  // The user's region key; empty here.
  virtual void user_region(char* buffer, size_t size);
  // The user's contact texts; language 2 and empty here.
  virtual void user_person(uint8_t* language, char* buffer, size_t size);
  virtual void user_company(uint8_t* language, char* buffer, size_t size);
  virtual void user_title(uint8_t* language, char* buffer, size_t size);
  virtual void user_phone(uint8_t* language, char* buffer, size_t size);
  virtual void user_email(uint8_t* language, char* buffer, size_t size);
  virtual void write_banner_top(OutputSream* /*out*/) {}
  virtual void write_banner_bottom(OutputSream* /*out*/) {}
  virtual bool write_main_banner(OutputSream* out) = 0;
  virtual bool fill_search_zone_options(OutputSream* out) = 0;
  virtual bool write_search_options(OutputSream* /*out*/) { return true; }
  virtual bool write_search_cmds_anchors(OutputSream* out) = 0;
  // The data-language select of the search area ("anchors_SearchLang"); nothing here. True.
  virtual bool write_data_language_select(OutputSream* /*out*/) { return true; }
  virtual bool search_zone_script(char* buffer, size_t size) = 0;
  virtual void important_search_script(char* buffer, size_t size) = 0;
  // The search text and its language; "" and 18 here.
  virtual const char* search_text_value(uint8_t* language);
  virtual void search_button_script(char* buffer, size_t size) = 0;
  virtual bool is_wide_view() = 0;
  virtual bool show_adv_column() { return false; }
  virtual bool show_font_inc(char* /*buffer*/, size_t /*size*/) { return false; }
  virtual bool show_font_dec(char* /*buffer*/, size_t /*size*/) { return false; }
  virtual bool write_menu(OutputSream* out) = 0;
  virtual bool write_body_content(OutputSream* out) = 0;
  virtual bool write_body_footer(OutputSream* out) = 0;
  // The outside counter, when outside_counter_address names its service.
  virtual void write_ext_counts(OutputSream* out);
  // The outside counter's image address ("" : no counter); "" here.
  virtual const char* outside_counter_address() { return ""; }
  virtual bool write_adv_column(OutputSream* /*out*/) { return false; }
  virtual void send_request_script(char* buffer, size_t size) = 0;
  // The block "snd_pers_data" with the scheme as corrector; true.
  virtual bool write_send_personal_data(OutputSream* out);
  // The regional-office table; true.
  virtual bool write_region_office_block(OutputSream* out);
  // One office of the table: a list of its non-empty texts, escaped, the web address a link only
  // when it is an http or https address.
  void write_reg_info_office(OutputSream* out, const reg_info_record& record);
  // The request user's talk-text access; null without a user.
  virtual brz_site_user_abs* talk_texts() = 0;
  // The engine of the set "brz_image,brz9j" (program patterns); null when it cannot be opened.
  virtual htm_bin_processor* template_processor(OutputSream* out) = 0;
  virtual bool replace_span_extra(const char* /*id*/, char* /*text*/, int32_t /*size*/,
                                  uint8_t* /*language*/) {
    return false;
  }
  // write_page into the element's stream.
  void write_content(OutputSream* out) override;
  // before_page, the blocks "brz9j_setup", "tbl_header", "tbl_body", after_page.
  virtual void write_page(HTML_Sream* page_stream, OutputSream* out);

  // --- Scheme state ---
  // Writes one block of the scheme's template through a corrector (null: the scheme); false when
  // the template or the block is missing (nothing written then).
  virtual bool write_block(OutputSream* out, const char* block, htm_bin_corrector* corrector = nullptr);
  // A new menu box named "x4<n>" (n from 1); null (logged) once kMaxMenuBoxes exist.
  brz9_menu_box* new_menu_box();
  // A new current box with its collapsed flag and header.
  brz9_menu_box* new_menu_box(bool collapsed, uint8_t language, const char* title, const char* collapsed_image,
                              const char* open_image);
  // Every box in creation order.
  void write_menu_boxes(OutputSream* out);
  int32_t last_menu_box() const { return last_box_; }
  brz9_menu_box* menu_box(int32_t i) const;
  const char* next_box_name() const { return next_box_name_; }
  bool business_cards_left() const { return cards_left_ != 0; }
  int32_t fixed_country() const { return fixed_country_; }
  int32_t fixed_region() const { return fixed_region_; }
  brz_page_abs* page() const { return page_; }
  zeq_database* database() const { return database_; }
  // Takes the talk-text access once.
  void ensure_talk_texts();
  // The options of the regional-office select: the dash option (SELECTED when the region is empty
  // or begins with "-"), then every office (SELECTED at the region), texts escaped.
  std::string office_options(const char* region);

 protected:
  // The talk text of an id with a Russian default (language 18), converted for the page into
  // buffer (size bytes).
  void page_talk_text(const char* id, const char* russian, char* buffer, size_t size);
  char* work_text() { return work_text_->chars; }

 private:
  void correct_img(const char* id);
  bool correct_by_first_ids(const char* id);
  bool correct_input(const char* id);
  void correct_region_select();
  void correct_by_second_ids(const char* id);
  void write_markers(OutputSream* out);
  void write_search_area_anchor(OutputSream* out);
  void fix_country_and_region();

  brz_page_abs* page_;
  zeq_database* database_;
  uint8_t cards_left_ = 0;
  int32_t fixed_country_ = -1;
  int32_t fixed_region_ = -1;
  std::unique_ptr<brz9_menu_box> boxes_[kMaxMenuBoxes];
  int32_t last_box_ = -1;
  char next_box_name_[16] = {};
  int32_t box_counter_ = 0;
  std::unique_ptr<BigStr> work_text_;
  brz_site_user_abs* talk_ = nullptr;
  bool talk_taken_ = false;
};

class brz9j_scheme : public vm_parse_abs, public brz9j_scheme_abs {
 public:
  static constexpr size_t kCommandSize = 512;

  // The desktop scheme of a page of the site (neither owned); the flag is not used.
  brz9j_scheme(brz_page_abs* page, brz9j_scheme_site* site, bool flag);
  ~brz9j_scheme() override;

  // The page frame's step: page kind -1 becomes 1 when a static page name is set; then the blocks
  // "brz9j_setup", and "div_setup1" for page kind 2, else "tbl_header" and "tbl_body".
  void write_frame(HTML_Sream* page_stream, OutputSream* out);

  // Menu-scheme lines of the file being read: a box, a row of the box created last (false when
  // the page has no box).
  bool on_MNUBOX() override;
  bool on_MNUITEM() override;

  void image_url(const char* path, char* out, size_t size) override;
  void before_page(OutputSream* /*out*/) override {}
  void after_page(OutputSream* /*out*/) override {}
  bool show_go_home() override;
  bool main_logo_image(char* buffer, size_t size) override;
  void main_logo_link(char* href, char* onclick, size_t size) override;
  // The list the user came from (CHFL), except on the company list itself.
  bool show_to_list() override;
  void to_list_script(char* href, char* onclick, size_t size) override;
  // Not on the profile; with a list and a list item, else with a current company.
  bool show_to_company() override;
  void to_company_link(char* href, char* onclick, size_t size) override;
  bool show_company_form_link() override;
  void company_form_link(char* href, char* onclick, size_t size) override;
  bool is_multiuser() override;
  bool is_online() override;
  bool highlight_search_area() override;
  uint8_t interface_language() override;
  uint8_t data_language() override;
  bool show_search_area() override;
  bool show_db_controls() override;
  void data_language_script(char* buffer, size_t size) override;
  bool region_changed_script(char* buffer, size_t size) override;
  bool hide_important_search() override;
  void salutation_text(uint8_t* language, char* text, size_t size) override;
  bool run_mode_text(uint8_t* language, char* text, size_t size) override;
  bool show_express_mark() override;
  bool show_online_mark() override;
  bool hide_region_stat() override { return false; }
  bool user_is_guest() override;
  void region_office_name(const char* key, uint8_t* language, char* name, size_t size) override;
  bool first_region_office(char* key, size_t key_size, uint8_t* language, char* name,
                           size_t size) override;
  bool next_region_office(char* key, size_t key_size, uint8_t* language, char* name,
                          size_t size) override;
  void user_region(char* buffer, size_t size) override;
  void user_person(uint8_t* language, char* buffer, size_t size) override;
  void user_company(uint8_t* language, char* buffer, size_t size) override;
  void user_title(uint8_t* language, char* buffer, size_t size) override;
  void user_phone(uint8_t* language, char* buffer, size_t size) override;
  void user_email(uint8_t* language, char* buffer, size_t size) override;
  void write_banner_bottom(OutputSream* out) override;
  bool write_main_banner(OutputSream* out) override;
  // The search area (pages/search_area.cc).
  bool first_country(char* code, uint8_t* language, char* name, size_t size) override;
  bool next_country(char* code, uint8_t* language, char* name, size_t size) override;
  bool first_region(const char* country, char* region, uint8_t* language, char* name, size_t size) override;
  bool next_region(char* region, uint8_t* language, char* name, size_t size) override;
  bool is_current_country(const char* code) override;
  bool is_current_region(const char* code) override;
  // With a geography guide whose file "geo.bin" is found as named.
  bool region_script_key(std::string* key) override;
  // With the same geography guide and file, settled on disc, as is the program's file, an open
  // template set, and a current region of letters and digits (or none).
  bool region_script_file_key(std::string* key, std::string* folder) override;
  bool search_zone_caption(uint8_t* language, char* text, size_t size) override;
  bool fill_search_zone_options(OutputSream* out) override;
  bool write_search_options(OutputSream* out) override;
  bool write_search_cmds_anchors(OutputSream* out) override;
  // The languages of the maker's classification when the products scheme is 75 ('K').
  langs_collection* data_languages() override;
  bool write_data_language_select(OutputSream* out) override;
  bool search_zone_script(char* buffer, size_t size) override;
  void important_search_script(char* buffer, size_t size) override;
  const char* search_text_value(uint8_t* language) override;
  void search_button_script(char* buffer, size_t size) override;
  bool is_wide_view() override;
  bool show_adv_column() override;
  // The boxes of the page kind, written in creation order; true.
  bool write_menu(OutputSream* out) override;
  // The table of "lib/reg_info.js" of the module's home folder; true.
  bool write_region_office_block(OutputSream* out) override;
  bool write_body_content(OutputSream* out) override;
  bool write_body_footer(OutputSream* out) override;
  const char* outside_counter_address() override;
  bool write_adv_column(OutputSream* out) override;
  void send_request_script(char* buffer, size_t size) override;
  brz_site_user_abs* talk_texts() override;
  htm_bin_processor* template_processor(OutputSream* out) override;
  // The block, or the template error text of the site when the template or block is missing.
  bool write_block(OutputSream* out, const char* block, htm_bin_corrector* corrector = nullptr) override;
  bool replace_span_extra(const char* id, char* text, int32_t size, uint8_t* language) override;

  // --- The menus (scheme_menus.cc) ---
  // The list menus: sort and view, the list operations, export and print by run mode.
  void build_list_menu();
  // The user menu: the login form for a guest, the personal data for a registered user, the
  // request statistics for the administrator of all companies in run mode 1.
  void build_user_menu();
  // The site menu from the menu-scheme file of the run mode's patterns folder (Russian interface).
  void build_site_menu();
  // Reads the menu-scheme file; false when it cannot be opened.
  bool load_menu_scheme(const char* path);
  // One line of the file (its name and line number for the log).
  void read_scheme_line(const std::string& line, const char* file, int32_t number);
  bool read_MNUBOX();
  bool read_MNUITEM();

  // The set-up page (set-up mode): "brz9_setup2" when an installation is recorded, else
  // "brz9_setup", through the set-up corrector; true.
  bool write_setup_page(OutputSream* out);

  // The bodies of the static pages "rqstat" and "pub_ank_ex".
  virtual void write_stat_page(OutputSream* out);
  // The questionnaire "pub_ank_ex" of the program patterns folder through its form corrector
  // (pages/crr_form.cc); without the template "<br>", the folder and "<br>".
  virtual void write_questionnaire_page(OutputSream* out);

  brz9j_scheme_site* site() const { return site_; }
  brz_abs2* site_base() const { return base_; }
  brz9_2007_module* module() const { return module_; }
  const char* open_box_image() const { return open_image_.c_str(); }
  const char* closed_box_image() const { return closed_image_.c_str(); }

  // Opens "<name>.htm" (a word name) in a patterns folder and writes its element (such as
  // "page_content") with a static corrector; false when the template does not open.
  bool write_static_element(OutputSream* out, const char* folder, const char* name, const char* element,
                            bool edition);

 private:
  // The static page body (page kind 1) by the run-mode table; false when nothing was written.
  bool write_static_page(OutputSream* out);
  // The zones "sznInfBx" and "sznBody" registered on the page and written.
  void write_zones(OutputSream* out);
  // The command script of a command into buffer (whole page).
  void command(char* buffer, size_t size, const char* command_text, bool direct = false);
  // The name of a geography code in the data language; false when the guide knows none.
  bool geography_name(brz9_geo* geo, const char* code, uint8_t* language, char* name, size_t size);
  // The same for the item the guide's last country (regions false) or region walk step gave.
  bool walked_name(brz9_geo* geo, bool regions, uint8_t* language, char* name, size_t size);
  // One option of the search-zone select: the value, the text converted from its language.
  void write_zone_option(OutputSream* out, const char* value, uint8_t language, const char* text, bool selected);
  // Run modes 5 and 6, whose pages come from the edition's folder.
  bool edition_run_mode() const;
  // A menu text: the talk text with its Russian default, its bytes and language.
  const char* menu_text(const BuiltInText& text, uint8_t* language);
  // A box with the title of a talk text and the header pictures.
  brz9_menu_box* menu_box_of(bool collapsed, const BuiltInText& title);
  // The address of a picture of the folder "pic".
  std::string picture(const char* name);
  // The command script of a command text (direct: the partial-page channel).
  std::string command_of(const char* command_text, bool direct = false);
  // The save row of the list box: a prompt for the list name that posts SAVELIST.
  void add_save_row(brz9_menu_box* box);

  brz9j_scheme_site* site_;
  brz_abs2* base_;
  // The cursor of the built-in countries (no geography guide).
  int32_t builtin_country_ = -1;
  brz9_2007_module* module_;
  std::string open_image_;
  std::string closed_image_;
  std::unique_ptr<BigStr> command_text_;
  // The template set's engine, kept for later pages once this scheme is done with it, with what it
  // was opened for and what was known of its files then.
  kept_template_set engine_;
  bool engine_tried_ = false;
  char counter_address_[kLinkSize] = {};
  // The line of the menu-scheme file being read.
  menu_scheme_line menu_line_;
};

#endif  // BRZ_PAGES_BRZ9J_SCHEME_H_
