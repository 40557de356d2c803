// zeq_database: the open directory database as the rest of the system sees it. It reads the header
// of the description file "brz9.bin" once and keeps the file open, and builds each of its parts
// (editions manager, re-registration table, company map, company container stream, paid entries,
// link tables, classifications, geography, range guides) on the first request. A part that cannot
// be opened is deleted, logged with its own line ("map = NULL", ...) and given as null; the next
// request tries again from scratch. close_parts releases every part in a fixed order.
//
// Header fields read here (little-endian): 0 the 251-byte description record; the i16 at 179
// (2 or less: the kwd2 link table has long keys); the i32 at 267 and 271 (positions of the capital
// and turnover range tables inside "brz9.bin").
#ifndef BRZ_MODEL_ZEQ_DATABASE_H_
#define BRZ_MODEL_ZEQ_DATABASE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/database_info.h"
#include "model/company_ref.h"
#include "model/edition_check.h"
#include "model/edition_check_kept.h"
#include "model/integra_scheme.h"
#include "model/paid_entries.h"
#include "storage/file_functions.h"

class brz_editions_mgr;
class brz9_PE_db;
class ExDBSet;
class PrivIniFile_abs;
class page_module_abs;
class zeq_atoms_environment;
class zeq_container;
class zeq_company_cache;
class zeq_map;
class XModule_abs;
class brz9_cptl;
class brz9_empl;
class brz9_turn;
class zeq_kwd1_link;
class zeq_kwd2_link;
class zeq_main_link;
class zeq_rlv_link;
class brz9_geo;
class brz9_integrated_products;
class langs_collection;

inline constexpr char kDatabaseHeaderFileName[] = "brz9.bin";
inline constexpr int32_t kDatabaseHeaderSize = 1035;
inline constexpr int32_t kDatabaseRecordSize = 251;
inline constexpr int32_t kKwd2KeyFormAt = 179;
inline constexpr int32_t kCapitalTableAt = 267;
inline constexpr int32_t kTurnoverTableAt = 271;
inline constexpr int32_t kDatabaseSectionSize = 32;

class zeq_database : public DATABASE_INFO_abs, public pe_database_context {
 public:
  // Stores the arguments (none owned; the section is cut to 31 characters), sets the country
  // "RU" and builds the atom environment over a block of the storage set; nothing is open.
  zeq_database(page_module_abs* module, ExDBSet* storage, PrivIniFile_abs* setup,
               uint8_t data_language, const char* section);
  // close_parts(), then the atom environment.
  ~zeq_database() override;
  zeq_database(const zeq_database&) = delete;
  zeq_database& operator=(const zeq_database&) = delete;

  // When "brz9.bin" is not open: opens "<folder>/brz9.bin" read-only and shared, reads its first
  // 1,035 bytes into the header (a shorter file leaves zeros) and copies the first 251 to record
  // when given; false after "brz9.bin - ERR!" when it cannot be opened. When it is open already:
  // true at once, nothing read or copied.
  virtual bool open_info(uint8_t* record, const char* folder);
  // The description record of an edition folder: the first 251 bytes of "<folder>/brz9.bin" (the
  // editions manager reads it this way when the database makes an edition current).
  bool read_info(uint8_t* record, const char* folder) override;
  // 70 ('F').
  virtual int32_t product_scheme_code();
  bool is_open() const { return info_file_ != kNoFile; }

  // The 1,035 header bytes (zero before open_info).
  const uint8_t* header() const { return header_; }
  // The i16 at 179 and what it means for the kwd2 link table.
  int16_t kwd2_key_form() const;
  bool kwd2_long_keys() const { return kwd2_key_form() <= 2; }
  // The i32 at 267 and 271.
  int32_t capital_table_position() const;
  int32_t turnover_table_position() const;
  const char* section() const { return section_; }
  const char* country() const { return country_; }
  uint8_t data_language() const { return data_language_; }
  zeq_atoms_environment* atoms() const { return atoms_; }
  // The storage set the database borrows its blocks from (not owned).
  ExDBSet* storage() const { return storage_; }

