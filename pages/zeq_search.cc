// The keyword, product, geography and field searches and the company selections of zeq_search.
#include "pages/zeq_search.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/site_lists.h"
#include "lexicon/built_in_texts.h"
#include "lexicon/keyword_user.h"
#include "model/company_map.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/link_abs.h"
#include "model/range_guides.h"
#include "model/search_receiver.h"
#include "model/zeq_database_ex.h"
#include "pages/zeq_search_tables.h"
#include "storage/coding.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Answers searches and selections by walking link tables from a key to the IDs stored under it.
// Each keyword that takes part owns one bit of a one-byte mark; a product or company matches when
// its mark equals zeq_full_mask of the keyword count, while a region needs just one of the bits. A
// search first sizes or clears its marks, which live on between searches, then walks the tables,
// then gathers the touched items for a receiver or list. IDs beyond the marks are counted, skipped
// and logged. The selections at the end list companies by region or link kind, without keywords.
constexpr BuiltInText kNothingFound{"geo_nothing", "ничего не найдено"};
constexpr BuiltInText kTryAgain{"geo_try_again", "уточните ввод и провторите поиск"};
constexpr BuiltInText kAllCompanies{"ALL_COMPANIES", "ВСЕ КОМПАНИИ"};
// The first letter of each id is the link kind that companies_by_link compares with; these kinds
// have no guide to name them.
constexpr BuiltInText kLinkTitles[] = {
    {"9", "Все компании импортеры"},  {"A", "Все компании экспортеры"},
    {"E", "Все компании с E-mail"},   {"F", "Все компании с WWW"},
    {"G", "Все компании с факсами"},
};
constexpr size_t kTitleSize = 256;

// Where the keyword of a stored key lies.
constexpr int32_t kKwd1KeywordAt = 9;
// In these keys the field mask follows the keyword directly, so full_search_in finds it at 5 plus
// the keyword size of the table's key form.
constexpr int32_t kKwd2KeywordAt = 5;

// The keyword entries that take part.
int32_t taking_part(const KeyWord_user* keywords) {
  // Each entry needs its own bit in a one-byte mark, so entries past the limit are left out of the
  // search. With no entries last_entry() is -1 and the count is 0.
  return std::min(keywords->last_entry() + 1, zeq_search::kMaxKeywords);
}

bool exact_entry(const KeyWordEntry& entry) { return entry.significance == 0; }

// Walks the IDs that a keyword table links to one keyword entry. An exact entry ends at the
// first stored word that differs from it (the table is opened for prefixes, and the equal word
// sorts first); on_id(id, equal, first_word) gets whether the stored word equals the keyword
// and whether it is the first word that matched, and may return false to end the walk;
// on_record(item) each new table record.
template <typename OnId, typename OnRecord>
void walk_keyword(link_abs* table, link_Key_abs* key, link_ID* id, int32_t keyword_at,
                  int32_t keyword_size, const char* keyword, bool exact, OnId on_id, OnRecord on_record) {
  // The keyword is cut to what a stored field can hold beside its closing NUL, so a long keyword
  // can still equal its shortened stored form.
  const std::string cut(keyword, strnlen(keyword, static_cast<size_t>(keyword_size - 1)));
  std::string first_word;
  bool have_first = false;
  bool equal = false;
  bool first = false;
  for (bool more = table->first(id, key); more; more = table->next(id)) {
    // One record can carry many IDs. The word is read and compared only when the walk has moved to
    // a new record; equal and first then hold for all IDs of that record.
    if (table->moved()) {
      const char* stored = reinterpret_cast<const char*>(table->current_item()) + keyword_at;
      const std::string word(stored, strnlen(stored, static_cast<size_t>(keyword_size)));
      equal = word == cut;
      if (exact && !equal) break;
      if (!have_first) {
        first_word = word;
        have_first = true;
      }
      // Words are compared, not record numbers: the first word may go on through several records,
      // and all of them count as first.
      first = word == first_word;
      on_record(table->current_item());
    }
    // A callback that returns nothing cannot end the walk; only one returning bool is asked
    // whether to go on.
    if constexpr (std::is_same_v<std::invoke_result_t<OnId&, const link_ID&, bool, bool>, bool>) {
      if (!on_id(*id, equal, first)) break;
    } else {
      on_id(*id, equal, first);
    }
  }
}

// Walks a table of the first keyword table's key form ("kwd1", "rlv") for one keyword entry:
// on_id(id, whether the stored word equals the keyword), which may return false to end the walk.
template <typename Id, typename OnId>
void walk_kwd1_entry(link_abs* table, const KeyWordEntry& entry, int32_t geography, uint32_t field,
                     uint8_t language, OnId on_id) {
  const bool exact = exact_entry(entry);
  zeq_kwd1_link_key key(exact);
  key.set(geography, field, language, entry.keyword);
  Id id;
  // The walk fills id through its base class link_ID, while the callback gets the full Id, so a
  // caller can read what its own type adds, such as the relevance in mark_products.
  walk_keyword(
      table, &key, &id, kKwd1KeywordAt, kLinkKeywordSize, entry.keyword, exact,
      [&](const link_ID&, bool equal, bool) { return on_id(id, equal); }, [](const uint8_t*) {});
}

