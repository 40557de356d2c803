// zeq_search: the keyword, product, geography and field searches of the open database, and the
// selections of all companies and of one link's companies, over the database's link tables.
// The site's zeq_database_Ex overrides call it; the results go to the database's result receiver
// (Search_res_receiver_abs) or are appended to a company list (one 4-byte company number, the
// map index, per document).
//
// Keywords: the keyword set of the language builds them from the phrase; only the first eight
// take part, keyword i owning bit 1 << i. An entry of significance 0 (at most 2 characters, or
// digits only) matches only the equal stored word; any other every stored word that begins with
// it. Tables: the product search reads "rlv", the geography and field searches "kwd1", the full
// search "kwd2"; the current region's geography item (-1: all) goes into the company keys.
//
// Work arrays (marks, relevance, open flags, field masks) are sized for the open edition at each
// search, made anew when the edition's tables change size or another map is open, and dropped by
// release(). Each array group notes the items a search wrote; the next search clears only those
// (or the whole arrays when they are many), and the passes over the marks visit only those, in
// ascending order. The companies' marks of a search that meets few companies stay in a small
// table (zeq_company_marks). IDs a table gives outside their array are skipped, with one log line a search.
#ifndef BRZ_PAGES_ZEQ_SEARCH_H_
#define BRZ_PAGES_ZEQ_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/integra_classifier.h"
#include "pages/zeq_company_marks.h"
#include "pages/zeq_touched_set.h"

class KeyWord_user;
class brz_list_abs;
class link_Key_abs;
class link_abs;
class zeq_database_Ex;
class zeq_map;

// One classification item the product search passed to the receiver, with the arguments of its
// add_product: the 47-byte record, whether it is no free product, and the two listing flags;
// order is 2,000,000,000 minus the relevance with the relevance order on, else 2,000,000,000.
struct zeq_product_hit {
  int32_t item = -1;
  char record[kIntegraItemSize] = {};
  bool not_free_product = true;
  bool first_flag = false;
  bool second_flag = false;
  int32_t order = 0;
};

// One geography item the geography search passed on; marked: an ancestor of a found item (or
// found and an ancestor of another).
struct zeq_region_hit {
  int32_t item = -1;
  bool marked = false;
};

class zeq_search {
 public:
  static constexpr int32_t kMaxKeywords = 8;
  static constexpr int32_t kOrderBase = 2000000000;
  static constexpr uint8_t kFound = 255;
  static constexpr uint8_t kContext = 1;

  // Over the database (not owned).
  explicit zeq_search(zeq_database_Ex* database) : database_(database) {}

  // --- Search settings ---
  void set_relevance_order(bool on) { relevance_order_ = on; }
  void set_compact(bool on) { compact_ = on; }
  void set_follow_references(bool on) { follow_references_ = on; }
  // The geography item of the current region; -1 none.
  void set_region(int32_t item) { region_ = item; }
  int32_t region() const { return region_; }

  // --- The searches ---
  // True when a classification item matches every keyword; in test mode nothing else happens,
  // otherwise the items go to the receiver's product operations and the day-log event "PS" is
  // written.
  bool product_search(uint8_t language, const char* phrase, char scheme, bool test);
  // True when a geography item in scope matches a keyword; the items and their ancestors go to
  // the receiver's region operations; nothing found queues "ничего не найдено" and "уточните
  // ввод и провторите поиск". Event "GEO" unless in test mode.
  bool geo_search(uint8_t language, const char* phrase, bool test);
  // Type 1 the full search, any other the field search into the receiver's list; event "Cmp"
  // with the type's key; *count (may be null) the companies appended.
  bool company_search(uint8_t language, const char* phrase, int32_t type, int32_t* count);
  // Companies holding every keyword in some field or through a classification item of level "5"
  // or "6", appended to the receiver's list; nothing found in a language other than 0 runs again
  // with language 0. The keyword set gets its entries' found fields and the fields' union; the
  // database gets the information box's words.
  bool full_search(uint8_t language, const char* phrase, int32_t* count);
  // Companies holding every keyword in the field of the type, appended to the list (null: the
  // receiver's); in test mode the first such company gives true and nothing is appended. With no
  // keyword set given, the language's (else language 2's) builds the keywords of the phrase.
  bool field_search(uint8_t language, const char* phrase, int32_t type, brz_list_abs* list, bool test,
                    KeyWord_user* keywords);
  // Every company (region -1) or the companies of a region ('1' links), with the title; true when
  // at least one was appended.
  bool all_companies(brz_list_abs* list, int32_t region, uint8_t* language, char* title, size_t size);
  // The companies of the main-link key {geography, kind, item}, with the title by kind in double
  // quotes; true when at least one was appended.
  bool companies_by_link(brz_list_abs* list, char kind, int32_t item, int32_t geography,
                         uint8_t* language, char* title, size_t size);

