// zeq_database: the header of "brz9.bin", the parts built on first request, and their release.
#include "model/zeq_database.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "model/atom_environment.h"
#include "model/company_cache.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/link_abs.h"
#include "model/maker_classification.h"
#include "model/range_guides.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "text/lang_names.h"
#include "text/langs_collection.h"
#include "text/log_file.h"

// Keeps the arguments as borrowed pointers and allocates only the atom environment, so
// construction touches no edition folder. The getters do the opening later, and close_parts can
// undo their work without invalidating anything set up here.
zeq_database::zeq_database(page_module_abs* module, ExDBSet* storage, PrivIniFile_abs* setup,
                           uint8_t data_language, const char* section)
    : module_(module), storage_(storage), setup_(setup), data_language_(data_language) {
  // section_ starts zeroed and at most 31 of its 32 bytes are copied, so the terminator is there
  // although memcpy adds none. A 40-character section keeps its first 31 characters.
  if (section != nullptr) std::memcpy(section_, section, strnlen(section, sizeof section_ - 1));
  atoms_ = new zeq_atoms_environment(storage);
}

// close_parts leaves atoms_ alone, because the database can be used again after it. That is why
// the atom environment is deleted only here.
zeq_database::~zeq_database() {
  close_parts();
  delete atoms_;
}

bool zeq_database::open_info(uint8_t* record, const char* folder) {
  // The folder is not compared with the one opened before, so moving to another edition needs
  // close_parts first. A caller that passes a record here gets it back untouched.
  if (info_file_ != kNoFile) return true;
  const std::string path = brz::fs::JoinPath(folder != nullptr ? folder : "", kDatabaseHeaderFileName);
  info_file_ = FileOpenExisting(path.c_str(), 1, 1);
  if (info_file_ == kNoFile) {
    Brz_WriteToLogFile("brz9.bin - ERR!");
    return false;
  }
  std::memset(header_, 0, sizeof header_);
  if (FileSeek(info_file_, 0) == 0) FileRead(info_file_, header_, kDatabaseHeaderSize);
  if (record != nullptr) std::memcpy(record, header_, kDatabaseRecordSize);
  return true;
}

// Works apart from info_file_ and header_, so it can read any folder's description while another
// edition is open. The record must have room for kDatabaseInfoSize bytes, which are zeroed when no
// folder is given.
bool zeq_database::read_info(uint8_t* record, const char* folder) {
  if (record == nullptr) return false;
  if (folder == nullptr || folder[0] == '\0') {
    std::memset(record, 0, kDatabaseInfoSize);
    return false;
  }
  return ReadDatabaseInfoFile(brz::fs::JoinPath(folder, kDatabaseHeaderFileName).c_str(), record);
}

int32_t zeq_database::product_scheme_code() { return 'F'; }

// Before open_info the header is all zero, so this gives 0, which kwd2_long_keys takes as long
// keys. The value counts only once the header has been read.
int16_t zeq_database::kwd2_key_form() const { return DecodeInt16(header_ + kKwd2KeyFormAt); }
int32_t zeq_database::capital_table_position() const { return DecodeInt32(header_ + kCapitalTableAt); }
int32_t zeq_database::turnover_table_position() const {
  return DecodeInt32(header_ + kTurnoverTableAt);
}

brz_editions_mgr* zeq_database::get_editions() {
  if (editions_ == nullptr) {
    editions_ = new brz_editions_mgr(module_, nullptr, setup_, section_, nullptr, nullptr);
  }
  return editions_;
}

// The registrator lives inside the optional, so the pointer handed out points into this object and
// ends with close_parts. A failed open resets the optional, which lets the first test take "has a
// value" as "is open".
co_Registrator_zeq* zeq_database::get_registrator() {
  if (registrator_) return &*registrator_;
  if (refuse_damaged(edition_part::kRegistrator)) return nullptr;
  registrator_.emplace();
  if (registrator_->open(get_editions()->cur_edition_folder())) return &*registrator_;
  registrator_.reset();
  Brz_WriteToLogFile("crg = NULL");
  return nullptr;
}

zeq_container* zeq_database::get_container() {
  if (container_ != nullptr) return container_;
  if (refuse_damaged(edition_part::kContainers)) return nullptr;
  container_ = new zeq_container();
  if (!container_->set_folder(get_editions(), false)) {
    delete container_;
    container_ = nullptr;
    Brz_WriteToLogFile("cnt = NULL");
  }
  return container_;
}