// walk_kwd1_entry for each entry that takes part: on_id(entry index, id, equal).
template <typename Id, typename OnId>
void walk_kwd1_entries(link_abs* table, KeyWord_user* keywords, int32_t geography, uint32_t field,
                       uint8_t language, OnId on_id) {
  const int32_t count = taking_part(keywords);
  for (int32_t i = 0; i < count; ++i) {
    // The inner callback returns nothing, so every entry is walked to its end; a caller that wants
    // to stop early uses walk_kwd1_entry directly.
    walk_kwd1_entry<Id>(table, keywords->entry(i), geography, field, language,
                        [&](const Id& id, bool equal) { on_id(i, id, equal); });
  }
}

// The entries that take part, those the table links to the fewest IDs first (equal counts in
// entry order).
std::vector<int32_t> rarest_first(link_abs* table, KeyWord_user* keywords, int32_t geography, uint32_t field,
                                  uint8_t language) {
  const int32_t count = taking_part(keywords);
  std::vector<int32_t> order;
  std::vector<int64_t> ids;
  for (int32_t i = 0; i < count; ++i) {
    order.push_back(i);
    // A single keyword needs no order, so the counting walk over the table is spared.
    if (count == 1) break;
    const KeyWordEntry& entry = keywords->entry(i);
    zeq_kwd1_link_key key(exact_entry(entry));
    key.set(geography, field, language, entry.keyword);
    ids.push_back(table->count_ids(&key));
  }
  if (count > 1) {
    // ids is indexed by entry number, which works because both vectors were filled in entry order.
    // Counts of 500, 3 and 40 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return ids[a] < ids[b]; });
  }
  return order;
}

// A text in double quotes, cut to the size.
void quote_title(char* title, size_t size) {
  if (title == nullptr || size == 0) return;
  // Built in a string of its own, as title is both the source and the target of the copy.
  const std::string quoted = std::string("\"") + title + "\"";
  StrCheckCopy(title, quoted.c_str(), size);
}

}  // namespace

// The mark of an item that holds all of the first count keywords: 3 keywords give binary 111,
// which is 7. No keywords give 0, which equals the mark of an untouched item, so callers must not
// take 0 for a match.
uint8_t zeq_full_mask(int32_t count) {
  if (count <= 0) return 0;
  if (count >= zeq_search::kMaxKeywords) return 255;
  return static_cast<uint8_t>((1u << count) - 1);
}

bool zeq_search::product_open(int32_t item) const {
  // The marks are empty before the first search and after release(), so the bounds test also
  // answers "not open" then.
  return item >= 0 && static_cast<size_t>(item) < product_open_.size() && product_open_[item];
}

uint32_t zeq_search::company_fields(int32_t company) const {
  return company >= 0 && static_cast<size_t>(company) < company_marks_.size() ? company_marks_.mask(company) : 0;
}

// Gives the memory of the marks and hits back. The sized_ pointers are nulled as well, so the next
// search finds a mismatch and builds its arrays anew instead of clearing ones that are gone.
void zeq_search::release() {
  sized_map_ = nullptr;
  sized_geography_ = nullptr;
  for (auto* marks : {&product_marks_, &geography_marks_}) {
    // clear() alone keeps the capacity; only together with this request is the memory given up.
    marks->clear();
    marks->shrink_to_fit();
  }
  company_marks_.reset(0);
  product_companies_ = {};
  sized_products_ = nullptr;
  for (auto* touched : {&product_touched_, &geography_touched_}) touched->reset(0);
  product_relevance_ = {};
  product_open_ = {};
  product_hits_ = {};
  region_hits_ = {};
}

bool zeq_search::size_companies() {
  zeq_map* map = database_->get_map();
  if (map == nullptr) return false;
  const size_t count = static_cast<size_t>(map->fsa_LastIndex() + 1);
  // Both the map and its count are compared, so marks sized for another map, or for a map that has
  // since grown, are not reused.
  if (map != sized_map_ || company_marks_.size() != count) {
    company_marks_.reset(count);
    sized_map_ = map;
  } else {
    // A field search sets no field masks: they are all 0 still.
    company_marks_.clear(company_masks_set_);
  }
  // Reset only after clear() has used it. full_search_in sets it again before it writes masks; a
  // mask written with the flag still false would survive into the next search.
  company_masks_set_ = false;
  return true;
}

