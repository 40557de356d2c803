// The site object: construction, the screen zones, the database and list operations it overrides,
// the result receiver and the page scheme's view of the site.
#include "site/brz9_2007.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/editions.h"
#include "engine/site_templates.h"
#include "engine/win_service.h"
#include "html/html_sream.h"
#include "html/swap_channel.h"
#include "html/text_chain.h"
#include "html/unipage.h"
#include "lexicon/sys_info_file.h"
#include "online/module_send_mail.h"
#include "pages/zeq_search_tables.h"
#include "platform/file_system.h"
#include "platform/write_failures.h"
#include "reports/export_captions.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/big_str.h"
#include "text/debug_mode.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/form_2008_data.h"
#include "users/questionnaire_commands.h"

namespace {


// The default installation folder: the user's data folder of the program.
// The built-in caption of a mode; null for a mode without one.
const BuiltInText* SearchModeCaption(int32_t mode) {
  const std::string key = std::to_string(mode);
  for (const BuiltInText& text : kSearchModeCaptions) {
    if (key == text.id) return &text;
  }
  return nullptr;
}

}  // namespace

brz9_2007::brz9_2007(brz9_2007_module* module, brz9_2007_site_user* user, uint8_t language)
    : brz_abs2(module, user),
      zeq_database_Ex(module, user != nullptr ? user->block_pool() : nullptr,
                      module != nullptr ? module->setup_ini() : nullptr, language,
                      module != nullptr ? module->database_section() : "DATABASE"),
      module_(module),
      site_user_(user),
      scratch_text_(std::make_unique<BigStr>(kScratchTextSize)),
      setup_path_(std::make_unique<BigStr>(kSetupPathSize)) {
  set_setup_path(default_setup_path().c_str());
}

brz9_2007::~brz9_2007() {
  // The router only forgets the result lists of a request; the site deletes what is left.
  delete_temp_list(current_result_list());
  delete_temp_list(operand_list());
  drop_request_lists();
  reset_zones();
  sticker_.reset();
  banner_.reset();
  scratch_text_.reset();
  setup_path_.reset();
  questionnaire_file_.reset();
}

screenZone_BODY* brz9_2007::body_zone() {
  if (body_ == nullptr) body_ = std::make_unique<screenZone_BODY>(this, this);
  return body_.get();
}

screenZone_INFOBOX* brz9_2007::infobox_zone() {
  if (infobox_ == nullptr) infobox_ = std::make_unique<screenZone_INFOBOX>(this);
  return infobox_.get();
}

screenZone_BCOLUMN* brz9_2007::bcolumn_zone() {
  if (bcolumn_ == nullptr) bcolumn_ = std::make_unique<screenZone_BCOLUMN>(this);
  return bcolumn_.get();
}

screenZone_DEBUG* brz9_2007::debug_zone() {
  if (debug_ == nullptr) debug_ = std::make_unique<screenZone_DEBUG>(this, this);
  return debug_.get();
}

screenZone_BANNER* brz9_2007::banner_zone() {
  if (banner_ == nullptr) banner_ = std::make_unique<screenZone_BANNER>(this);
  return banner_.get();
}

screenZone_STICKER* brz9_2007::sticker_zone(const char* name) {
  const char* id = name != nullptr ? name : "";
  if (sticker_ != nullptr && std::strcmp(sticker_->id_text(), id) != 0) sticker_.reset();
  if (sticker_ == nullptr) sticker_ = std::make_unique<screenZone_STICKER>(this, id);
  return sticker_.get();
}

void brz9_2007::ensure_zones() {
  infobox_zone();
  body_zone();
  bcolumn_zone();
  debug_zone();
}

void brz9_2007::drop_zones() {
  infobox_.reset();
  body_.reset();
  bcolumn_.reset();
  debug_.reset();
}

htm_SWAP_item_abs* brz9_2007::get_swap_item(const char* name) {
  if (name == nullptr) return nullptr;
  if (std::strcmp(name, kInfoboxZoneId) == 0) return infobox_zone();
  if (std::strcmp(name, kBodyZoneId) == 0) return body_zone();
  if (std::strcmp(name, kBcolumnZoneId) == 0) return bcolumn_zone();
  if (std::strcmp(name, kDebugZoneId) == 0) return debug_zone();
  return find_swap_item(name);
}

void brz9_2007::reset_zones() {
  drop_zones();
  sticker_.reset();
  banner_.reset();
  company_index_ = -1;
  static_page_name_[0] = '\0';
  page_kind_ = -1;
  product_scheme_ = -1;
  questionnaire_step_ = 0;
}

