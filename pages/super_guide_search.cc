// The extended search: groups of positions of one criterion, each group's union list, and the
// intersection of the groups' lists saved as the current result list.
#include "pages/super_guide_search.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/site_lists.h"
#include "pages/zeq_search_tables.h"
#include "text/log_file.h"

namespace {

// Turns the positions chosen in the guide into one result list. run walks them in order, maps each
// to a group number and collects its values or words; when the number changes, the finished group
// becomes one list. Within a group the criteria widen the result, and between groups they narrow
// it, so a single empty group ends the search. The site object runs the searches and creates and
// deletes the lists, and its extended-search mode is switched on for the run.
constexpr int32_t kProductsGroup = 3;
constexpr int32_t kGeographyGroup = 4;
constexpr int32_t kEmployeesGroup = 6;
constexpr int32_t kTurnoverGroup = 7;
constexpr int32_t kCapitalGroup = 8;

// The kind key a group searches by (search_into_result); null for the field groups.
const char* GroupKind(int32_t group) {
  switch (group) {
    case kProductsGroup: return "PS";
    case kGeographyGroup: return "GEO";
    case kEmployeesGroup: return "EMPL";
    case kTurnoverGroup: return "TURN";
    case kCapitalGroup: return "CPTL";
    case 9: return "all_EXP";
    case 10: return "all_IMP";
    case 11: return "all_EML";
    case 12: return "all_WWW";
    case 13: return "all_FAX";
    case super_guide_search::kUserListGroup: return "ULIST";
    default: return nullptr;
  }
}

// These groups search by words in a zone of their own; 16 is not among them.
bool IsFieldGroup(int32_t group) { return group == 14 || group == 15 || (group >= 17 && group <= 34); }

// Emptiness means a count below 0, so a list whose order_count() is 0 still goes on.
bool IsEmpty(brz_list_abs* list) { return list == nullptr || list->order_count() < 0; }

// A whole decimal number of at most 9 digits; false otherwise.
bool ParseDecimal(const std::string& text, int32_t* value) {
  // Nine digits give at most 999999999, which fits an int32_t. Leading zeros are fine: 00000014
  // gives 14.
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  return true;
}

}  // namespace

bool super_guide_search::position_text(int32_t item, char* letter, std::string* value, uint8_t* language) {
  std::string text;
  uint8_t own = 18;
  if (items_ == nullptr || !items_->item_text(item, &text, language != nullptr ? language : &own)) return false;
  // The shape needs a letter, a dot, one kind character and ']'. The kind itself is not looked at,
  // and the value may be empty. Example: d.d]00000014 gives the letter 'd' and the value 00000014.
  if (text.size() < 4 || text[1] != '.' || text[3] != ']') return false;
  *letter = text[0];
  *value = text.substr(4);
  return true;
}

int32_t super_guide_search::criterion_group(int32_t item) {
  char letter = 0;
  std::string value;
  if (!position_text(item, &letter, &value, nullptr)) return -1;
  switch (letter) {
    case 'b': return kProductsGroup;
    case 'c': return kGeographyGroup;
    case 'e': return kEmployeesGroup;
    case 'f': return kCapitalGroup;
    case 'g': return kTurnoverGroup;
    case 'j': return kUserListGroup;
    case 'd':
    case 'h':
    case 'i': {
      int32_t type = -1;
      if (!ParseDecimal(value, &type)) return -1;
      // For these letters the type number serves as the group number, so two different fields form
      // two groups and are intersected. Other types give -1, and run skips the position.
      return (type >= 9 && type <= 13) || IsFieldGroup(type) ? type : -1;
    }
    default: return -1;
  }
}

void super_guide_search::collect_values(int32_t item, std::vector<int32_t>* values, uint8_t* language,
                                        std::string* phrase) {
  char letter = 0;
  std::string value;
  if (!position_text(item, &letter, &value, nullptr)) return;
  const auto add = [values](int32_t v) {
    // Values beyond kMaxValues are dropped without a message.
    if (static_cast<int32_t>(values->size()) < kMaxValues) values->push_back(v);
  };
  switch (letter) {
    case 'b':
    case 'c': {
      const int32_t group = letter == 'b' ? kProductsGroup : kGeographyGroup;
      int32_t child = -1;
      for (bool more = items_->first_child(item, &child); more; more = items_->next_child(item, &child)) {
        std::string code;
        uint8_t child_language = 18;
        int32_t found = -1;
        // The children hold the actual choices. One whose code cannot be read or has no value in
        // this group is passed over, and the others still count.
        if (items_->item_text(child, &code, &child_language) && site_->value_of(group, code.c_str(), &found)) {
          add(found);
        }
      }
      break;
    }
    case 'd': {
      int32_t child = -1;
      for (bool more = items_->first_child(item, &child); more; more = items_->next_child(item, &child)) {
        std::string words;
        if (!items_->item_text(child, &words, language) || words.empty()) continue;
        // The words join what earlier positions of the same group left in phrase; build_group_list
        // splits them again at each ';'.
        if (!phrase->empty()) *phrase += ';';
        *phrase += words;
      }
      break;
    }
    case 'h':
    // For groups 9 to 13 this number is not used, as build_group_list searches them by "ALL".
    case 'i': add(1); break;
    case 'e':
    case 'f':
    case 'g': {
      const int32_t group = letter == 'e' ? kEmployeesGroup : letter == 'f' ? kCapitalGroup : kTurnoverGroup;
      int32_t range = -1;
      if (site_->value_of(group, value.c_str(), &range)) add(range);
      break;
    }
    case 'j': {
      int32_t number = -1;
      if (ParseDecimal(value, &number)) add(number);
      break;
    }
    default: break;
  }
}