bool zeq_search::size_products() {
  brz9_integrated_products* products = database_->get_products();
  if (products == nullptr || products->classifier() == nullptr) return false;
  const size_t count = static_cast<size_t>(products->classifier()->last_index() + 1);
  if (products != sized_products_ || product_marks_.size() != count) {
    product_marks_.assign(count, 0);
    product_relevance_.assign(count, 0);
    product_open_.assign(count, false);
    product_touched_.reset(count);
    sized_products_ = products;
  } else {
    // The touched set gets two ways to clear, one item at a time or everything at once. Both must
    // reset the same three arrays, or a value of the last search would show up in this one.
    product_touched_.clear(
        [this](int32_t item) {
          product_marks_[item] = 0;
          product_relevance_[item] = 0;
          product_open_[item] = false;
        },
        [this] {
          std::fill(product_marks_.begin(), product_marks_.end(), 0);
          std::fill(product_relevance_.begin(), product_relevance_.end(), 0);
          std::fill(product_open_.begin(), product_open_.end(), false);
        });
  }
  return true;
}

bool zeq_search::size_geography() {
  brz9_geo* geo = database_->get_geo();
  if (geo == nullptr) return false;
  if (geo != sized_geography_) {
    size_t count = 0;
    int32_t item = -1;
    // The count is the highest index plus one, not the number of items, so gaps do no harm: items
    // 0, 3 and 7 need 8 marks. The walk runs only when the guide has changed.
    for (bool more = geo->first(&item); more; more = geo->next(&item)) {
      count = std::max(count, static_cast<size_t>(item) + 1);
    }
    geography_marks_.assign(count, 0);
    geography_touched_.reset(count);
    sized_geography_ = geo;
  } else {
    geography_touched_.clear([this](int32_t item) { geography_marks_[item] = 0; },
                             [this] { std::fill(geography_marks_.begin(), geography_marks_.end(), 0); });
  }
  return true;
}

void zeq_search::note_outside_ids(const char* search) {
  if (outside_ids_ > 0) {
    char line[128];
    std::snprintf(line, sizeof line, "%s: %lld IDs outside their table skipped", search,
                  static_cast<long long>(outside_ids_));
    Brz_WriteToLogFile(line);
  }
  // Zeroed even when nothing was logged, so that each search reports only its own skipped IDs.
  outside_ids_ = 0;
}

bool zeq_search::append(brz_list_abs* list, int32_t company) {
  if (list == nullptr) return false;
  char record[4];
  EncodeInt32(record, company);
  return list->add_item(record);
}

// --- Product search ---

void zeq_search::mark_products(KeyWord_user* keywords, uint8_t language, bool relevance) {
  // Sets bit i for each product linked to keyword i. The marks hold raw keyword bits afterwards;
  // the caller compares them with the full mask. size_products must have run before, as it sizes
  // and clears the arrays written here.
  zeq_rlv_link* table = database_->get_rlv_link();
  if (table == nullptr) return;
  walk_kwd1_entries<link_kw_rlw_ID>(
      table, keywords, -1, kProductKeywordField, language,
      [&](int32_t i, const link_kw_rlw_ID& id, bool equal) {
        const int32_t item = id.id();
        if (!valid_product(item)) return count_outside();
        product_marks_[item] |= static_cast<uint8_t>(1u << i);
        product_touched_.add(item);
        // Only the first keyword gives a relevance; the others just decide whether the product
        // matches.
        if (relevance && i == 0) {
          // A stored relevance below 0 counts as 0.
          const int32_t stored = std::max(id.relevance(), 0);
          const int32_t weight = equal ? 2500 : 1500;
          // The lower the stored relevance, the higher the result: an equal word stored with 0
          // gives 2500 and with 4 gives 500, a mere prefix stored with 4 gives 300. The floor of 0
          // above keeps the divisor at 1 or more. A later ID for the same product replaces the
          // value.
          product_relevance_[item] = weight / (stored + 1);
        }
      });
}

// Puts an item into the result because something related to it was found, and opens it. With add
// the relevance piles up, so a group that gets 100 for each of three found products gains 300;
// without add the last value stands.
void zeq_search::make_context(int32_t item, int32_t relevance, bool add) {
  if (!valid_product(item)) return count_outside();
  product_touched_.add(item);
  // A product found by its own words stays found; context never lowers it.
  if (product_marks_[item] != kFound) product_marks_[item] = kContext;
  if (add) product_relevance_[item] += relevance;
  else product_relevance_[item] = relevance;
  product_open_[item] = true;
}