// The cache is built over map_, so it must go before the map does; close_parts keeps that order. A
// missing map or container is not remembered, and the next call asks both getters again.
zeq_company_cache* zeq_database::get_company_cache() {
  if (company_cache_ != nullptr) return company_cache_;
  zeq_map* map = get_map();
  zeq_container* container = get_container();
  if (map == nullptr || container == nullptr) return nullptr;
  company_cache_ = new zeq_company_cache(container->folder(), map);
  return company_cache_;
}

zeq_map* zeq_database::get_map() {
  // While "brz9.bin" is closed this returns the null map_ before the damage check, so asking too
  // early neither logs nor counts a refusal.
  if (map_ != nullptr || !is_open()) return map_;
  if (refuse_damaged(edition_part::kMap)) return nullptr;
  map_ = new zeq_map();
  if (!map_->open(get_editions(), false)) {
    delete map_;
    map_ = nullptr;
    Brz_WriteToLogFile("map = NULL");
  }
  return map_;
}

// No damage check comes first here; open alone decides whether the part is kept. The object holds
// this database and the editions manager, so it must not outlive either.
brz9_PE_db* zeq_database::get_pe() {
  if (pe_ != nullptr) return pe_;
  pe_ = new brz9_PE_db(this, get_editions());
  if (!pe_->open()) {
    delete pe_;
    pe_ = nullptr;
    Brz_WriteToLogFile("pe = NULL");
  }
  return pe_;
}

namespace {

// Opens a link table in the current edition folder on first request; deleted and logged when it
// cannot be opened.
template <typename Link, typename Make>
Link* open_link(Link** part, brz_editions_mgr* editions, const char* missing, Make make) {
  // The caller passes the address of its member, so the opened link is stored there and later
  // requests end at this test without calling make.
  if (*part != nullptr) return *part;
  *part = make();
  if (!(*part)->open(editions->cur_edition_folder())) {
    delete *part;
    *part = nullptr;
    Brz_WriteToLogFile(missing);
  }
  return *part;
}

// Also serves the products, geography and range guides. The pointer is nulled after the delete, so
// running close_parts twice, as an explicit call followed by the destructor does, is harmless.
template <typename Part>
void close_link(Part** part) {
  if (*part != nullptr) (*part)->close();
  delete *part;
  *part = nullptr;
}

}  // namespace

zeq_main_link* zeq_database::get_main_link() {
  // The null test comes first so that a link already open is handed out without another check. The
  // damage check runs only when the link is about to be built.
  if (main_link_ == nullptr && refuse_damaged(edition_part::kMainLink)) return nullptr;
  return open_link(&main_link_, get_editions(), "mlink = NULL", [] { return new zeq_main_link(); });
}

zeq_kwd1_link* zeq_database::get_kwd1_link() {
  if (kwd1_link_ == nullptr && refuse_damaged(edition_part::kKwd1Link)) return nullptr;
  return open_link(&kwd1_link_, get_editions(), "kwd1 = NULL", [] { return new zeq_kwd1_link(0); });
}

zeq_kwd2_link* zeq_database::get_kwd2_link() {
  if (kwd2_link_ == nullptr && refuse_damaged(edition_part::kKwd2Link)) return nullptr;
  // The key form is read from the header when the lambda runs, that is, only when the link is
  // built. An open link keeps its form until close_parts.
  return open_link(&kwd2_link_, get_editions(), "kwd2 = NULL",
                   [this] { return new zeq_kwd2_link(0, kwd2_long_keys()); });
}

zeq_rlv_link* zeq_database::get_rlv_link() {
  if (rlv_link_ == nullptr && refuse_damaged(edition_part::kRlvLink)) return nullptr;
  return open_link(&rlv_link_, get_editions(), "rlv = NULL", [] { return new zeq_rlv_link(0); });
}

brz9_integrated_products* zeq_database::get_products() {
  if (products_ != nullptr) return products_;
  if (refuse_damaged(edition_part::kProducts)) return nullptr;
  // The scheme is a member passed by address and close_parts does not reset it, so a scheme set by
  // the caller also serves products built later.
  products_ = new brz9_integrated_products(module_, storage_, &products_scheme_);
  if (!products_->open(get_editions(), false)) {
    delete products_;
    products_ = nullptr;
    Brz_WriteToLogFile("prod = NULL");
    return nullptr;
  }
  products_->set_language(data_language_);
  return products_;
}

brz9_geo* zeq_database::get_geo() {
  if (geo_ != nullptr || !is_open()) return geo_;
  if (refuse_damaged(edition_part::kGeography)) return nullptr;
  geo_ = new brz9_geo(guide_module(), storage_);
  if (!geo_->open(get_editions(), false)) {
    delete geo_;
    geo_ = nullptr;
    Brz_WriteToLogFile("geo = NULL");
    return nullptr;
  }
  geo_->set_language(data_language_);
  return geo_;
}

