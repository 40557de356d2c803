// brz9j_scheme: the desktop program's answers to the page scheme's questions, the page body by
// page kind and run mode, the footer and the page frame's blocks.
#include "pages/brz9j_scheme.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/editions.h"
#include "engine/localiser.h"
#include "engine/site_templates.h"
#include "engine/site_user.h"
#include "html/htm_bin_processor.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/page_scripts.h"
#include "html/uni_text.h"
#include "html/template_folder_cache.h"
#include "html/template_set_keeper.h"
#include "lexicon/built_in_texts.h"
#include "lexicon/sys_info_file.h"
#include "lexicon/sys_info_regions.h"
#include "model/geo_guide.h"
#include "model/zeq_database.h"
#include "pages/brz9j_crr_rqstat.h"
#include "pages/brz9j_crr_static.h"
#include "pages/logo_anchors.h"
#include "pages/msg_content.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "text/code_page_converter.h"
#include "text/str_copy.h"

namespace {

constexpr BuiltInText kQuestionnaireTitle{"pub_ank_title", "<h1>Анкета Вашей компании</h1>"};
constexpr BuiltInText kQuestionnaireIntro{
    "pub_ank_intro",
    "Для размещения или уточнения данных о Вашей компании заполните нижеследующие поля анкеты "
    "(как минимум поля, помеченные звездочкой <span class='ast'>*</span>, один телефон)."};

// Settings of the setup file's [PAGES] section; none has a default.
constexpr char kPagesSection[] = "PAGES";
constexpr char kPortalLogoHostKey[] = "portal_logo_host";
constexpr char kCounterHostKey[] = "counter_host";
constexpr char kCounterServiceKey[] = "counter_service";

constexpr char kQuestionnairePage[] = "pub_ank_ex";
constexpr char kStatisticsPage[] = "rqstat";
constexpr size_t kSettingSize = 260;

bool Is(const char* text, const char* name) { return text != nullptr && std::strcmp(text, name) == 0; }

bool IsInternetDiskMode(int32_t mode) {
  return mode == rtMode_INET_HDD_RUN_ONLY || mode == rtMode_INET_HDD_INSTALLED;
}

}  // namespace

// module_ is read through base_, and members are initialised in the order of their declaration, so
// base_ has to be declared before module_ in the class. The site must exist before the base class
// is built, as its database context is passed there.
brz9j_scheme::brz9j_scheme(brz_page_abs* page, brz9j_scheme_site* site, bool /*flag*/)
    : brz9j_scheme_abs(page, site->database_context()),
      site_(site),
      base_(site->site_base()),
      module_(base_->module()),
      command_text_(std::make_unique<BigStr>(kCommandSize)) {
  if (module_ != nullptr) {
    open_image_ = module_->file_url("mnu_hpl.png", "pic");
    closed_image_ = module_->file_url("mnu_hmn.png", "pic");
  }
}

brz9j_scheme::~brz9j_scheme() {
  // The template set goes back to the keeper instead of being destroyed, so a later
  // open_kept_template_set can take it up again.
  keep_template_set(std::move(engine_));
}

void brz9j_scheme::command(char* buffer, size_t size, const char* command_text, bool direct) {
  if (size == 0) return;
  // The buffer is ended before the call, so the caller has a valid text even if command_script
  // writes nothing.
  buffer[0] = '\0';
  base_->command_script(buffer, static_cast<int32_t>(size), command_text, direct, false);
}

bool brz9j_scheme::edition_run_mode() const {
  const int32_t mode = base_->run_mode();
  return mode == rtMode_HDD_RUN_ONLY || mode == rtMode_HDD_INSTALLED;
}

// Writes the frame in page order with the scheme as corrector. The blocks call back into the
// methods below, which decide by page kind and run mode what is shown.
void brz9j_scheme::write_frame(HTML_Sream* /*page_stream*/, OutputSream* out) {
  // The undecided kind -1 turns into a static page when a name is set. This must come before the
  // first block, because the answers given to the blocks depend on the page kind.
  if (site_->page_kind() == -1 && site_->static_page_name()[0] != '\0') site_->set_page_kind(1);
  write_block(out, "brz9j_setup");
  if (site_->page_kind() == 2) {
    write_block(out, "div_setup1");
    return;
  }
  write_block(out, "tbl_header");
  write_block(out, "tbl_body");
}