// Works in three passes over the touched products: keyword bits become found or nothing, found
// products then pull in their context by level, and what is still marked becomes a hit. A test
// stops after the first pass, leaves no hits and is not logged.
bool zeq_search::product_search(uint8_t language, const char* phrase, char scheme, bool test) {
  product_hits_.clear();
  brz9_integrated_products* products = database_->get_products();
  KeyWord_user* keywords = database_->keyword_user_for(language);
  bool found = false;
  if (products != nullptr && keywords != nullptr && size_products() &&
      keywords->build_keywords(phrase)) {
    const char letter = relevance_order_ ? 'P' : scheme;
    database_->products_scheme()->set_scheme(letter);
    mark_products(keywords, language, !test);
    const uint8_t full = zeq_full_mask(taking_part(keywords));
    bool any = false;
    product_touched_.each([&](int32_t item) {
      uint8_t& mark = product_marks_[item];
      // From here on a mark is a state and no longer a set of keyword bits. With two keywords full
      // is 3, so a product marked 1 or 2 held only one of them and drops out.
      mark = mark == full ? kFound : 0;
      any = any || mark == kFound;
      return true;
    });
    if (test) {
      note_outside_ids("product_search");
      return any;
    }
    // An order by relevance uses scheme letter P, so the special handling of scheme K applies only
    // without it.
    const bool scheme_k = letter == 'K' && !relevance_order_;
    fsa_all_complex_ps* classifier = products->classifier();
    char record[kIntegraItemSize];
    // Context items are added to the touched set during this pass; the pass that builds the hits
    // walks the set afresh and so meets them all.
    product_touched_.each([&](int32_t item) {
      if (product_marks_[item] == 0 || !classifier->item_at(item, record)) return true;
      const integra_item it = integra_item::decode(record);
      int32_t parent = -1;
      switch (it.level) {
        case '2':
        case '3':
          product_marks_[item] = 0;
          break;
        case '4':
          if (!scheme_k) product_marks_[item] = 0;
          break;
        case '5':
          // Level 5 is itself a group; under scheme K its parent comes in too, with relevance 1,
          // so that the found group has an opened place to stand under.
          if (scheme_k && products->parent(&parent, item)) make_context(parent, 1, false);
          break;
        case '6': {
          // The first path entry of a level 6 product is the group it belongs to. The group
          // becomes context, and under scheme K so does the group's parent.
          const int32_t group = it.path[0].item;
          if (valid_product(group)) {
            make_context(group, 100, true);
            if (scheme_k && products->parent(&parent, group)) make_context(parent, 1, false);
          }
          break;
        }
        case '8': {
          // Level 8 items are references to other products. When references are not followed they
          // leave the result altogether.
          if (!follow_references_) {
            product_marks_[item] = 0;
            break;
          }
          int32_t target = -1;
          char other[kIntegraItemSize];
          for (bool more = classifier->first_of_code(item, static_cast<char>(language), &target, other);
               more; more = classifier->next_of_code(&target, other)) {
            if (!valid_product(target)) {
              count_outside();
              continue;
            }
            const integra_item linked = integra_item::decode(other);
            if (linked.mark == kIntegraListed) {
              product_marks_[target] = 0;
              continue;
            }
            // A target whose path starts at level 5 is passed over: neither it nor its path is
            // marked for this reference.
            if (linked.path[0].level == '5') continue;
            for (const integra_path_entry& step : linked.path) {
              // The path entries in use come first; a level outside 5 to 9 ends them.
              if (step.level < '5' || step.level > '9') break;
              if (!valid_product(step.item)) {
                count_outside();
                continue;
              }
              make_context(step.item, step.level == '5' ? 5 : 20, true);
              if (step.level == '5' && scheme_k && products->parent(&parent, step.item))
                make_context(parent, 1, false);
            }
            // The target counts as found, with the relevance of the reference, unless its first
            // path item is already found by its own words.
            if (!valid_product(linked.path[0].item) || product_marks_[linked.path[0].item] != kFound) {
              product_touched_.add(target);
              product_marks_[target] = kFound;
              product_relevance_[target] = product_relevance_[item];
            }
          }
          break;
        }
        default:
          break;
      }
      return true;
    });
    Search_res_receiver_abs* receiver = database_->search_receiver();
    if (receiver != nullptr) receiver->begin_products(true, true);
    product_touched_.each([&](int32_t item) {
      if (product_marks_[item] == 0 || !classifier->item_at(item, record)) return true;
      const char level = record[kIntegraLevelOffset];
      int32_t child = -1;
      zeq_product_hit hit;
      hit.item = item;
      std::memcpy(hit.record, record, sizeof record);
      hit.not_free_product = level != '8';
      // Relevance is subtracted, so a more relevant product has the smaller order value. Without
      // relevance order all hits share kOrderBase.
      hit.order = relevance_order_ ? kOrderBase - product_relevance_[item] : kOrderBase;
      bool listed = true;
      switch (level) {
        case '4':
          listed = scheme_k;
          hit.first_flag = true;
          hit.second_flag = product_open_[item];
          break;
        case '5':
          hit.first_flag = true;
          // A compact result shows level 5 groups closed, in keeping with the level 6 and 8 items
          // it leaves out below.
          hit.second_flag = compact_ ? false : static_cast<bool>(product_open_[item]);
          break;
        case '6': {
          listed = !compact_;
          const bool children = products->first_child(&child, item);
          hit.first_flag = children;
          // A level 6 item is opened only when it has children and is present as context; one
          // found by its own words stays closed.
          hit.second_flag = children && product_marks_[item] != kFound;
          break;
        }
        case '8':
          listed = !compact_;
          break;
        default:
          hit.first_flag = true;
          hit.second_flag = true;
          break;
      }
      if (!listed) return true;
      product_hits_.push_back(hit);
      if (receiver != nullptr) receiver->add_product(item, hit.order);
      return true;
    });
    if (receiver != nullptr) receiver->end_products();
    found = !product_hits_.empty();
  }
  note_outside_ids("product_search");
  if (!test) database_->log_search_event("PS", nullptr, language, phrase, found);
  return found;
}