XModule_abs* zeq_database::guide_module() const { return dynamic_cast<XModule_abs*>(module_); }

brz9_empl* zeq_database::get_empl() {
  if (empl_ != nullptr) return empl_;
  empl_ = new brz9_empl(guide_module(), storage_);
  if (!empl_->is_ready()) {
    delete empl_;
    empl_ = nullptr;
    Brz_WriteToLogFile("empl = NULL");
  }
  return empl_;
}

template <typename Guide>
Guide* zeq_database::open_range_guide(Guide** part, int32_t position, const char* missing) {
  if (*part != nullptr) return *part;
  if (!open_info(nullptr, get_editions()->cur_edition_folder())) return nullptr;
  *part = new Guide(guide_module(), storage_);
  // The guide is loaded through the database's own handle, which stays open afterwards and is
  // closed by close_parts, not here.
  if ((*part)->load(info_file_, position)) {
    (*part)->update(country_);
  } else {
    delete *part;
    *part = nullptr;
    Brz_WriteToLogFile(missing);
  }
  return *part;
}

brz9_cptl* zeq_database::get_cptl() {
  return open_range_guide(&cptl_, capital_table_position(), "cptl = NULL");
}

brz9_turn* zeq_database::get_turn() {
  return open_range_guide(&turn_, turnover_table_position(), "turn = NULL");
}

brz_guide_abs* zeq_database::pe_geography() { return get_geo(); }

langs_collection* zeq_database::get_langs() {
  if (langs_ != nullptr) return langs_.get();
  brz9_integrated_products* products = get_products();
  brz9_DraventProducts* maker = products != nullptr ? products->dravent_products() : nullptr;
  if (maker == nullptr) return nullptr;
  // Short names joined by ",", at most 63 characters (a name that does not fit is left out).
  constexpr size_t kLangsTextMax = 63;
  std::string text;
  // The last index is inclusive, so a value of -1 means no languages and the loop does not run.
  // The collection is then still built, from an empty text, and kept.
  for (int32_t i = 0; i <= maker->last_lang_index(); ++i) {
    char name[kLangShortNameSize];
    GetLangShortName(maker->lang_at(i), name);
    if (name[0] == '\0') continue;
    const size_t grown = text.size() + (text.empty() ? 0 : 1) + std::strlen(name);
    // Stops at the first name that does not fit, so later names are dropped even if shorter. With
    // 60 characters collected, a 2-character name makes 60 + 1 + 2 = 63 and is added, while a
    // 3-character one makes 64 and ends the list.
    if (grown > kLangsTextMax) break;
    if (!text.empty()) text += ',';
    text += name;
  }
  langs_ = std::make_unique<langs_collection>();
  langs_->parse(text.c_str());
  return langs_.get();
}

// The order matters: the paid entries hold the editions manager and the company cache holds the
// map, so both users are deleted before what they use. damage_refusals_ is left as it is, so a
// count taken earlier can still be compared.
void zeq_database::close_parts() {
  delete pe_;
  pe_ = nullptr;
  delete editions_;
  editions_ = nullptr;
  if (registrator_) registrator_->close();
  registrator_.reset();
  if (container_ != nullptr) container_->close_all();
  delete container_;
  container_ = nullptr;
  delete company_cache_;
  company_cache_ = nullptr;
  if (map_ != nullptr) map_->close();
  delete map_;
  map_ = nullptr;
  close_link(&main_link_);
  close_link(&kwd1_link_);
  close_link(&kwd2_link_);
  close_link(&rlv_link_);
  close_link(&products_);
  close_link(&geo_);
  close_link(&empl_);
  close_link(&cptl_);
  close_link(&turn_);
  langs_.reset();
  // The states do not record which folder they were found in. Without this reset, another edition
  // would inherit the verdicts of the previous one.
  std::memset(part_state_, 0, sizeof part_state_);
  kept_edition_.clear();
  kept_path_.clear();
  kept_key_.clear();
  kept_.parts.clear();
  FileClose(info_file_);
  info_file_ = kNoFile;
}

bool zeq_database::check_core_parts() {
  bool whole = true;
  for (edition_part part : {edition_part::kDescription, edition_part::kMap, edition_part::kContainers}) {
    // refuse_damaged stands on the left so that it runs for all three parts even after one has
    // failed. With the operands swapped, a damaged description would end the checking and the map
    // and containers would go unreported.
    whole = !refuse_damaged(part) && whole;
  }
  return whole;
}