void brz9j_scheme::image_url(const char* path, char* out, size_t size) {
  if (size == 0) return;
  std::string rest = path != nullptr ? path : "";
  const size_t slash = rest.find('/');
  // file_url gets the folder "pic" separately, so it is taken off the path: "pic/a.gif" gives
  // "a.gif". The first folder must match exactly; "picture/a.gif" stays as it is.
  if (slash != std::string::npos && rest.compare(0, slash, "pic") == 0) rest.erase(0, slash + 1);
  StrCheckCopy(out, module_ != nullptr ? module_->file_url(rest.c_str(), "pic") : rest.c_str(), size);
}

bool brz9j_scheme::show_go_home() {
  if (site_->setup_mode()) return false;
  const int16_t kind = site_->page_kind();
  // A static page offers the way home unless it is the start page itself.
  if (kind == 1) return std::strcmp(site_->static_page_name(), site_->index_page_name()) != 0;
  return kind != 2 && kind != 3;
}

// Builds a key that changes with each input listed in it: the geo guide, its file's state,
// country, region, languages, converter and search zone. It holds pointers, so it has a meaning
// within the running process alone; region_script_file_key gives one without them. False means
// that there is no key.
bool brz9j_scheme::region_script_key(std::string* key) {
  zeq_database* db = database();
  if (db == nullptr || db->get_geo() == nullptr) return false;
  const char* edition = db->get_editions()->cur_edition_folder();
  const std::string file = std::string(edition != nullptr ? edition : "") + "/" + kGeoFileName;
  brz::fs::FileStat st;
  if (brz::fs::Calls().stat(file.c_str(), &st) != 0 || st.is_folder) return false;
  page_user_abs* user = page() != nullptr ? page()->user() : nullptr;
  HTML_Sream* stream = page() != nullptr ? page()->page_stream() : nullptr;
  char text[256];
  std::snprintf(text, sizeof text, "%p %llu %llu %lld %lld %u %d %d %u %u %p %d|",
                static_cast<void*>(db->get_geo()), static_cast<unsigned long long>(st.device),
                static_cast<unsigned long long>(st.inode), static_cast<long long>(st.mtime_ns),
                static_cast<long long>(st.size), db->data_language(), fixed_country(), fixed_region(),
                data_language(), site_->user_data_language(),
                static_cast<void*>(stream != nullptr ? stream->converter() : nullptr),
                user != nullptr && user->non_utf8_requests() != nullptr ? 1 : 0);
  // The path and the zone code are appended to the string and not printed into the fixed buffer,
  // so a long path cannot be cut and make two keys equal.
  key->assign(text);
  key->append(file);
  key->push_back('|');
  key->append(site_->search_zone_code());
  return true;
}