// --- Geography search ---

bool zeq_search::geo_search(uint8_t language, const char* phrase, bool test) {
  region_hits_.clear();
  brz9_geo* geo = database_->get_geo();
  zeq_kwd1_link* table = database_->get_kwd1_link();
  KeyWord_user* keywords = database_->keyword_user_for(language);
  bool found = false;
  if (geo != nullptr && table != nullptr && keywords != nullptr && size_geography() &&
      keywords->build_keywords(phrase)) {
    const int32_t taking = taking_part(keywords);
    walk_kwd1_entries<link_ID>(table, keywords, -1, kGeographyKeywordField, language,
                               [&](int32_t i, const link_ID& id, bool) {
                                 const int32_t item = id.id();
                                 if (item < 0 || static_cast<size_t>(item) >= geography_marks_.size())
                                   return count_outside();
                                 geography_marks_[item] |= static_cast<uint8_t>(1u << i);
                                 geography_touched_.add(item);
                               });
    const uint8_t full = zeq_full_mask(taking);
    const int32_t count = static_cast<int32_t>(geography_marks_.size());
    const bool walked = geography_touched_.each([&](int32_t item) {
      uint8_t& mark = geography_marks_[item];
      if (mark == 0) return true;
      // Any shared bit passes: with two keywords full is 3, and marks 1, 2 and 3 all stay.
      if (!geo->in_scope(item) || (mark & full) == 0) {
        mark = 0;
        return true;
      }
      // Stopping makes each() return false, which is why the test below answers with !walked.
      if (test) return false;
      int32_t at = item;
      int32_t parent = -1;
      // A chain of parents cannot be longer than the number of items, so the bound ends the climb
      // even if the parent links form a loop.
      for (int32_t depth = 0; depth < count; ++depth) {
        geo->parent(&parent, at);
        if (parent < 0 || parent >= count) break;
        geography_touched_.add(parent);
        geography_marks_[parent] = kFound;
        at = parent;
      }
      return true;
    });
    if (test) {
      note_outside_ids("geo_search");
      return !walked;
    }
    Search_res_receiver_abs* receiver = database_->search_receiver();
    if (receiver != nullptr) receiver->begin_regions(true, true);
    geography_touched_.each([&](int32_t item) {
      if (geography_marks_[item] == 0) return true;
      region_hits_.push_back({item, geography_marks_[item] == kFound});
      if (receiver != nullptr) receiver->add_region(item, 0);
      return true;
    });
    if (receiver != nullptr) receiver->end_regions();
    found = !region_hits_.empty();
  }
  note_outside_ids("geo_search");
  if (test) return false;
  // Without the guide or the index (damaged: the database has told it) nothing was searched.
  if (!found && geo != nullptr && table != nullptr) {
    database_->queue_search_message(kSearchCaptionLanguage, BuiltInTextDefault(kNothingFound));
    database_->queue_search_message(kSearchCaptionLanguage, BuiltInTextDefault(kTryAgain));
  }
  database_->log_search_event("GEO", nullptr, language, phrase, found);
  return found;
}

// --- Company searches ---