  // The parts; each built and opened on first request, null when it cannot be.
  // The editions manager (database folder from the section's "folder" key); never null.
  brz_editions_mgr* get_editions();
  // "co_reg.bin" of the current edition; "crg = NULL".
  co_Registrator_zeq* get_registrator();
  // The container stream over the current edition; "cnt = NULL".
  zeq_container* get_container();
  // The company map of the current edition, only while is_open() (else null, no log); "map = NULL".
  zeq_map* get_map();
  // The company map and the containers of the current edition held in memory (over get_map and
  // the container stream's folder); null without them.
  zeq_company_cache* get_company_cache();
  // The paid entries of the current edition; "pe = NULL".
  brz9_PE_db* get_pe();
  // The link tables of the current edition, opened for prefix keyword searches (kwd2 with the
  // key form of the header); "mlink = NULL", "kwd1 = NULL", "kwd2 = NULL", "rlv = NULL".
  zeq_main_link* get_main_link();
  zeq_kwd1_link* get_kwd1_link();
  zeq_kwd2_link* get_kwd2_link();
  zeq_rlv_link* get_rlv_link();
  // The integrated product classification of the current edition over the embedded products
  // scheme, in the data language; "prod = NULL".
  brz9_integrated_products* get_products();
  // The geography guide of the current edition in the data language, only while is_open() (else
  // null, no log); "geo = NULL".
  brz9_geo* get_geo();
  // The embedded products scheme (no scheme set until the caller sets one).
  zeq_products_scheme* products_scheme() { return &products_scheme_; }
  // The employee classes; "empl = NULL".
  brz9_empl* get_empl();
  // The capital and turnover classes from the tables at the header's positions inside "brz9.bin",
  // the currency chosen by the country; null without a log when "brz9.bin" of the current edition
  // cannot be opened, "cptl = NULL" / "turn = NULL" when its table cannot be read.
  brz9_cptl* get_cptl();
  brz9_turn* get_turn();

  // The languages of the maker's product classification (their short names joined by ",", at most
  // 63 characters), built once; null when the edition has no such classification.
  langs_collection* get_langs();

  // The geography guide for the paid-entry searches: get_geo().
  brz_guide_abs* pe_geography() override;

  // Releases every part: paid entries, editions manager, re-registration table, container, the
  // company cache, map, the link tables, the products, geography and range guides, the
  // classification languages; then closes "brz9.bin". Every getter builds anew afterwards.
  void close_parts();

  // The quick check of the parts without which the database does not open (description, map,
  // containers) in the current edition; false when one is damaged, after refuse_damaged has told it.
  bool check_core_parts();
  // How many times a part was refused as damaged (refuse_damaged); a search that found nothing
  // compares it before and after, so that damage is not answered as "nothing found".
  int32_t damage_refusals() const { return damage_refusals_; }

  // The folder where the quick checks that passed are kept for later processes
  // (model/edition_check_kept.h); false, the default, keeps none.
  virtual bool kept_checks_folder(std::string* /*folder*/) { return false; }

 private:
  page_module_abs* module_;
  ExDBSet* storage_;
  PrivIniFile_abs* setup_;
  uint8_t data_language_;
  char section_[kDatabaseSectionSize] = {};
  char country_[16] = "RU";
  uint8_t header_[kDatabaseHeaderSize] = {};
  FileHandle info_file_ = kNoFile;
  zeq_atoms_environment* atoms_ = nullptr;
  brz_editions_mgr* editions_ = nullptr;
  std::optional<co_Registrator_zeq> registrator_;
  zeq_container* container_ = nullptr;
  zeq_map* map_ = nullptr;
  zeq_company_cache* company_cache_ = nullptr;
  brz9_PE_db* pe_ = nullptr;
  zeq_main_link* main_link_ = nullptr;
  zeq_kwd1_link* kwd1_link_ = nullptr;
  zeq_kwd2_link* kwd2_link_ = nullptr;
  zeq_rlv_link* rlv_link_ = nullptr;
  brz9_empl* empl_ = nullptr;
  brz9_cptl* cptl_ = nullptr;
  brz9_turn* turn_ = nullptr;
  brz9_geo* geo_ = nullptr;
  brz9_integrated_products* products_ = nullptr;
  zeq_products_scheme products_scheme_;
  std::unique_ptr<langs_collection> langs_;
  // Per part: 0 not checked in this edition, 1 whole, 2 damaged (close_parts forgets them).
  int8_t part_state_[kEditionPartCount] = {};
  int32_t damage_refusals_ = 0;
  // The passes kept for an edition folder, read at its first check (close_parts forgets them);
  // no path when none are kept.
  std::string kept_edition_;
  std::string kept_path_;
  std::string kept_key_;
  kept_edition_checks kept_;

  // True when the part of the current edition is damaged: its quick check runs once an edition,
  // unless a pass of it kept by an earlier process still holds (a file that is not there is no
  // damage: the reader tells it, and the check runs again);
  // the first time it fails every finding that did not hold is logged ("<file>: <check> -
  // damaged"). Each refusal queues the part's message with the database's name on the module
  // (once while the same text is queued) and counts in damage_refusals.
  bool refuse_damaged(edition_part part);
  // True when a pass of the part in the folder is kept and every file it looked at is as it was;
  // a kept pass that no longer holds is forgotten.
  bool kept_pass_holds(edition_part part, const std::string& folder);
  // Keeps the pass of the part when every file it looked at has settled.
  void keep_pass(edition_part part, std::vector<edition_file_look> looks);

  // The module as the guides take it (null when it is no XModule_abs).
  XModule_abs* guide_module() const;
  template <typename Guide>
  Guide* open_range_guide(Guide** part, int32_t position, const char* missing);
};

#endif  // BRZ_MODEL_ZEQ_DATABASE_H_
