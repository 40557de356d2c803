// Opening and closing the database: the edition chosen and its settings, the top countries and
// regions of the geography guide, the warm-up of every part with the window's progress dialog,
// and the title and description of an edition for the database panel.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/database_info.h"
#include "engine/editions.h"
#include "engine/site_templates.h"
#include "engine/win_shell.h"
#include "lexicon/sys_info_file.h"
#include "model/geo_guide.h"
#include "model/paid_entries.h"
#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

constexpr char kEditionInfoFile[] = "cur_edt.inf";
constexpr char kEditionsSeenSection[] = "editions";
// The most top countries and top regions taken from the database settings.
constexpr int32_t kMaxTopCountries = 64;
constexpr int32_t kMaxTopRegions = 64;

// " от " (before a start date) in the Russian code page.
constexpr char kDateFrom[] = " \xEE\xF2 ";

// The ";"-separated codes of a top list ("RU;UA", "RU:MS"), each found by the guide, added until
// the list holds `most` of them or is full. Codes the guide does not know are skipped before
// counting.
void AddTopItems(brz9_geo* geo, const char* codes, bool regions, int32_t most) {
  if (codes == nullptr) return;
  int32_t count = 0;
  std::string rest = codes;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = rest.find(';', at);
    if (end == std::string::npos) end = rest.size();
    const std::string code = rest.substr(at, end - at);
    at = end + 1;
    if (code.empty()) continue;
    const int32_t item = geo->find(code.c_str());
    if (item < 0) continue;
    const bool added = regions ? geo->add_scope_region(item) : geo->add_scope_country(item);
    if (!added || ++count >= most) return;
  }
}

}  // namespace

bool brz9_2007::open_db(const char* edition) {
  // 1. The paid entries and the rotation of the previous edition.
  pe_store_.reset();
  rotation_.restart_lists();
  // The session's database is the one this opening gives (none when it fails).
  brz9_2007_user* user = request_user();
  if (user != nullptr) user->set_current_database("");
  // 2. The edition.
  if (!select_edition(edition)) return false;
  // An edition whose description, map or containers are damaged does not open (the damage is told).
  if (!check_core_parts()) {
    close_parts();
    return false;
  }
  product_scheme_ = -1;
  // 3.
  reset_search_state();
  // 4. The kind letter is the low byte of the i16 at 179 ('E': an extended database).
  if (run_mode() == 5 || run_mode() == 6) {
    extended_database_ = (static_cast<uint16_t>(kwd2_key_form()) & 0xFF) == 'E';
  }
  // 5.
  pe_store_ = std::make_unique<brz9_PE_db>(this, get_editions());
  char code[kEditionCodeSize] = {};
  DatabaseInfoEditionCode(header(), code);
  if (user != nullptr) user->set_current_database(code);
  sys_info_file* settings = module_ != nullptr ? module_->sys_info() : nullptr;
  if (settings != nullptr) settings->open_db_settings(code);
  brz9_geo* geo = get_geo();
  if (geo != nullptr && settings != nullptr) {
    geo->clear_scope();
    AddTopItems(geo, settings->top_countries(), false, kMaxTopCountries);
    AddTopItems(geo, settings->top_regions(), true, kMaxTopRegions);
  }
  // 6.
  if (window_ != nullptr) warm_up();
  // 7.
  if (settings == nullptr || !settings->is_multi_lang()) {
    if (user != nullptr) {
      user->set_data_language(18);
      user->set_trans_language(18);
    }
    set_data_language(18);
  }
  return true;
}

bool brz9_2007::select_edition(const char* edition) {
  brz_editions_mgr* editions = get_editions();
  if (editions == nullptr) return false;
  if (edition != nullptr) {
    // Only a plain name of a usable edition of the database folder.
    if (!is_edition_folder(editions->database_folder(), edition)) return false;
    if (!editions->set_current_folder(edition, this)) {
      Brz_WriteToLogFile("open_db - the edition cannot be made current");
      // The description of a usable edition that cannot be read is told as damage.
      check_core_parts();
      return false;
    }
  }
  const char* folder = editions->cur_edition_folder();
  if (folder == nullptr || folder[0] == '\0') return false;
  products_scheme()->set_scheme(product_scheme_code());
  return open_info(nullptr, folder);
}