void zeq_search::mark_product_companies(KeyWord_user* keywords, uint8_t language, uint8_t full) {
  brz9_integrated_products* products = database_->get_products();
  if (products == nullptr || !size_products()) return;
  mark_products(keywords, language, false);
  // The items' companies come in runs spread over the whole edition: they go into a bit set
  // first, which stays in the cache however they come, and the marks are then written in one
  // ascending pass (marking a company twice leaves what marking it once does). The link table is
  // opened for the first item that takes part: a phrase that no product holds never reads it.
  const size_t companies = company_marks_.size();
  zeq_main_link* links = nullptr;
  bool linked = false;
  product_touched_.each([&](int32_t item) {
    // All keywords must meet in one product; keywords spread over two products of a company do not
    // count here.
    if (product_marks_[item] != full) return true;
    const char level = products->level_of_item(item);
    if (level != '5' && level != '6') return true;
    if (!linked) {
      links = database_->get_main_link();
      if (links == nullptr) return false;
      product_companies_.assign((companies + 63) / 64, 0);
      linked = true;
    }
    uint64_t* bits = product_companies_.data();
    auto mark = [&](int32_t id) {
      // As an unsigned number a negative ID becomes huge (-1 is 4294967295), so the one comparison
      // below rejects it along with IDs past the end.
      const uint32_t company = static_cast<uint32_t>(id);
      if (company >= companies) return count_outside();
      // Company 70 goes to word 1, bit 6, the layout that write_word expects.
      bits[company >> 6] |= uint64_t{1} << (company & 63u);
    };
    zeq_main_link_key key(region_, '2', item);
    link_ID id;
    if (!links->first(&id, &key)) return true;
    mark(id.id());
    const int64_t step = links->id_size();  // the size of a link_ID, as first checked
    const uint8_t* run = nullptr;
    // first() has given just one ID; the others come as runs of stored IDs, each lying step bytes
    // after the one before.
    for (int64_t count = links->next_run(&run); count > 0; count = links->next_run(&run)) {
      for (int64_t k = 0; k < count; ++k) mark(DecodeInt32(run + k * step));
    }
    return true;
  });
  if (!linked) return;
  for (size_t at = 0; at < product_companies_.size(); ++at) {
    const uint64_t word = product_companies_[at];
    if (word == 0) continue;
    company_marks_.write_word(at, word, [full](zeq_company_marks::work& work) {
      // A company that had only some keywords in its own texts carries a mask for just those, so
      // it is dropped when the product completes the match. One that was already full keeps its
      // fields.
      if (work.mark != full) work.set_mask(0);
      work.mark = full;
    });
  }
}

int32_t zeq_search::append_full_matches(brz_list_abs* list, uint8_t full, uint32_t* fields) {
  int32_t count = 0;
  // With no keywords full is 0, which a mark without any keyword equals as well, so nothing may be
  // gathered.
  if (full == 0) return count;
  // The companies found go to the list in runs, which a stored list takes a page at a time.
  constexpr size_t kRun = 1024;
  int32_t run[kRun];
  size_t held = 0;
  company_marks_.each([&](int32_t company, const zeq_company_marks::work& work) {
    if (work.mark != full) return true;
    run[held++] = company;
    if (held == kRun) {
      if (list != nullptr) list->add_numbers(run, held);
      held = 0;
    }
    if (fields != nullptr) *fields |= work.mask();
    ++count;
    return true;
  });
  // The last run is seldom full: 2500 companies go out as 1024, 1024 and here 452.
  if (list != nullptr && held > 0) list->add_numbers(run, held);
  return count;
}

// One attempt at a full search in one language. Keyword bits and field masks come from the second
// keyword table, companies found through products are added, and then the full marks are gathered.
// It returns false without touching the count when it lacks its keywords, table or map.
bool zeq_search::full_search_in(uint8_t language, const char* phrase, int32_t* count) {
  KeyWord_user* keywords = database_->keyword_user_for(language);
  zeq_kwd2_link* table = database_->get_kwd2_link();
  if (keywords == nullptr || table == nullptr || !size_companies()) return false;
  if (!keywords->build_keywords(phrase)) return false;
  const bool long_keys = table->long_keys();
  const int32_t keyword_size = long_keys ? kLinkLongKeywordSize : kLinkKeywordSize;
  const int32_t mask_at = kKwd2KeywordAt + keyword_size;
  const int32_t taking = taking_part(keywords);
  // Set before the first mask is written, so the next size_companies clears the masks too.
  company_masks_set_ = true;
  for (int32_t i = 0; i < taking; ++i) {
    const KeyWordEntry& entry = keywords->entry(i);
    const bool exact = exact_entry(entry);
    zeq_kwd2_link_key_R2 long_key(exact);
    zeq_kwd2_link_key_R3 short_key(exact);
    zeq_kwd2_link_key* key = long_keys ? static_cast<zeq_kwd2_link_key*>(&long_key) : &short_key;
    key->set(region_, language, entry.keyword, 0xffffffffu);
    kwd2_rlw_ID id;
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    walk_keyword(
        table, key, &id, kKwd2KeywordAt, keyword_size, entry.keyword, exact,
        [&](const link_ID&, bool, bool first) {
          const int32_t company = id.id();
          if (company < 0 || static_cast<size_t>(company) >= company_marks_.size()) return count_outside();
          if (!holds_first(i, company)) return;
          zeq_company_marks::work& work = company_marks_.at(company);
          work.mark |= bit;
          if (!first) return;
          // The first keyword sets the mask and each later one narrows it: binary 110 and then 011
          // leaves 010. Only records of the first matched word take part; other words with the
          // same beginning set the keyword bit alone.
          work.set_mask(i == 0 ? id.mask() : work.mask() & id.mask());
        },
        [&](const uint8_t* item) { keywords->add_found_fields(i, DecodeFixed32(item + mask_at)); });
  }
  const uint8_t full = zeq_full_mask(taking);
  // Must come after the keyword walks, since it judges by the marks they left, and before the
  // gathering, so that companies known only by their products are listed.
  mark_product_companies(keywords, language, full);
  Search_res_receiver_abs* receiver = database_->search_receiver();
  uint32_t fields = 0;
  const int32_t found = append_full_matches(receiver != nullptr ? receiver->result_list() : nullptr, full, &fields);
  if (count != nullptr) *count = found;
  last_count_ = found;
  keywords->set_found_fields_union(fields);
  database_->set_infobox_words(keywords, found);
  if (receiver != nullptr) receiver->spare8();
  return found > 0;
}