// Builds a key that can outlive the process: files are named by their identity and the converter
// and request setting by 0 or 1, with no pointer in it. The folder returned is that of the
// template engine's bin file.
bool brz9j_scheme::region_script_file_key(std::string* key, std::string* folder) {
  zeq_database* db = database();
  // The engine is not opened here. Without an earlier template_processor call that succeeded, or
  // with a set that has no bin path, there is no key.
  if (db == nullptr || db->get_geo() == nullptr || engine_.engine == nullptr || engine_.engine->bin_path().empty()) return false;
  page_user_abs* user = page() != nullptr ? page()->user() : nullptr;
  HTML_Sream* stream = page() != nullptr ? page()->page_stream() : nullptr;
  const ConvertText_abs* converter = stream != nullptr ? stream->converter() : nullptr;
  // The one converter there is converts through constant tables: any one of it converts alike.
  if (converter != nullptr && typeid(*converter) != typeid(LangManager)) return false;
  char program[brz_abs2::kPathSize] = {};
  std::string program_identity;
  // The program's own identity is part of the key, so a text made by another build of the program
  // does not match.
  if (GetProgramPath(program, sizeof program) == 0 || !settled_file_identity(program, &program_identity)) return false;
  const char* edition = db->get_editions()->cur_edition_folder();
  const std::string file = std::string(edition != nullptr ? edition : "") + "/" + kGeoFileName;
  std::string geo_identity;
  if (!settled_file_identity(file, &geo_identity)) return false;
  char text[128];
  std::snprintf(text, sizeof text, "|%u %d %d %u %u %d %d|", db->data_language(), fixed_country(), fixed_region(),
                data_language(), site_->user_data_language(), converter != nullptr ? 1 : 0,
                user != nullptr && user->non_utf8_requests() != nullptr ? 1 : 0);
  key->assign(program_identity);
  key->push_back('|');
  key->append(geo_identity);
  key->append(text);
  key->append(file);
  key->push_back('|');
  // The current region counts by the letters is_current_region compares alone, and only letters
  // and digits are kept: no other text of a request reaches the file.
  const char* zone = site_->search_zone_code();
  // A code too short to have all four positions gives "-". That sign is no letter or digit, so it
  // cannot be mistaken for a real region.
  if (std::strlen(zone) < 5) {
    key->push_back('-');
  } else {
    // Position 2 is the separator and is left out: "AB:CD" adds "ABCD".
    for (const char c : {zone[0], zone[1], zone[3], zone[4]}) {
      // The cast is needed because isalnum is undefined for negative values, which a plain char
      // above 127 may have.
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
      key->push_back(c);
    }
  }
  *folder = brz::fs::FolderOf(engine_.engine->bin_path());
  return true;
}

// Picks the logo's address by run mode; false means that no logo is shown for this mode or portal,
// or that its folder was not found.
bool brz9j_scheme::main_logo_image(char* buffer, size_t size) {
  if (size == 0 || !database_open() || module_ == nullptr) return false;
  const int32_t mode = base_->run_mode();
  const char* logo = site_->is_foreign_edition() ? "logo_zeq.png" : "logo_dravent.png";
  if (mode == rtMode_INET_PURE) {
    char host[kSettingSize] = {};
    module_->read_setting(kPagesSection, kPortalLogoHostKey, host, sizeof host, "");
    // In the pure Internet mode the logo belongs to one configured portal. An empty setting
    // matches no portal, even if the user's portal is empty too.
    if (host[0] == '\0' || std::strcmp(host, site_->user_portal()) != 0) return false;
    StrCheckCopy(buffer, module_->file_url("zeq_tm2_n8.gif", "pic"), size);
    return true;
  }
  if (IsInternetDiskMode(mode)) {
    sys_info_file* info = module_->sys_info();
    if (info == nullptr) return false;
    char name[kUserTextSize] = {};
    // The "main_logo" setting may name another picture; the logo chosen above by edition is the
    // default.
    info->get_db_setting("common", "main_logo", name, sizeof name, logo);
    std::snprintf(buffer, size, "%s/pic/%s", module_->home_url(true), name);
    return true;
  }
  if (!edition_run_mode()) return false;
  char folder[brz_abs2::kPathSize] = {};
  if (base_->patterns_folder(folder, sizeof folder, true, 0)) {
    const std::string edition_logo = std::string(folder) + "/dbm_32.png";
    // The edition's own logo goes first. If its folder or the picture is missing, the program's
    // folder is tried below, with the name chosen by edition.
    if (!template_path_missing(edition_logo)) {
      StrCheckCopy(buffer, site_->own_file_address(edition_logo.c_str()).c_str(), size);
      return true;
    }
  }
  if (!base_->patterns_folder(folder, sizeof folder, false, 0)) return false;
  const std::string program_logo = std::string(folder) + "/" + logo;
  StrCheckCopy(buffer, site_->own_file_address(program_logo.c_str()).c_str(), size);
  return true;
}