void brz9_2007::write_swap_zones(htm_SWAP_ansver* answer) {
  banner_.reset();
  // Messages queued by the request reach the page through its information box.
  if (module_ != nullptr && (module_->has_page_messages() || brz::fs::WriteFailurePending())) infobox_zone();
  // The debug zone writes nothing and the page has no element of its id: it is not sent, since its
  // update would only report the missing target in the swap frame.
  htm_SWAP_item_abs* items[] = {infobox_.get(), body_.get(), bcolumn_.get(), sticker_.get()};
  for (htm_SWAP_item_abs* item : items) {
    if (item == nullptr) continue;
    // A zone's update script carries what it wrote: each is written for the answer first.
    item->render(answer->page_stream());
    answer->add_item(item);
  }
}

void brz9_2007::set_data_language(uint8_t /*language*/) {
  // The guides of an open database take the language; none is open yet.
}

bool brz9_2007::debug_command(UNIPAGE* /*page*/) {
  if (std::strcmp(command_name(), "Kplw4Probe") != 0) return false;
  // A request must never rebuild the live tables unless the desktop runs in debug mode.
  if (server_road_ || Brz_GetDebugMode() == 0) {
    Brz_WriteToLogFile("Kplw4Probe refused: only in debug mode on the desktop");
    return false;
  }
  return run_debug_command(argument(0));
}

bool brz9_2007::run_debug_command(const char* argument) {
  ensure_zones();
  if (argument != nullptr && std::strcmp(argument, "init talk") == 0) rebuild_talk_tables();
  return true;
}

bool brz9_2007::show_list_again() {
  ensure_zones();
  return back_to_list();
}

brz_editions_mgr* brz9_2007::editions_mgr() { return get_editions(); }

bool brz9_2007::is_edition_folder(const char* database_folder, const char* name) {
  if (database_folder == nullptr || !brz::fs::IsPlainName(name)) return false;
  const std::string path =
      brz::fs::JoinPath(brz::fs::JoinPath(database_folder, name), kEditionRegisterFileName);
  return brz::fs::ExistsExact(path.c_str());
}

void brz9_2007::set_hidden_field(const char* name, const char* value) {
  sys_hiddens()->set_hidden_field(name, value);
}

void brz9_2007::search_mode_caption(int32_t mode, uint8_t* language_out, char* out, size_t size, bool by) {
  uint8_t own = 2;
  uint8_t* language = language_out != nullptr ? language_out : &own;
  zeq_database_Ex::search_mode_caption(mode, language, out, size, by);
  if (mode == -1 || site_user_ == nullptr) return;
  const BuiltInText* caption = SearchModeCaption(mode);
  if (caption != nullptr) {
    StrCheckCopy(out, BuiltInTextDefault(*caption), size);
    *language = 18;
  } else if (zeq_search_type_key(mode) != nullptr) {
    // The field search modes: the captions of the search-type table.
    StrCheckCopy(out, zeq_default_search_mode_caption(mode, by), size);
    *language = 18;
  }
  // The talk key: the mode's number, after "via_" for the "by ..." caption.
  char key[32] = "via_";
  const size_t start = by ? 4 : 0;
  *std::to_chars(key + start, key + sizeof key - 1, mode).ptr = '\0';
  // load_text1 copies the default before out takes its answer.
  StrCheckCopy(out, site_user_->load_text1(key, *language, out), size);
  *language = site_user_->text1_language();
}

void brz9_2007::field_caption(int32_t field, uint8_t* language_out, char* out, size_t size) {
  uint8_t own = 18;
  uint8_t* language = language_out != nullptr ? language_out : &own;
  // The talk text "exp_<field key>" (the export files' Russian caption by field number without one).
  const std::string caption = ExportFieldCaption(site_user_ != nullptr ? request_user() : nullptr, field, language);
  StrCheckCopy(out, caption.c_str(), size);
}

void brz9_2007::set_infobox_words(KeyWord_user* words, int32_t number) {
  infobox_zone()->set_words(words, number);
}

void brz9_2007::talk_text(const char* id, uint8_t default_language, const char* default_text, char* out,
                          size_t size, uint8_t* language) {
  if (site_user_ == nullptr) {
    zeq_database_Ex::talk_text(id, default_language, default_text, out, size, language);
    return;
  }
  StrCheckCopy(out, site_user_->load_text1(id, default_language, default_text), size);
  if (language != nullptr) *language = site_user_->text1_language();
}

int32_t brz9_2007::product_scheme_code() {
  if (product_scheme_ >= 0) return product_scheme_;
  product_scheme_ = 70;
  if (is_open()) {
    sys_info_file* settings = module_ != nullptr ? module_->sys_info() : nullptr;
    const char* scheme = settings != nullptr ? settings->page_scheme() : "Full";
    product_scheme_ = static_cast<uint8_t>(scheme[0] != '\0' ? scheme[0] : 'F');
  }
  return product_scheme_;
}