bool zeq_search::full_search(uint8_t language, const char* phrase, int32_t* count) {
  if (count != nullptr) *count = 0;
  last_count_ = 0;
  bool found = full_search_in(language, phrase, count);
  // Nothing found in the given language leads to a second attempt under language 0. It starts from
  // cleared marks, so bits of the two attempts never mix.
  if (!found && language != 0) found = full_search_in(0, phrase, count);
  note_outside_ids("full_search");
  return found;
}

// Searches one field. Given keywords are used as they were built and the phrase is not read; a
// given list takes the companies in place of the receiver's. A test adds to no list and leaves
// last_count_ at 0.
bool zeq_search::field_search(uint8_t language, const char* phrase, int32_t type, brz_list_abs* list,
                              bool test, KeyWord_user* keywords) {
  last_count_ = 0;
  const uint32_t field = zeq_field_search_bit(type);
  zeq_kwd1_link* table = database_->get_kwd1_link();
  if (field == 0 || table == nullptr || !size_companies()) return false;
  // Some types are stored under language 0. Only the table key changes; the keywords are still
  // built for the language asked for.
  const uint8_t key_language = zeq_field_search_language0(type) ? 0 : language;
  if (keywords == nullptr) {
    keywords = database_->keyword_user_for(language);
    if (keywords == nullptr) keywords = database_->keyword_user_for(2);
    if (keywords == nullptr || !keywords->build_keywords(phrase)) return false;
  }
  const int32_t taking = taking_part(keywords);
  // The rarest keyword first; each later one marks only the companies holding every keyword
  // walked before it (a field search sets no field masks, so only the full marks count). Once no
  // company holds the keywords walked, the later ones can mark none and are not walked; a test is
  // answered by the first company that holds them all.
  uint8_t walked = 0;
  const std::vector<int32_t> order = rarest_first(table, keywords, region_, field, key_language);
  for (size_t k = 0; k < order.size(); ++k) {
    // The bit belongs to the entry, not to its place in the order. For the order 1, 2, 0 walked
    // grows from 2 to 6 to 7, which is the full mask of three keywords.
    const uint8_t bit = static_cast<uint8_t>(1u << order[k]);
    const uint8_t holding = walked | bit;
    const bool answers = test && k + 1 == order.size();
    bool held = false;
    walk_kwd1_entry<link_ID>(table, keywords->entry(order[k]), region_, field, key_language,
                             [&](const link_ID& id, bool) {
                               const int32_t company = id.id();
                               if (company < 0 || static_cast<size_t>(company) >= company_marks_.size()) {
                                 count_outside();
                                 return true;
                               }
                               // mark() only reads, so a company turned away here is not entered
                               // among the written ones, as at() would do. That keeps the work
                               // array small when a common keyword follows a rare one.
                               if (walked != 0 && (company_marks_.mark(company) & walked) != walked) return true;
                               company_marks_.at(company).mark |= bit;
                               held = true;
                               return !answers;
                             });
    walked = holding;
    if (!held) break;
  }
  note_outside_ids("field_search");
  const uint8_t full = zeq_full_mask(taking);
  if (test) {
    // The walk stops at the first company with a full mark, and each() then returns false, so the
    // negation means that one was found.
    return full != 0 && !company_marks_.each(
                            [&](int32_t, const zeq_company_marks::work& work) { return work.mark != full; });
  }
  if (list == nullptr) {
    Search_res_receiver_abs* receiver = database_->search_receiver();
    list = receiver != nullptr ? receiver->result_list() : nullptr;
  }
  last_count_ = append_full_matches(list, full, nullptr);
  return last_count_ > 0;
}

bool zeq_search::company_search(uint8_t language, const char* phrase, int32_t type, int32_t* count) {
  bool found = false;
  if (type == kSearchFull) {
    found = full_search(language, phrase, count);
  } else {
    found = field_search(language, phrase, type, nullptr, false, nullptr);
    if (count != nullptr) *count = last_count_;
  }
  // Neither full_search nor field_search logs, so this is the one entry a company search leaves,
  // whichever way it went.
  database_->log_search_event("Cmp", zeq_search_type_key(type), language, phrase, found);
  return found;
}