bool brz9j_scheme::show_company_form_link() {
  char developer[kUserTextSize] = {};
  site_->user_setting("developer", "0", developer, sizeof developer);
  // A "developer" setting other than zero shows the link in each run mode and on each page. Text
  // that is not a number counts as 0 with atoi.
  if (std::atoi(developer) != 0) return true;
  // The questionnaire does not link to itself.
  return !Is(site_->static_page_name(), kQuestionnairePage) && base_->run_mode() == rtMode_INET_PURE;
}

// The link is a "#" address with the command in onclick; size has to hold for both buffers.
void brz9j_scheme::company_form_link(char* href, char* onclick, size_t size) {
  if (size == 0) return;
  StrCheckCopy(href, "#", size);
  char text[64] = {};
  std::snprintf(text, sizeof text, "view_SttPage(%s,B,1)", kQuestionnairePage);
  command(onclick, size, text);
}

bool brz9j_scheme::is_multiuser() { return site_->is_multiuser(); }
bool brz9j_scheme::is_online() { return site_->is_online(); }
bool brz9j_scheme::highlight_search_area() { return base_->run_mode() != rtMode_INET_PURE; }
uint8_t brz9j_scheme::interface_language() { return site_->user_shell_language(); }
uint8_t brz9j_scheme::data_language() { return site_->user_data_language(); }

bool brz9j_scheme::show_search_area() {
  const int16_t kind = site_->page_kind();
  // Static pages have the search area, apart from the questionnaire.
  if (kind == 1) return !Is(site_->static_page_name(), kQuestionnairePage);
  return kind == 7 || kind == 12 || kind == 13 || kind == 14;
}

// Page kind 6 keeps the controls even while no database is open.
bool brz9j_scheme::show_db_controls() { return database_open() || site_->page_kind() == 6; }

void brz9j_scheme::data_language_script(char* buffer, size_t size) { command(buffer, size, "ChangeDataLang"); }

bool brz9j_scheme::region_changed_script(char* buffer, size_t size) {
  command(buffer, size, "SGReg_changed");
  return true;
}

bool brz9j_scheme::hide_important_search() { return site_->page_kind() == 7; }

void brz9j_scheme::salutation_text(uint8_t* language, char* text, size_t size) {
  if (size == 0) return;
  *language = 2;
  // The blank is set first and stays as the answer on each early return below, so the caller's
  // text is filled whenever size is not 0.
  StrCheckCopy(text, "&nbsp;", size);
  if (site_->user_is_guest()) return;
  char name[kUserTextSize] = {};
  uint8_t name_language = 2;
  site_->user_display_name(name, sizeof name, &name_language);
  const int32_t mode = base_->run_mode();
  const bool desktop = IsInternetDiskMode(mode) || mode == rtMode_HDD_RUN_ONLY || mode == rtMode_HDD_INSTALLED;
  // On the desktop a display name equal to the login name is no real name, so it gives no
  // salutation; in the pure Internet mode it is shown.
  if (name[0] == '\0' || (desktop && std::strcmp(name, site_->user_login_name()) == 0)) return;
  // The name is the user's text and is escaped, whereas the blank above is markup and is not. The
  // language changes from 2 to the name's own only here, together with the text.
  StrCheckCopy(text, html_escape(HtmlEscape::kHtmlText, name).c_str(), size);
  *language = name_language;
}