  // The company fields, in code order: the first and the next; false after the last.
  bool first_field(int32_t* code);
  bool next_field(int32_t* code);

  // Drops the work arrays (the edition closes or another opens).
  void release();

  // --- What the last searches left ---
  // The product marks (0, 1 context, 255 found) and relevance of the last product pass.
  const std::vector<uint8_t>& product_marks() const { return product_marks_; }
  const std::vector<int32_t>& product_relevance() const { return product_relevance_; }
  bool product_open(int32_t item) const;
  const std::vector<zeq_product_hit>& product_hits() const { return product_hits_; }
  const std::vector<zeq_region_hit>& region_hits() const { return region_hits_; }
  // The fields in which a company of the last full search holds every keyword (first words only).
  uint32_t company_fields(int32_t company) const;
  // Companies appended by the last full or field search.
  int32_t last_count() const { return last_count_; }

 private:
  // One pass of the full search in a language; false when nothing was found.
  bool full_search_in(uint8_t language, const char* phrase, int32_t* count);
  // Every entry's bit on the items a link table gives for it (the first eight entries).
  // key_of(i) gives the key of entry i; relevance: keyword 0 sets the product relevance.
  void mark_products(KeyWord_user* keywords, uint8_t language, bool relevance);
  // The companies linked to classification items of level "5" or "6" that match every keyword
  // become full matches (a new full match gets field mask 0).
  void mark_product_companies(KeyWord_user* keywords, uint8_t language, uint8_t full);
  // Appends the companies whose marks equal the full mask; the count; the union of their masks.
  int32_t append_full_matches(brz_list_abs* list, uint8_t full, uint32_t* fields);
  // Sizes the arrays for the open edition and clears what the last search wrote; false when a
  // part is missing.
  bool size_companies();
  bool size_products();
  bool size_geography();
  // Whether the full search's walk of keyword i must mark the company: a company without the
  // first keyword can never hold them all, and its field mask stays 0 whatever the later
  // keywords give, so they pass it by (the walk then touches few companies when a later keyword
  // is frequent).
  bool holds_first(int32_t i, int32_t company) const { return i == 0 || (company_marks_.mark(company) & 1u) != 0; }
  // Appends a company number; skips one outside the map.
  bool append(brz_list_abs* list, int32_t company);
  // Counts an ID outside its array; note_outside_ids logs the count once.
  void count_outside() { ++outside_ids_; }
  void note_outside_ids(const char* search);
  // The context mark of a product item: mark 1 unless found, relevance set or added, open.
  void make_context(int32_t item, int32_t relevance, bool add);
  bool valid_product(int32_t item) const {
    return item >= 0 && static_cast<size_t>(item) < product_marks_.size();
  }

  zeq_database_Ex* database_;
  bool relevance_order_ = false;
  bool compact_ = false;
  bool follow_references_ = false;
  int32_t region_ = -1;
  int32_t field_cursor_ = -1;
  int32_t last_count_ = 0;
  int64_t outside_ids_ = 0;

  const zeq_map* sized_map_ = nullptr;
  const void* sized_geography_ = nullptr;
  zeq_company_marks company_marks_;
  std::vector<uint8_t> product_marks_;
  std::vector<int32_t> product_relevance_;
  std::vector<bool> product_open_;
  std::vector<uint8_t> geography_marks_;
  const void* sized_products_ = nullptr;
  bool company_masks_set_ = false;  // a search since the last clear may have set field masks
  // The companies the product links of a full search give, one bit a company.
  std::vector<uint64_t> product_companies_;
  zeq_touched_set product_touched_;
  zeq_touched_set geography_touched_;
  std::vector<zeq_product_hit> product_hits_;
  std::vector<zeq_region_hit> region_hits_;
};

// The full mask of `count` taking keywords: (1 << count) - 1, 255 from eight on; 0 for none.
uint8_t zeq_full_mask(int32_t count);

#endif  // BRZ_PAGES_ZEQ_SEARCH_H_