// --- Selections ---

bool zeq_search::all_companies(brz_list_abs* list, int32_t region, uint8_t* language, char* title,
                               size_t size) {
  int32_t appended = 0;
  uint8_t title_language = kSearchCaptionLanguage;
  if (region == -1) {
    zeq_map* map = database_->get_map();
    const int64_t last = map != nullptr ? map->fsa_LastIndex() : -1;
    // The 64-bit counter can pass INT32_MAX and end the loop, where a 32-bit one would overflow.
    // Without a map last is -1 and nothing is added.
    for (int64_t n = 0; n <= last && n <= INT32_MAX; ++n) appended += append(list, static_cast<int32_t>(n)) ? 1 : 0;
    char text[kTitleSize];
    database_->talk_text(kAllCompanies.id, kSearchCaptionLanguage, BuiltInTextDefault(kAllCompanies), text,
                         sizeof text, &title_language);
    if (title != nullptr) StrCheckCopy(title, text, size);
  } else {
    zeq_main_link* links = database_->get_main_link();
    zeq_map* map = database_->get_map();
    const int64_t last = map != nullptr ? map->fsa_LastIndex() : -1;
    if (links != nullptr) {
      zeq_main_link_key key(-1, '1', region);
      link_ID id;
      for (bool more = links->first(&id, &key); more; more = links->next(&id)) {
        // Links are checked against the map's last index before they are added; without a map last
        // is -1, so every ID counts as outside.
        if (id.id() < 0 || id.id() > last) {
          count_outside();
          continue;
        }
        appended += append(list, id.id()) ? 1 : 0;
      }
    }
    brz9_geo* geo = database_->get_geo();
    title_language = database_->data_language();
    if (title != nullptr && size > 0) {
      // Emptied first, so without a geography guide the title is just a pair of quotes and not
      // what the caller's buffer held.
      title[0] = '\0';
      if (geo != nullptr) geo->name(region, &title_language, title, size);
      quote_title(title, size);
    }
    note_outside_ids("all_companies");
  }
  if (language != nullptr) *language = title_language;
  return appended > 0;
}

bool zeq_search::companies_by_link(brz_list_abs* list, char kind, int32_t item, int32_t geography,
                                   uint8_t* language, char* title, size_t size) {
  int32_t appended = 0;
  zeq_main_link* links = database_->get_main_link();
  zeq_map* map = database_->get_map();
  const int64_t last = map != nullptr ? map->fsa_LastIndex() : -1;
  if (links != nullptr) {
    // The kind selects the sort of link and item the entry within it; geography narrows the
    // companies further.
    zeq_main_link_key key(geography, kind, item);
    link_ID id;
    for (bool more = links->first(&id, &key); more; more = links->next(&id)) {
      if (id.id() < 0 || id.id() > last) {
        count_outside();
        continue;
      }
      appended += append(list, id.id()) ? 1 : 0;
    }
  }
  note_outside_ids("companies_by_link");
  uint8_t title_language = database_->data_language();
  char text[kTitleSize] = {};
  brz_guide_abs* guide = nullptr;
  // The same kind that chose the links chooses the guide naming the item. A kind without a guide
  // here falls back to the fixed titles; if none fits, text stays empty and the title is an empty
  // pair of quotes.
  if (kind >= '2' && kind <= '5') guide = database_->get_products();
  else if (kind == '6') guide = database_->get_empl();
  else if (kind == '7') guide = database_->get_cptl();
  else if (kind == '8') guide = database_->get_turn();
  if (guide != nullptr) {
    guide->name(item, &title_language, text, sizeof text);
  } else {
    for (const BuiltInText& fixed : kLinkTitles) {
      if (fixed.id[0] == kind) {
        StrCheckCopy(text, BuiltInTextDefault(fixed), sizeof text);
        title_language = kSearchCaptionLanguage;
      }
    }
  }
  if (title != nullptr && size > 0) {
    StrCheckCopy(title, text, size);
    quote_title(title, size);
  }
  if (language != nullptr) *language = title_language;
  return appended > 0;
}

bool zeq_search::first_field(int32_t* code) {
  // One before the first field, as next_field steps on before it reads.
  field_cursor_ = -1;
  return next_field(code);
}

bool zeq_search::next_field(int32_t* code) {
  const std::vector<int32_t>& fields = zeq_field_codes();
  // At the end the cursor stays where it is, so further calls go on returning false until
  // first_field starts again.
  if (field_cursor_ + 1 >= static_cast<int32_t>(fields.size())) return false;
  ++field_cursor_;
  if (code != nullptr) *code = fields[static_cast<size_t>(field_cursor_)];
  return true;
}