bool brz9j_scheme::run_mode_text(uint8_t* language, char* text, size_t size) {
  if (size == 0) return false;
  *language = 2;
  const int32_t mode = base_->run_mode();
  const char* home = module_ != nullptr ? module_->home_url(true) : "";
  // This text stays for a run mode that none of the branches knows.
  std::string line = "unknown mode...";
  if (mode == rtMode_INET_PURE) {
    line = std::string("run time mode: ") + home;
  } else if (IsInternetDiskMode(mode)) {
    line = std::string("run time mode: Online (") + home + ")";
  } else if (mode == rtMode_HDD_RUN_ONLY) {
    line = "run time mode: HDD run only";
  } else if (mode == rtMode_HDD_INSTALLED) {
    line = "run time mode: HDD installed";
  }
  // The part in brackets needs the geo guide, so without a database the line ends after the mode.
  brz9_geo* geo = database() != nullptr ? database()->get_geo() : nullptr;
  if (geo != nullptr) {
    char code[kGeoCodeSize] = {};
    geo->code(code, sizeof code, site_->search_zone_item());
    const char* edition = site_->user_current_database();
    const char* portal = site_->user_portal();
    // The order is geo code, search zone, edition and portal; for example, zone "AB:CD" with code
    // "12" and neither edition nor portal gives " (12/AB:CD/no edition/no portal/dbg:)".
    line += std::string(" (") + code + "/" + site_->search_zone_code() + "/" +
            (edition[0] != '\0' ? edition : "no edition") + "/" + (portal[0] != '\0' ? portal : "no portal") +
            "/dbg:)";
  }
  // The whole line is escaped at once, after joining, because it contains addresses and names from
  // several sources.
  StrCheckCopy(text, html_escape(HtmlEscape::kHtmlText, line.c_str()).c_str(), size);
  return true;
}

bool brz9j_scheme::show_express_mark() { return site_->express_edition(); }

bool brz9j_scheme::show_online_mark() { return IsInternetDiskMode(base_->run_mode()); }

bool brz9j_scheme::user_is_guest() { return site_->user_is_guest(); }

void brz9j_scheme::region_office_name(const char* key, uint8_t* language, char* name, size_t size) {
  if (size == 0) return;
  // Name and language are set before the checks, so an unknown region or a missing module still
  // leaves defined results.
  name[0] = '\0';
  *language = 18;
  if (module_ == nullptr || key == nullptr) return;
  char text[sys_info_regions::kRegionNameSize] = {};
  // region_name takes no size, so it writes into a buffer of its full length; the copy below then
  // fits the name to the caller's size.
  module_->region_name(key, *language, text);
  StrCheckCopy(name, text, size);
}

// Starts the walk through the regional offices. The place in the list is kept by the module and
// not by this object, so next_region_office has to follow this call, and a second walk started in
// between would move the first one.
bool brz9j_scheme::first_region_office(char* key, size_t key_size, uint8_t* language, char* name,
                                       size_t size) {
  const char* first = module_ != nullptr ? module_->first_region() : nullptr;
  if (first == nullptr || key_size == 0) return false;
  StrCheckCopy(key, first, key_size);
  region_office_name(first, language, name, size);
  return true;
}

bool brz9j_scheme::next_region_office(char* key, size_t key_size, uint8_t* language, char* name,
                                      size_t size) {
  const char* next = module_ != nullptr ? module_->next_region() : nullptr;
  // A null from the module ends the walk; key and name then keep their last values.
  if (next == nullptr || key_size == 0) return false;
  StrCheckCopy(key, next, key_size);
  region_office_name(next, language, name, size);
  return true;
}

void brz9j_scheme::user_region(char* buffer, size_t size) {
  if (size == 0) return;
  char region[kRegionKeySize + 1] = {};
  site_->user_setting("Region", "--:--", region, sizeof region);
  // A guest with "XX:XX" gets the same "--:--" as a user who has no region stored, so the callers
  // see one value for both.
  if (site_->user_is_guest() && std::strcmp(region, "XX:XX") == 0) StrCheckCopy(region, "--:--", sizeof region);
  StrCheckCopy(buffer, region, size);
}

void brz9j_scheme::user_person(uint8_t* language, char* buffer, size_t size) {
  *language = 18;
  // The size is limited to kUserTextSize even when the caller has more room, here and in the four
  // methods that follow.
  site_->user_setting("Person", "", buffer, size < kUserTextSize ? size : kUserTextSize);
}
void brz9j_scheme::user_company(uint8_t* language, char* buffer, size_t size) {
  *language = 18;
  site_->user_setting("Company", "", buffer, size < kUserTextSize ? size : kUserTextSize);
}
void brz9j_scheme::user_title(uint8_t* language, char* buffer, size_t size) {
  *language = 18;
  site_->user_setting("Titul", "", buffer, size < kUserTextSize ? size : kUserTextSize);
}
void brz9j_scheme::user_phone(uint8_t* language, char* buffer, size_t size) {
  *language = 18;
  site_->user_setting("Phone", "", buffer, size < kUserTextSize ? size : kUserTextSize);
}
void brz9j_scheme::user_email(uint8_t* language, char* buffer, size_t size) {
  *language = 18;
  site_->user_setting("EMail", "", buffer, size < kUserTextSize ? size : kUserTextSize);
}