// Settles the part's state first, from memory, from a kept pass or by a quick check, and then acts
// on it. Without a current edition folder nothing is checked and the part is not refused.
bool zeq_database::refuse_damaged(edition_part part) {
  const int32_t n = static_cast<int32_t>(part);
  const char* folder = get_editions()->cur_edition_folder();
  if (folder == nullptr || folder[0] == '\0') return false;
  if (part_state_[n] == 0 && kept_pass_holds(part, folder)) part_state_[n] = 1;
  if (part_state_[n] == 0) {
    std::vector<edition_finding> findings;
    std::vector<edition_file_look> looks;
    bool absent = false;
    const bool whole = check_edition_part(folder, part, false, &findings, &absent, &looks);
    // A missing file is no damage: the part's reader fails and logs it, and it is asked again.
    if (absent) return false;
    // Reached only when no file was absent, so the verdict is final until close_parts. Later calls
    // skip this block, which is why the findings are logged once while the refusals go on being
    // counted.
    part_state_[n] = whole ? 1 : 2;
    if (whole) keep_pass(part, std::move(looks));
    for (const edition_finding& finding : findings) {
      if (finding.whole) continue;
      const std::string line = std::string(folder) + "/" + finding.file + ": " + finding.check + " - damaged";
      Brz_WriteToLogFile(line.c_str());
    }
  }
  if (part_state_[n] == 1) return false;
  // Counted before the module is looked at, so a refusal shows in damage_refusals even when there
  // is no module to take a message or the same message is already queued.
  ++damage_refusals_;
  XModule_abs* module = guide_module();
  if (module == nullptr) return true;
  // The database's name from its description, else the edition folder's.
  uint8_t record[kDatabaseInfoSize];
  database_info_fields fields;
  std::string name;
  if (ReadDatabaseInfoFile(brz::fs::JoinPath(folder, kDatabaseHeaderFileName).c_str(), record)) {
    DecodeDatabaseInfo(record, &fields);
    name = fields.name;
  }
  if (name.empty()) name = brz::fs::BareNameOf(folder);
  char format[512];
  uint8_t language = 18;
  // The language is passed by address, and its value after the lookup is what goes with the queued
  // message.
  LookUpBuiltInText(module->talk_tables(), edition_damage_text(part), &language, format, sizeof format);
  std::string text = format;
  const size_t at = text.find("%s");
  // The name is put in by replacement, not by formatting, so a percent sign in it stays plain
  // text. It is escaped because the message is HTML; only the first "%s" is replaced.
  if (at != std::string::npos) text.replace(at, 2, html_escape(HtmlEscape::kHtmlText, name.c_str()));
  for (int32_t i = 0; i <= module->last_error_index(); ++i) {
    const one_ErrorMessage* queued = module->error_at(i);
    // The whole text is compared, database name included, so messages for two parts with different
    // texts are both queued. The part is still refused when the message is a repeat.
    if (queued != nullptr && queued->text() != nullptr && text == queued->text()) return true;
  }
  module->add_error_message(language, text.c_str());
  return true;
}

bool zeq_database::kept_pass_holds(edition_part part, const std::string& folder) {
  // The kept passes are loaded once per folder. close_parts empties kept_edition_ and
  // refuse_damaged never passes an empty folder, so the first check afterwards reads them again.
  if (folder != kept_edition_) {
    kept_edition_ = folder;
    kept_path_.clear();
    kept_.parts.clear();
    std::string where;
    // kept_path_ is set only when a place is given and the key can be made. Otherwise it stays
    // empty, which keep_pass takes as the sign to keep nothing.
    if (kept_checks_folder(&where) && !where.empty() && kept_checks_key(folder, &kept_key_)) {
      kept_path_ = kept_checks_file_path(where, folder);
      read_kept_checks_file(kept_path_, kept_key_, &kept_);
    }
  }
  const auto found = kept_.parts.find(static_cast<int32_t>(part));
  if (found == kept_.parts.end()) return false;
  if (edition_files_as_looked(folder, found->second)) return true;
  // Only the copy in memory loses the pass here; the file changes when keep_pass next writes it.
  kept_.parts.erase(found);
  return false;
}

// Relies on kept_pass_holds having run for the same folder, since that sets the path and key used
// here; refuse_damaged calls them in that order. The whole of kept_ is written, so passes of other
// parts read earlier are carried over.
void zeq_database::keep_pass(edition_part part, std::vector<edition_file_look> looks) {
  if (kept_path_.empty() || !edition_looks_settled(looks)) return;
  kept_.parts[static_cast<int32_t>(part)] = std::move(looks);
  write_kept_checks_file(kept_path_, kept_key_, kept_);
}