bool brz9_2007::kept_checks_folder(std::string* folder) {
  // The program's own patterns folder, which a process opening a session's database has not
  // selected yet (this site has no edition patterns).
  char root[kModuleBufferSize] = {};
  if (!program_patterns_folder(root)) return false;
  *folder = brz::fs::JoinPath(root, kPatternsFolderName);
  return true;
}

void brz9_2007::close_db() {
  close_parts();
  pe_store_.reset();
  // The searches' work arrays and the information box's words go with the edition.
  search_.release();
  if (infobox_ != nullptr) infobox_->set_words(nullptr, 0);
  drop_keyword_users();
}

void brz9_2007::warm_up() {
  window_->progress_open("on_db_progr", 2, "Initialising...", "db_opening");
  SysMessage* progress = current_SysMessage();
  auto process = [progress](const char* text) {
    if (progress != nullptr) progress->PROGRESS_BAR_PROCESS(text);
  };
  auto position = [progress](int percentage) {
    if (progress != nullptr) progress->PROGRESS_BAR_SET_pos(percentage);
  };
  process("open all tables...");
  get_editions();
  get_registrator();
  get_map();
  get_main_link();
  get_kwd1_link();
  get_kwd2_link();
  get_rlv_link();
  get_products();
  get_empl();
  get_cptl();
  get_turn();
  get_langs();
  process(" - OK\r\nopen keyword's generators...");
  position(1);
  keyword_user(18);
  keyword_user(2);
  process(" - OK\r\ninit search engine...");
  // The trial search warms the search tables; the searches come with their own work.
  Brz_WriteToLogFile("warm-up: the trial search is not built yet - skipped");
  position(45);
  body_zone();
  process(" - OK\r\ninit display options...");
  // The trial page of a result list needs the documents list of the list views.
  Brz_WriteToLogFile("warm-up: the trial list page is not built yet - skipped");
  process(" - OK\r\ninit sintax highlighting...");
  position(55);
  process(" - OK\r\n");
  position(100);
  infobox_.reset();
  if (module_ != nullptr) module_->clear_messages(true);
  set_list_name(nullptr);
  set_list_operation(nullptr);
  set_list_page(0);
  set_document_page(0);
  set_current_item(-1);
  window_->progress_close();
}

void brz9_2007::mark_edition_seen(int32_t number) {
  brz9_2007_user* user = request_user();
  if (user == nullptr) return;
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(number));
  if (user->GetLong(kEditionsSeenSection, key, 0) == 0) user->SetLong(kEditionsSeenSection, key, 1);
}

void brz9_2007::edition_title(const char* database_folder, const char* name, uint8_t* language,
                              char* title, size_t title_size, char* number_text, size_t number_size,
                              bool brief) {
  if (title != nullptr && title_size > 0) title[0] = '\0';
  if (number_text != nullptr && number_size > 0) number_text[0] = '\0';
  if (database_folder == nullptr || !brz::fs::IsPlainName(name)) return;
  const std::string folder = brz::fs::JoinPath(database_folder, name);
  uint8_t record[kDatabaseInfoSize];
  if (!ReadDatabaseInfoFile(brz::fs::JoinPath(folder, kEditionHeaderFileName).c_str(), record)) return;
  database_info_fields fields;
  DecodeDatabaseInfo(record, &fields);
  if (title != nullptr && title_size > 0) StrCheckCopy(title, fields.name, title_size);
  if (brief) return;
  if (language != nullptr) *language = 18;
  if (number_text != nullptr && number_size > 0) {
    std::snprintf(number_text, number_size, " N %d", static_cast<int>(fields.number));
  }
  mark_edition_seen(fields.number);
  fa_PrivIniFile ini;
  if (ini.Load(brz::fs::JoinPath(folder, kEditionInfoFile).c_str()) != 1) return;
  char date[brz9_database_info::kDateSize] = {};
  ini.GetString("ON", "start_date", date, sizeof date, "");
  if (date[0] == '\0') return;
  if (title != nullptr) {
    char* cut = std::strstr(title, " (");
    if (cut != nullptr) *cut = '\0';
  }
  if (number_text != nullptr && number_size > 0) {
    const std::string more = std::string(number_text) + kDateFrom + date;
    StrCheckCopy(number_text, more.c_str(), number_size);
  }
}

bool brz9_2007::read_edition_info(const char* database_folder, const char* name, brz9_database_info* info) {
  if (!brz_abs2::read_edition_info(database_folder, name, info)) return false;
  if (info->number != -1) mark_edition_seen(info->number);
  return true;
}