// Writes the heading and the note of the questionnaire; on other pages nothing is written.
void brz9j_scheme::write_banner_bottom(OutputSream* out) {
  if (out == nullptr || !Is(site_->static_page_name(), kQuestionnairePage)) return;
  // The heading and its note are the program's own markup.
  uniText text(page() != nullptr ? page()->page_stream() : nullptr, 18, "", "NONE");
  text.add_markup(18, BuiltInTextDefault(kQuestionnaireTitle));
  text.add_markup(18, BuiltInTextDefault(kQuestionnaireIntro));
  HTML_Sream::write_text(out, "<div class='ank_head'>");
  text.write(out);
  HTML_Sream::write_text(out, "</div>");
}

bool brz9j_scheme::write_main_banner(OutputSream* out) {
  if (site_->setup_mode() || out == nullptr) return true;
  // With a database open just an empty element is placed, under an id by which it can be filled
  // later; without one the online information takes its place.
  if (database_open()) {
    HTML_Sream::write_text(out, "<div class='main_banner' id='main_banner'></div>");
    return true;
  }
  write_block(out, "BRZ_TOP_online_info");
  return true;
}

bool brz9j_scheme::is_wide_view() { return !show_adv_column(); }

// The column belongs to page kind 7 and gives way when the business cards stand on the left.
// is_wide_view is the exact opposite, so the two cannot both hold.
bool brz9j_scheme::show_adv_column() { return site_->page_kind() == 7 && !business_cards_left(); }

// Chooses the body in a fixed order: the setup page before all else, then a static page, then the
// zones. The order matters, since setup mode overrides whatever page kind is set.
bool brz9j_scheme::write_body_content(OutputSream* out) {
  if (out == nullptr) return false;
  if (site_->setup_mode()) return write_setup_page(out);
  if (site_->page_kind() == 1) {
    // The error and suspension notices are written ahead of the static page, so they stand above
    // its content even if the page itself is not found.
    write_error_block(this, module_, out);
    write_suspended_block(this, module_, out);
    return write_static_page(out);
  }
  const int16_t kind = site_->page_kind();
  // Guests get the registration bar above the zones on these two page kinds. It needs the page's
  // stream, hence the test for a page.
  if ((kind == 6 || kind == 13) && site_->user_is_guest() && page() != nullptr) {
    first_reg_info2 toolbar(page()->page_stream(), base_);
    toolbar.write(out);
  }
  write_zones(out);
  return true;
}

bool brz9j_scheme::write_static_element(OutputSream* out, const char* folder, const char* name,
                                        const char* element, bool edition) {
  // The name becomes part of a file path, so it has to pass IsWordName first; false lets the
  // caller try its next page.
  if (out == nullptr || folder == nullptr || folder[0] == '\0' || !IsWordName(name)) return false;
  ExDBSet* pool = base_->user() != nullptr ? base_->user()->block_pool() : nullptr;
  if (pool == nullptr) return false;
  // Kept between pages as the scheme's own set is: the footer and the start page's content are
  // written from it on every page.
  kept_template_set set = open_kept_template_set(pool, base_->talk_language(), folder, name, "htm", nullptr);
  if (set.engine == nullptr) return false;
  brz9j_crr_static corrector(this, edition);
  // True below means that the set was opened; the result of write_part is not looked at.
  set.engine->write_part(out, element, &corrector, false);
  // The set is handed back after the last use of the engine, as the move leaves nothing to work
  // with.
  keep_template_set(std::move(set));
  return true;
}

