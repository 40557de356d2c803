// The defaults of the database's site services and the table of search-type keys.
#include "model/zeq_database_ex.h"

#include <cstdio>
#include <cstring>

#include "text/str_copy.h"

namespace {

// Gives fallback captions and talk texts that need no lookup, and maps search-type keys to codes
// and back through one constant table. It also resets the search state and turns the relevance
// held from the last product search into a number counted down from a base.
struct search_type {
  int32_t code;
  const char* key;
};

// Codes and keys must each stay unique, because both lookups return the first match. Code 2 has no
// row, so its key is null.
constexpr search_type kSearchTypes[] = {
    {1, "co_Full"}, {3, "PS"},       {4, "GEO"},      {5, "EST"},      {6, "EMPL"},
    {7, "TURN"},    {8, "CPTL"},     {9, "all_EXP"},  {10, "all_IMP"}, {11, "all_EML"},
    {12, "all_WWW"}, {13, "all_FAX"},
};

constexpr char kNoMode[] = "------------";
constexpr char kNoCaption[] = "Error!";

}  // namespace

void zeq_database_Ex::search_mode_caption(int32_t mode, uint8_t* language, char* out, size_t size,
                                          bool /*by*/) {
  if (language != nullptr) *language = 2;
  StrCheckCopy(out, mode == -1 ? kNoMode : kNoCaption, size);
}

void zeq_database_Ex::field_caption(int32_t field, uint8_t* language, char* out, size_t size) {
  if (language != nullptr) *language = 2;
  if (out != nullptr && size > 0) std::snprintf(out, size, "%d", static_cast<int>(field));
}

void zeq_database_Ex::talk_text(const char* /*id*/, uint8_t default_language, const char* default_text,
                                char* out, size_t size, uint8_t* language) {
  StrCheckCopy(out, default_text != nullptr ? default_text : "", size);
  if (language != nullptr) *language = default_language;
}

int32_t zeq_database_Ex::search_type_code(const char* key) {
  if (key == nullptr) return -1;
  for (const search_type& type : kSearchTypes) {
    // strcmp makes the match case-sensitive: "GEO" gives 4, "geo" gives -1.
    if (std::strcmp(type.key, key) == 0) return type.code;
  }
  return -1;
}

const char* zeq_database_Ex::search_type_key(int32_t code) {
  for (const search_type& type : kSearchTypes) {
    if (type.code == code) return type.key;
  }
  return nullptr;
}

void zeq_database_Ex::reset_search_state() {
  set_search_region("--", -1);
  relevance_order_ = 1;
  headings_only_ = 0;
  use_synonyms_ = 1;
  search_running_ = 0;
  product_relevance_.clear();
}

int32_t zeq_database_Ex::relevance_order(int32_t index, int32_t base) {
  // The call without arguments is the overload that reads the option flag.
  if (!relevance_order() || products_scheme()->current_letter() != 'P') return -1;
  // With no relevance held the vector is empty, and every index ends here.
  if (index < 0 || static_cast<size_t>(index) >= product_relevance_.size()) return -1;
  // With base 1000 and a held relevance of 30 the result is 970, so a higher relevance gives a
  // smaller number.
  return base - product_relevance_[static_cast<size_t>(index)];
}

void zeq_database_Ex::set_search_region(const char* text, int32_t code) {
  StrCheckCopy(search_region_, text != nullptr ? text : "", sizeof search_region_);
  search_region_code_ = code;
}