brz_list_abs* super_guide_search::build_group_list(int32_t group, const std::vector<int32_t>& values,
                                                   uint8_t language, const std::string& phrase) {
  // Starts without earlier result lists, so that what current_result_list gives below does not
  // come from a previous group.
  site_->drop_result_lists();
  const char* kind = GroupKind(group);
  if (kind != nullptr) {
    std::string codes;
    if (group >= 9 && group <= 13) {
      codes = "ALL";
    } else {
      for (const int32_t value : values) {
        std::string code;
        if (!site_->value_code(group, value, &code) || code.empty()) continue;
        if (!codes.empty()) codes += ';';
        codes += code;
      }
    }
    // When no value yields a code, no search is run.
    if (!codes.empty()) site_->search_into_result(kind, codes.c_str());
    return site_->current_result_list();
  }
  if (!IsFieldGroup(group)) return nullptr;
  const char* zone = zeq_search_type_key(group);
  brz_list_abs* united = nullptr;
  // With "ab;cd" the pieces are "ab" at 0 and "cd" at 3, then at becomes 6 and the loop ends. An
  // empty phrase gives one empty piece, which is skipped, so the result is null and run treats the
  // group as empty.
  for (size_t at = 0; at <= phrase.size();) {
    size_t end = phrase.find(';', at);
    if (end == std::string::npos) end = phrase.size();
    const std::string piece = phrase.substr(at, end - at);
    at = end + 1;
    if (piece.empty() || !site_->run_into_result(language, piece.c_str(), zone)) continue;
    brz_list_abs* found = site_->current_result_list();
    // The pointer is taken before the drop and used after it, so this relies on the drop leaving
    // the list itself in place. From here on the list belongs to this method, which deletes it
    // after merging or returns it.
    site_->drop_result_lists();
    if (united == nullptr) {
      united = found;
      continue;
    }
    brz_list_abs* both = site_->new_temp_list();
    if (both == nullptr) {
      site_->delete_temp_list(found);
      break;
    }
    both->merge_lists(united, found, kMergeUnion);
    // The union is in its own list now, so both sources can go.
    site_->delete_temp_list(united);
    site_->delete_temp_list(found);
    united = both;
  }
  return united;
}

bool super_guide_search::run(const int32_t* positions, int32_t last) {
  if (site_ == nullptr || items_ == nullptr || positions == nullptr) return false;
  site_->set_extended_search(true);
  std::vector<brz_list_abs*> lists;
  std::vector<int32_t> values;
  uint8_t language = 18;
  std::string phrase;
  int32_t group = -1;
  // Clean-up for a failure while group lists are still held: it deletes them, drops the site's
  // result lists and switches the extended mode off again.
  const auto release = [this, &lists]() {
    for (brz_list_abs* list : lists) site_->delete_temp_list(list);
    lists.clear();
    site_->drop_result_lists();
    site_->set_extended_search(false);
  };
  // Builds the list of the group collected so far; false when it gives none.
  const auto close_group = [&]() {
    // No group is open before the first usable position, which is not a failure.
    if (group < 0) return true;
    brz_list_abs* list = build_group_list(group, values, language, phrase);
    site_->drop_result_lists();
    // The next group must start with no values or words of this one.
    values.clear();
    phrase.clear();
    if (IsEmpty(list)) {
      if (list != nullptr) site_->delete_temp_list(list);
      // An empty group would make the intersection empty, so the run can stop here.
      return false;
    }
    if (static_cast<int32_t>(lists.size()) < kMaxGroupLists) {
      lists.push_back(list);
    } else {
      Brz_WriteToLogFile("super_guide_search::run - more group lists than 256; the further ones ignored");
      site_->delete_temp_list(list);
    }
    return true;
  };
  // last is an inclusive index, so -1 means no positions and the run returns false. Skipped
  // positions do not close a group.
  for (int32_t i = 0; i <= last; ++i) {
    const int32_t next = criterion_group(positions[i]);
    if (next < 0) continue;
    // Only neighbours are taken together: the order products, places, products makes three lists,
    // and the two product lists are intersected instead of united. Positions of one group must
    // therefore stand side by side.
    if (next != group) {
      if (!close_group()) {
        release();
        return false;
      }
      group = next;
    }
    collect_values(positions[i], &values, &language, &phrase);
  }
  // The last group has no successor to close it, so it is closed here. lists is empty when no
  // position mapped to a group.
  if (!close_group() || lists.empty()) {
    release();
    return false;
  }
  // result owns the intersection so far. Each pass deletes both sources after the merge; with a
  // single group its list is the result unchanged.
  brz_list_abs* result = lists[0];
  for (size_t i = 1; i < lists.size(); ++i) {
    brz_list_abs* both = site_->new_temp_list();
    if (both == nullptr) {
      // The first i entries are either deleted already or are result itself. With four lists and a
      // failure at i = 2, entries 0 and 1 are removed, result is added, and release deletes
      // entries 2, 3 and result once each.
      lists.erase(lists.begin(), lists.begin() + static_cast<std::ptrdiff_t>(i));
      lists.push_back(result);
      release();
      return false;
    }
    both->merge_lists(result, lists[i], kMergeIntersection);
    site_->delete_temp_list(result);
    site_->delete_temp_list(lists[i]);
    result = both;
  }
  // Only result is still held, so the entries must not be deleted through lists again.
  lists.clear();
  if (IsEmpty(result)) {
    site_->delete_temp_list(result);
    site_->set_extended_search(false);
    return false;
  }
  // The list is not deleted here, as it is handed to the site to be saved.
  return site_->save_extended_result(result);
}