// Finds the page to write by run mode, with fallbacks when the set cannot be opened. Where a
// fallback is used the site's page name is changed too, so that later answers, such as
// show_go_home, go by the page really shown.
bool brz9j_scheme::write_static_page(OutputSream* out) {
  // A copy, because set_static_page_name below may change the text behind the pointer.
  const std::string name = site_->static_page_name();
  if (name.empty()) return false;
  // The statistics page and the questionnaire are built by code and need no page file, so they are
  // sorted out before the folders are read.
  if (name == kStatisticsPage) {
    write_stat_page(out);
    return true;
  }
  if (name == kQuestionnairePage) {
    write_questionnaire_page(out);
    return true;
  }
  char program[brz_abs2::kPathSize] = {};
  base_->patterns_folder(program, sizeof program, false, 0);
  const char* fallback = site_->is_foreign_edition() ? "def_index_zeq" : "def_index_dravent";
  const int32_t mode = base_->run_mode();
  if (edition_run_mode()) {
    char edition[brz_abs2::kPathSize] = {};
    base_->patterns_folder(edition, sizeof edition, true, 0);
    // The requested page is taken from the edition's folder; if it cannot be opened, the default
    // page of the program's folder stands in.
    if (write_static_element(out, edition, name.c_str(), "page_content", true)) return true;
    site_->set_static_page_name(fallback);
    return write_static_element(out, program, fallback, "page_content", false);
  }
  if (IsInternetDiskMode(mode)) {
    // In these modes the requested name is not used: the default page comes first and "index"
    // second.
    site_->set_static_page_name(fallback);
    if (write_static_element(out, program, fallback, "page_content", false)) return true;
    site_->set_static_page_name("index");
    if (write_static_element(out, program, "index", "page_content", true)) return true;
  } else if (write_static_element(out, program, name.c_str(), "page_content", true)) {
    return true;
  }
  // With no page opened, the folder that was searched is shown in the body and the result is
  // false.
  const std::string missing = "<br>" + html_escape(HtmlEscape::kHtmlText, program) + "<br>";
  HTML_Sream::write_text(out, missing.c_str());
  return false;
}

void brz9j_scheme::write_zones(OutputSream* out) {
  HTML_Sream* stream = page() != nullptr ? page()->page_stream() : nullptr;
  for (const char* zone : {"sznInfBx", "sznBody"}) {
    // Begin and end are written even when the zone has no item or there is no page, so the zone's
    // place stays paired.
    base_->ZoneWriteBegin(out, zone);
    htm_SWAP_item_abs* item = base_->get_swap_item(zone);
    if (item != nullptr && page() != nullptr) {
      // The item is rendered and added to the page before write_SWAP_simple is called for the
      // zone; the other order would ask for a zone whose item is not there yet.
      item->render(stream);
      page()->add_item(item);
    }
    if (page() != nullptr) brz_page_abs::write_SWAP_simple(page(), stream, out, zone);
    base_->ZoneWriteEnd(out, zone);
  }
}

bool brz9j_scheme::write_body_footer(OutputSream* out) {
  if (!database_open()) {
    write_block(out, "brz_empty_footer");
    return true;
  }
  if (edition_run_mode()) {
    char edition[brz_abs2::kPathSize] = {};
    base_->patterns_folder(edition, sizeof edition, true, 0);
    // The edition's footer is an element of its start page's file, not a file of its own, and is
    // read from there whatever page is shown.
    if (!write_static_element(out, edition, site_->index_page_name(), "database_footer", true)) {
      write_block(out, "brz_empty_footer");
    }
    return true;
  }
  write_block(out, "database_footer");
  return true;
}

// Returns the scheme's own buffer, never null: empty when there is no counter, and overwritten by
// the next call.
const char* brz9j_scheme::outside_counter_address() {
  counter_address_[0] = '\0';
  if (module_ == nullptr || base_->run_mode() != rtMode_INET_PURE) return counter_address_;
  char host[kSettingSize] = {};
  module_->read_setting(kPagesSection, kCounterHostKey, host, sizeof host, "");
  // The counter belongs to one configured host, so the program at another address does not count;
  // an empty setting turns it off.
  if (host[0] == '\0' || std::strcmp(host, module_->home_url(false)) != 0) return counter_address_;
  module_->read_setting(kPagesSection, kCounterServiceKey, counter_address_, sizeof counter_address_, "");
  return counter_address_;
}