brz9_2007_user* brz9_2007::request_user() { return site_user_ != nullptr ? site_user_->user() : nullptr; }

void brz9_2007::set_static_page_name(const char* name) {
  // A static page name may come from a request: word names only.
  if (name == nullptr || name[0] == '\0' || !IsWordName(name)) {
    static_page_name_[0] = '\0';
    return;
  }
  StrCheckCopy(static_page_name_, name, sizeof static_page_name_);
}

bool brz9_2007::is_foreign_edition() {
  sys_info_file* settings = module_ != nullptr ? module_->sys_info() : nullptr;
  return settings == nullptr || std::strcmp(settings->common_type(), "dravent") != 0;
}

const char* brz9_2007::index_page_name() {
  const uint8_t language = site_user_ != nullptr ? site_user_->data_language() : 18;
  StrCheckCopy(index_name_, language == 18 ? "index" : "index_en", sizeof index_name_);
  return index_name_;
}

void brz9_2007::clear_company() {
  company_code_[0] = '\0';
  company_number_ = -1;
}

void brz9_2007::read_current_company() {
  DecodInput* fields = current_fields();
  const char* value = fields != nullptr ? fields->Find("CIID") : nullptr;
  if (value == nullptr) return;
  char text[32];
  StrCheckCopy(text, value, sizeof text);
  char* bar = std::strchr(text, '|');
  if (bar == nullptr) return;
  *bar = '\0';
  company_number_ = static_cast<int32_t>(std::strtoul(text, nullptr, 16));
  StrCheckCopy(company_code_, bar + 1, sizeof company_code_);
}

void brz9_2007::default_list_view() {
  StrCheckCopy(LORD_, "def", sizeof LORD_);
  StrCheckCopy(lsVTYPE_, "def_Sticker", sizeof lsVTYPE_);
}

void brz9_2007::debug_message(const char* text) {
  text_chainA* chain = trace_chain();
  if (debug_trace_ == 0 || chain == nullptr) return;
  chain->append(text);
  if (current_page() != nullptr && current_page()->page_stream() != nullptr) {
    current_page()->page_stream()->log_state(text);
  }
}

bool brz9_2007::ServiceChooseFile(int32_t flags, const char* title, char* buffer, size_t size,
                                  const char* filter) {
  win_service_abs* service = current_win_service();
  if (service == nullptr) return false;
  return service->choose_file((flags & 1) != 0, site_user_ != nullptr ? site_user_->data_language() : 18,
                              title, buffer, size, filter);
}

void brz9_2007::GuideSetSearchText(uint8_t /*language*/, const char* /*text*/) {
  // The guide views of the BODY zone mark the search text; they come with the guides.
}

const char* brz9_2007::setup_path() const { return setup_path_->chars; }

void brz9_2007::set_setup_path(const char* path) {
  StrCheckCopy(setup_path_->chars, path != nullptr ? path : "", kSetupPathSize);
}

std::string brz9_2007::default_setup_path() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/brazenhall";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::string();
  return std::string(home) + "/.local/share/brazenhall";
}

bool brz9_2007::end_request() {
  // The questionnaire's page shows the user's store of it: the store is made now, before the page,
  // so that a refusal of the disc is told on this page.
  brz9_2007_user* user = request_user();
  if (user != nullptr && std::strcmp(static_page_name_, kQuestionnairePage) == 0) form_2008_data::prepare_store(user);
  // The page tells the user of a write the disc refused, whichever page it is.
  if (queue_refused_write()) infobox_zone();
  if (!is_db_open()) return true;
  set_hidden_field("SearchGeo", search_zone_code());
  set_hidden_field("sgd_Sels", scratch_text_->chars);
  set_hidden_field("def_LORD", LORD_);
  set_hidden_field("def_LVTYPE", lsVTYPE_);
  if (company_number_ != -1 && company_code_[0] != '\0') {
    char ciid[48];
    std::snprintf(ciid, sizeof ciid, "%X|%s", static_cast<unsigned>(company_number_), company_code_);
    set_hidden_field("CIID", ciid);
  }
  static const char* const kKinds[] = {nullptr, "SttPage", "DIALOG", "DIALOG", "DIALOG", "DIALOG",
                                       "SGUIDE", "PS",      "EMPL",   "CPTL",   "TURN",   "ULIST",
                                       "GEO",    "LIST",    "PROFILE"};
  const char* kind = page_kind_ >= 1 && page_kind_ <= 14 ? kKinds[page_kind_]
                     : partial_answer()                   ? "SWAP"
                                                          : "UNDEFINED";
  if (user != nullptr) {
    user->put_event(kEvPg);
    user->put_value(kLgKeyType, kind);
    user->put_value(kLgKeyZone, list_name());
    user->end_event();
  }
  return true;
}
