// zeq_database_Ex: the open database with the services it reaches in the site object: temporary
// company lists, the keyword user of a language, the receiver of keyword-search results, the
// captions of search modes and export fields, the words of the information box and the talk texts.
// The site derives from it and supplies the operations; the defaults stand here. Also the table of
// the search-type keys.
#ifndef BRZ_MODEL_ZEQ_DATABASE_EX_H_
#define BRZ_MODEL_ZEQ_DATABASE_EX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/zeq_database.h"

class KeyWord_user;
class Search_res_receiver_abs;
class brz_list_abs;

class zeq_database_Ex : public zeq_database {
 public:
  using zeq_database::zeq_database;

  // A new temporary company list, and its deletion (null allowed).
  virtual brz_list_abs* new_temp_list() = 0;
  virtual void delete_temp_list(brz_list_abs* list) = 0;
  // The keyword user of a language; null when there is none.
  virtual KeyWord_user* keyword_user_for(uint8_t language) = 0;
  // The receiver of the keyword searches' results.
  virtual Search_res_receiver_abs* search_receiver() = 0;
  // The caption of a search mode (with `by` its prepositional form) into out (size bytes), its
  // language in *language: a dashed line for -1, "Error!" for any other mode.
  virtual void search_mode_caption(int32_t mode, uint8_t* language, char* out, size_t size, bool by);
  // The caption of an export field into out (size bytes): the field number in decimal, language 2.
  virtual void field_caption(int32_t field, uint8_t* language, char* out, size_t size);
  // Gives the information box the words of a search; does nothing.
  virtual void set_infobox_words(KeyWord_user* /*words*/, int32_t /*number*/) {}
  // The talk text of an id into out (size bytes): the default text, *language the default language.
  virtual void talk_text(const char* id, uint8_t default_language, const char* default_text, char* out,
                         size_t size, uint8_t* language);

  // The day-log event TblKWSearch of one keyword search: its type ("PS", "GEO", "Cmp"), subtype
  // (the search type's key for "Cmp", else null), language, phrase and whether it found anything
  // (Status "ok" or "err"); does nothing.
  virtual void log_search_event(const char* /*type*/, const char* /*subtype*/, uint8_t /*language*/,
                                const char* /*phrase*/, bool /*found*/) {}
  // Queues a message of a search for the next page; does nothing.
  virtual void queue_search_message(uint8_t /*language*/, const char* /*text*/) {}

  // The search state of the open database: region text "--" and code -1, relevance order on, headings only off, synonyms
  // on, no search running.
  void reset_search_state();
  const char* search_region() const { return search_region_; }
  int32_t search_region_code() const { return search_region_code_; }
  // The region of the searches (text cut to kRegionTextSize - 1) and its code.
  void set_search_region(const char* text, int32_t code);
  bool relevance_order() const { return relevance_order_ != 0; }
  bool headings_only() const { return headings_only_ != 0; }
  bool use_synonyms() const { return use_synonyms_ != 0; }
  // The products search options: synonyms, headings only, relevance order.
  void set_search_options(bool synonyms, bool headings_only, bool relevance_order) {
    use_synonyms_ = synonyms ? 1 : 0;
    headings_only_ = headings_only ? 1 : 0;
    relevance_order_ = relevance_order ? 1 : 0;
  }
  // The relevance of each classification item from the last product search (a copy; empty: none
  // held). reset_search_state drops it.
  void set_product_relevance(const std::vector<int32_t>& relevance) { product_relevance_ = relevance; }
  // base minus the item's relevance from the last product search when one is held, the current
  // scheme is 'P' and the relevance order is on; else -1.
  int32_t relevance_order(int32_t index, int32_t base);
  bool search_running() const { return search_running_ != 0; }
  void set_search_running(bool on) { search_running_ = on ? 1 : 0; }

  // The code of a search-type key (co_Full 1, PS 3, GEO 4, EST 5, EMPL 6, TURN 7, CPTL 8, all_EXP 9,
  // all_IMP 10, all_EML 11, all_WWW 12, all_FAX 13); -1 for a key not in the table.
  static int32_t search_type_code(const char* key);
  // The key of a code; null for a code not in the table.
  static const char* search_type_key(int32_t code);

  static constexpr size_t kRegionTextSize = 64;

 private:
  char search_region_[kRegionTextSize] = "--";
  int32_t search_region_code_ = -1;
  uint8_t relevance_order_ = 1;
  uint8_t headings_only_ = 0;
  uint8_t use_synonyms_ = 1;
  uint8_t search_running_ = 0;
  std::vector<int32_t> product_relevance_;
};

#endif  // BRZ_MODEL_ZEQ_DATABASE_EX_H_