bool brz9j_scheme::write_adv_column(OutputSream* out) {
  if (out != nullptr) HTML_Sream::write_text(out, "<div id='sznBCol'></div>");
  return true;
}

void brz9j_scheme::send_request_script(char* buffer, size_t size) {
  char text[brz_abs2::kPathSize] = {};
  // The name of the static page tells the command which form is being sent.
  std::snprintf(text, sizeof text, "user_RQST(%s)", site_->static_page_name());
  command(buffer, size, text);
}

brz_site_user_abs* brz9j_scheme::talk_texts() { return base_->user(); }

// Opens the scheme's template set on first use and returns the same engine afterwards. The set
// stays in engine_ until the destructor gives it back.
htm_bin_processor* brz9j_scheme::template_processor(OutputSream* /*out*/) {
  if (engine_.engine != nullptr) return engine_.engine.get();
  if (engine_tried_) return nullptr;
  // Set before the checks, so a failed start is not repeated for each block of the page; the later
  // calls return null at once.
  engine_tried_ = true;
  char folder[brz_abs2::kPathSize] = {};
  ExDBSet* pool = base_->user() != nullptr ? base_->user()->block_pool() : nullptr;
  if (pool == nullptr || !base_->patterns_folder(folder, sizeof folder, false, 0)) return nullptr;
  std::string set = kSchemeTemplateSet;
  const size_t comma = set.find(',');
  // The part before the first comma is the main file and the rest the extra ones: "a,b,c" gives
  // "a" and "b,c". Without a comma null is passed for the extra part.
  const std::string file = set.substr(0, comma);
  const std::string extra = comma != std::string::npos ? set.substr(comma + 1) : std::string();
  const char* extension = base_->use_compiled_templates() ? "bin" : "htm";
  engine_ = open_kept_template_set(pool, base_->talk_language(), folder, file.c_str(), extension,
                                   extra.empty() ? nullptr : extra.c_str());
  return engine_.engine.get();
}

// Writes one block with the given corrector, or with the scheme itself when there is none. A
// failure is written into the page in place of the block and gives false, so the rest of the page
// can go on.
bool brz9j_scheme::write_block(OutputSream* out, const char* block, htm_bin_corrector* corrector) {
  if (out == nullptr) return false;
  htm_bin_processor* engine = template_processor(out);
  std::string error;
  if (engine == nullptr) {
    char folder[brz_abs2::kPathSize] = {};
    base_->patterns_folder(folder, sizeof folder, false, 0);
    // This error names the folder, since the set itself did not open; the one below names the
    // block, since the set is there but the block was not written.
    error = std::string(kTemplateErrorStart) +
            html_escape(HtmlEscape::kHtmlText, (std::string(folder) + "/brz_image").c_str()) + kTemplateErrorEnd;
  } else if (!engine->write_part(out, block, corrector != nullptr ? corrector : this, false)) {
    error = std::string(kTemplateErrorStart) + "brz_image" + kTemplateErrorBlock +
            html_escape(HtmlEscape::kHtmlText, block) + kTemplateErrorEnd;
  }
  if (error.empty()) return true;
  HTML_Sream::write_text(out, error.c_str());
  return false;
}

bool brz9j_scheme::replace_span_extra(const char* id, char* text, int32_t size, uint8_t* language) {
  return brz9j_span_talk_text(talk_texts(), base_->talk_language(), id, text, size, language);
}

void brz9j_scheme::write_stat_page(OutputSream* out) {
  // Arguments count from 0: in view_SttPage(rqstat,B,0,5,2009) the month 5 is argument 3 and the
  // year argument 4. Text that is not a number gives 0, for which the corrector's constructor
  // takes the current month.
  const int32_t month = std::atoi(base_->argument(3));
  const int32_t year = std::atoi(base_->argument(4));
  brz9j_crr_rqstat corrector(this, month, year);
  corrector.write_stat_body(out);
}
