// The continuation fields of the information box from a keyword set's field-kind bits.
#include "pages/sres_tg_analizer.h"

#include <string>

#include "lexicon/keyword_user.h"
#include "pages/zeq_search.h"
#include "text/kwd_kind.h"

namespace {

// Turns the field bits of a keyword set into a list of search types, walking them with
// kwd_kind_first and kwd_kind_next, which keep their place in mask_. The bits of a single keyword
// are listed as they stand, while for several keywords each type must first pass a test search of
// the whole phrase.
constexpr int32_t kProductsType = 3;

}  // namespace

bool SresTGAnalizer::collect_fields(zeq_search* searches, KeyWord_user* words, bool* unchecked,
                                    std::vector<int32_t>* types, int32_t* last) {
  types->clear();
  *last = -1;
  *unchecked = false;
  // A null set or one without entries leaves with the outputs already reset: an empty list, -1 and
  // false.
  if (words == nullptr || words->last_entry() < 0) return false;
  if (words->last_entry() == 0) {
    *unchecked = true;
    for (uint32_t bit = kwd_kind_first(&mask_, words->found_fields(0)); bit != 0; bit = kwd_kind_next(&mask_)) {
      const int32_t type = kwd_kind_to_search_type(bit);
      if (type >= 0) types->push_back(type);
    }
  } else if (searches != nullptr && words->phrase() != nullptr) {
    const std::string phrase = words->phrase();
    for (uint32_t bit = kwd_kind_first(&mask_, words->found_fields_union()); bit != 0; bit = kwd_kind_next(&mask_)) {
      const int32_t type = kwd_kind_to_search_type(bit);
      if (type < 0 || type == kProductsType) continue;
      if (searches->field_search(words->language(), phrase.c_str(), type, nullptr, true, words)) types->push_back(type);
    }
  }
  *last = static_cast<int32_t>(types->size()) - 1;
  return *unchecked || !types->empty();
}
